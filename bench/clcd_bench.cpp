// Speed of the polar lookups (called for every blade station in every
// iteration of the analysis and design loops) and of loading the default
// database: read from its file, read from its copy in the disk cache, and
// kept from an earlier load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "compute/base/engine_state.h"
#include "compute/polar/binary_file.h"
#include "compute/polar/clcd.h"
#include "compute/polar/polar_disk_cache.h"
#include "compute/polar/polar_tables.h"
#include "compute/polar/polar_tables_cache.h"

namespace {

const std::string kDatabase = std::string(SKARVEL_SOURCE_DIR) + "/data/naca4_polars.bin";

bool Load(PolarLayout layout) {
    POLAR_FILE.open(kDatabase.c_str(), "rb");
    bool load = true;
    except_ = 0;
    ensure_polar_tables(layout, &load);
    return except_ == 0;
}

// Reading the file, as the first run of a process does.
// (The disk cache is off meanwhile.)
void BM_LoadDefaultDatabase(benchmark::State& state) {
    const char* chosen = std::getenv("SKARVEL_POLAR_CACHE");
    const std::string before = chosen != nullptr ? chosen : "";
    setenv("SKARVEL_POLAR_CACHE", "off", 1);
    for (auto _ : state) {
        forget_kept_polar_tables();
        if (!Load(PolarLayout::Performance)) state.SkipWithError("database not loaded");
    }
    if (chosen != nullptr)
        setenv("SKARVEL_POLAR_CACHE", before.c_str(), 1);
    else
        unsetenv("SKARVEL_POLAR_CACHE");
    state.counters["floats"] = static_cast<double>(polar_size);
}
BENCHMARK(BM_LoadDefaultDatabase)->Unit(benchmark::kMillisecond);

// Reading the copy that an earlier process left in the disk cache (the
// default location, or SKARVEL_POLAR_CACHE), as the first run of a later
// process does: read into memory (argument 0, as the front end and Python
// do) or mapped in place (1, as the driver does). Once the copy is older
// than a couple of seconds its checksum is taken on record.
void BM_CachedDefaultDatabase(benchmark::State& state) {
    map_polar_disk_copies(state.range(0) != 0);
    forget_kept_polar_tables();
    if (!Load(PolarLayout::Performance)) return state.SkipWithError("database not loaded");
    PolarFileStamp stamp;
    if (polar_cache_file(kDatabase, PolarLayout::Performance).empty() ||
        !polar_file_stamp(kDatabase, &stamp) ||
        !load_cached_polar_tables(kDatabase, stamp, PolarLayout::Performance,
                                  kAcceptedPolarChecksums))
        return state.SkipWithError("no cached copy (cache off, or the database just written)");
    for (auto _ : state) {
        forget_kept_polar_tables();
        if (!Load(PolarLayout::Performance)) state.SkipWithError("database not loaded");
    }
    map_polar_disk_copies(false);
}
BENCHMARK(BM_CachedDefaultDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tables kept from an earlier load, as every later run of the process.
void BM_KeptDefaultDatabase(benchmark::State& state) {
    if (!Load(PolarLayout::Performance)) return state.SkipWithError("database not loaded");
    for (auto _ : state)
        if (!Load(PolarLayout::Performance)) state.SkipWithError("database not loaded");
}
BENCHMARK(BM_KeptDefaultDatabase)->Unit(benchmark::kMicrosecond);

// Interpolation in all five variables (16 table corners, two angle rows).
void BM_PerformanceLookup(benchmark::State& state) {
    if (!Load(PolarLayout::Performance)) return state.SkipWithError("database not loaded");
    uint16_t flags[2] = {0, 0};
    float tc[2] = {0, 0.11f}, camb[2] = {0, 0.025f}, rey[2] = {0, 7e5f}, mach[2] = {0, 0.45f};
    int32_t ir, im, it, ic;
    get_rynld_and_mach_DB_index(&rey[1], &mach[1], &ir, &im, flags[1]);
    get_tbyc_and_camb_DB_index(&tc[1], &camb[1], &it, &ic, flags[1]);
    const PolarDims d = polar_dimensions(PolarLayout::Performance);
    Get_Performance_CLCD look(polar.get(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], shape_.NALPHA,
                              &shape_.ALPHADB[0][0], flags, tc, camb, rey, mach, nullptr,
                              shape_.REYDB, shape_.MACHDB, shape_.TCDB, shape_.CAMBDB, &shape_.NREY,
                              &shape_.NMACH, &shape_.NTC, &shape_.NCAMB);
    float alpha = 0.05f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(look.get_perf_CLCD(1, alpha, ir, im, ic, it, 1));
        alpha = alpha > 0.3f ? -0.1f : alpha + 0.013f;
    }
}
BENCHMARK(BM_PerformanceLookup);

void BM_DesignLookup(benchmark::State& state) {
    if (!Load(PolarLayout::Design)) return state.SkipWithError("database not loaded");
    int32_t machIndex[2] = {1, 3};
    const PolarDims d = polar_dimensions(PolarLayout::Design);
    Get_Design_CLCD look(polar.get(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], shape_.NALPHA,
                         &shape_.ALPHADB[0][0], nullptr, machIndex);
    float alpha = 0.05f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(look.get_design_CLCD(1, 1, 4, 3, 5, alpha));
        alpha = alpha > 0.3f ? -0.1f : alpha + 0.013f;
    }
}
BENCHMARK(BM_DesignLookup);

}  // namespace
