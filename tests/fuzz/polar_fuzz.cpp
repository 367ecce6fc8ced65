// Polar file bytes through the loaders of both layouts and, when a file
// loads, through the design and performance lookups over its grid and a
// little beyond it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "compute/base/engine_state.h"
#include "compute/polar/binary_file.h"
#include "compute/polar/clcd.h"
#include "compute/polar/polar_tables.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

const float kAngles[] = {-3.0f, -0.2f, 0.0f, 0.05f, 0.3f, 3.0f};

void DesignLookups() {
    const PolarDims d = polar_dimensions(PolarLayout::Design);
    uint16_t flags[2] = {};
    int32_t machIndex[2] = {0, 1};
    Get_Design_CLCD look(polar.get(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], shape_.NALPHA,
                         &shape_.ALPHADB[0][0], flags, machIndex);
    for (int m = 1; m <= shape_.NMACH; ++m) {
        machIndex[1] = m;
        for (int set = 1; set <= 2; ++set)
            for (int r = 1; r <= shape_.NREY; ++r)
                for (int c = 1; c <= shape_.NCAMB; ++c)
                    for (int t = 1; t <= shape_.NTC; ++t)
                        for (float a : kAngles) look.get_design_CLCD(1, set, r, c, t, a);
    }
}

// Station values at every grid value and just outside the grid.
void PerformanceLookups() {
    const PolarDims d = polar_dimensions(PolarLayout::Performance);
    uint16_t flags[2] = {};
    float tc[2] = {}, camb[2] = {}, rey[2] = {}, mach[2] = {};
    Get_Performance_CLCD look(polar.get(), d.d[0], d.d[1], d.d[2], d.d[3], d.d[4], shape_.NALPHA,
                              &shape_.ALPHADB[0][0], flags, tc, camb, rey, mach, nullptr,
                              shape_.REYDB, shape_.MACHDB, shape_.TCDB, shape_.CAMBDB, &shape_.NREY,
                              &shape_.NMACH, &shape_.NTC, &shape_.NCAMB);
    const int n = std::max({shape_.NREY, shape_.NMACH, shape_.NTC, shape_.NCAMB});
    for (int i = 0; i <= n + 1; ++i) {
        auto pick = [i](const float* grid, int count, float below, float above) {
            if (i == 0) return below;
            return i <= count ? grid[i - 1] : above;
        };
        rey[1] = pick(shape_.REYDB, shape_.NREY, 1.0f, 1e9f);
        mach[1] = pick(shape_.MACHDB, shape_.NMACH, -0.1f, 2.0f);
        tc[1] = pick(shape_.TCDB, shape_.NTC, 0.0f, 1.0f);
        camb[1] = pick(shape_.CAMBDB, shape_.NCAMB, -0.1f, 0.5f);
        flags[1] = 0;
        int32_t ir = 0, im = 0, it = 0, ic = 0;
        get_rynld_and_mach_DB_index(&rey[1], &mach[1], &ir, &im, flags[1]);
        get_tbyc_and_camb_DB_index(&tc[1], &camb[1], &it, &ic, flags[1]);
        get_nearest_tbyc_DB_index(&tc[1], &it);
        get_tbyc_and_camb_DB_index(&tc[1], &camb[1], &it, &ic, flags[1]);
        for (float a : kAngles)
            for (int set = 1; set <= 2; ++set) look.get_perf_CLCD(1, a, ir, im, ic, it, set);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::ScratchDir() + "polar.bin";
    static const bool ready = [] {
        OUTPUT_FILE.open(fuzz_support::ScratchDir() + "out.txt", std::ios::trunc);
        ERROR_FILE.open(fuzz_support::ScratchDir() + "err.txt", std::ios::trunc);
        return true;
    }();
    (void)ready;
    fuzz_support::WriteFile(path, data, size);
    for (PolarLayout layout : {PolarLayout::Design, PolarLayout::Performance}) {
        except_ = 0;
        POLAR_FILE.open(path.c_str(), "rb");
        bool load = true;
        ensure_polar_tables(layout, &load);
        if (except_ == 0 && polar) {
            if (layout == PolarLayout::Design)
                DesignLookups();
            else
                PerformanceLookups();
        }
        POLAR_FILE.close();
    }
    release_polar_tables();
    // The messages of a corrupt file are not needed: start the files over.
    OUTPUT_FILE.close();
    ERROR_FILE.close();
    OUTPUT_FILE.open(fuzz_support::ScratchDir() + "out.txt", std::ios::trunc);
    ERROR_FILE.open(fuzz_support::ScratchDir() + "err.txt", std::ios::trunc);
    except_ = 0;
    return 0;
}
