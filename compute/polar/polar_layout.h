// The two orders of the polar tables' axes in memory (see clcd.h).
#pragma once

enum class PolarLayout {
    None,         // no tables in memory
    Performance,  // (set, camber, Reynolds, Mach, t/c, angle)
    Design,       // (set, Mach, Reynolds, camber, t/c, angle)
};
