// The tonal noise of the analysed points of a job (noise/tonal_noise.h) at
// the observers of the project's [noise] section, from each point's radial
// loads (cli/point_loads.h): the levels per harmonic and overall, a
// directivity, and what lies outside the method's range.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/noise_request.h"
#include "noise/noise_checks.h"

#include "cli/point_result.h"
#include "export/blade_geometry.h"

// Angles of the directivity, deg: 0 to 180 in steps of this.
constexpr int kDirectivityStepDeg = 10;

struct PointNoise {
    bool computed = false;  // false: the point has no levels (see findings)
    double fundamentalHz = 0;
    std::vector<ObserverNoise> observers;    // as requested, refused ones left out
    std::vector<ObserverNoise> directivity;  // at the directivity distance, 0..180 deg
    std::vector<NoiseFinding> findings;      // errors and warnings of the point
};

// The noise of every point of `points`, in their order, on the blade
// `blade` (null: the page lists none, and no point has levels).
std::vector<PointNoise> PointsNoise(const std::vector<PointResult>& points,
                                    const BladeGeometry* blade, const NoiseRequest& request);

// The "noise" of a point in the JSON document (docs/RESULT_FILES.md).
nlohmann::json NoiseJson(const PointNoise& noise);

// The text of the CSV file of the noise: one row per point, observer and
// harmonic (columns NoiseColumns()).
std::string NoiseCsv(const std::vector<PointNoise>& noise);
const std::vector<std::string>& NoiseColumns();

// The noise tables on the console, one per point and observer, then the
// findings as "skarvel: warning: ..." lines on `err`.
void PrintNoiseTables(std::ostream& out, std::ostream& err, const std::vector<PointNoise>& noise);
