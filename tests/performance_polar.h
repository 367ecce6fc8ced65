// The synthetic polar database (tests/synthetic_polar.h) loaded as the
// engine's performance tables, and a lookup of stations through them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include <boost/filesystem.hpp>

#include "compute/analysis/perf_stations.h"
#include "compute/base/engine_state.h"
#include "compute/polar/binary_file.h"
#include "compute/polar/clcd.h"
#include "compute/polar/polar_tables.h"
#include "tests/synthetic_polar.h"

namespace skarvel_test {

// Writes the model's database and loads it into the engine. One file per
// process, gone once loaded: ctest runs the cases of a suite in parallel
// processes, which must not write one file at once. Call with ASSERT_NO_FATAL_FAILURE.
inline void LoadSyntheticPerformancePolar(const std::string& tag) {
    const std::string dir =
        std::string(SKARVEL_TEST_TMP) + "/" + tag + "_" + std::to_string(::getpid()) + "/";
    boost::filesystem::create_directories(dir);
    polar_test::WritePolar(dir + "polar.bin", polar_test::PolarModel());
    ASSERT_NE(POLAR_FILE.open((dir + "polar.bin").c_str(), "rb"), nullptr);
    bool load = true;
    ensure_polar_tables(PolarLayout::Performance, &load);
    boost::system::error_code ignored;
    boost::filesystem::remove_all(dir, ignored);
    ASSERT_EQ(except_, 0);
}

// The loaded performance tables looked up at the sections of `s`.
inline std::unique_ptr<Get_Performance_CLCD> PerformanceLookup(PerfStations* s) {
    const PolarDims d = polar_dimensions(PolarLayout::Performance);
    return std::make_unique<Get_Performance_CLCD>(
        polar.get(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], shape_.NALPHA, &shape_.ALPHADB[0][0],
        s->flags, s->tbyc, s->camber, s->reynolds, s->mach, nullptr, shape_.REYDB, shape_.MACHDB,
        shape_.TCDB, shape_.CAMBDB, &shape_.NREY, &shape_.NMACH, &shape_.NTC, &shape_.NCAMB);
}

}  // namespace skarvel_test
