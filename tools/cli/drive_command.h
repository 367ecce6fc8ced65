// `skarvel drive PROJECT_FILE`: the operating points of the project's
// electric drive on its fixed-pitch blade (tools/cli/drive_project.h),
// printed as a table and written beside the project as BASE.drive.json and
// BASE.drive.csv.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "drive/drive_point.h"
#include "tools/cli/session.h"

// Runs the drive of the TOML project file at `projectFile` (absolute).
// Answers the exit status: 0 every point solved, 1 a fault of the file or
// of a point (each named on `err`).
int RunDriveCommand(Session& session, const std::string& projectFile, std::ostream& out,
                    std::ostream& err);

// The result files of the drive's points; false with the reason.
bool WriteDriveResultFiles(const std::string& base, const std::vector<DrivePointResult>& points,
                           double bladeAngleDeg, double reserve, std::string& problem);
