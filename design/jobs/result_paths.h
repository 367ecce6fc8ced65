// Result file names of the jobs, derived from the project base path (the
// project file's path without its extension).
#pragma once

#include <string>

// "<project base>.per.html": the result page of a performance run.
inline std::string PerformanceResultPath(const std::string& projectBasePath) {
    return projectBasePath + ".per.html";
}
// "<project base>.map": the result page of a map run.
inline std::string MapResultPath(const std::string& projectBasePath) {
    return projectBasePath + ".map";
}
// "<project base>.des.html": the result page of a design run.
inline std::string DesignResultPath(const std::string& projectBasePath) {
    return projectBasePath + ".des.html";
}
