// How the host reports a file it could not write completely (no space, no
// permission, a path that is a directory): a notice naming the file and the
// system's reason when the failure is found, and a notice naming the file
// that is incomplete when a job stops on it.
#pragma once

#include <string>
#include <utility>

#include "compute/base/checked_output.h"
#include "design/except.h"

// Raised by a job step when a file could not be written completely; the
// file and the system's reason are already in the log.
struct FileNotWritten : HostFailure {
    explicit FileNotWritten(std::string file = std::string()) : path(std::move(file)) {}
    std::string path;
};

// Notice "Could not write the file \"<path>\": <reason>", title "File not
// written".
void ReportWriteFailure(int handle, const FileWriteFailure& failure, const char* source, int line);

// Closes `file` if it is open and answers whether everything written to it
// since its open reached the file; a failure is reported as above.
bool CloseAndReport(CheckedOutputFile& file, int handle, const char* source, int line);

// Notice "Incomplete file, not used as a result: <path>", title "Job
// stopped".
void ReportIncompleteFile(int handle, const std::string& path, const char* source, int line);
