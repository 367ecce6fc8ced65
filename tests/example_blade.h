// The example design's best blade as its result page lists it: the input
// of the export tests that need no job run.
#pragma once

#include "export/blade_geometry.h"

namespace skarvel_test {

inline BladeGeometry ExampleBlade() {
    BladeGeometry g;
    g.diameter = 1.9;
    g.hubRatio = 0.2;
    g.bladeCount = 3;
    g.stations = {{0.2000f, 0.0939f, 0.0210f, 0.1957f, 54.9450f},
                  {0.2794f, 0.0934f, 0.0213f, 0.1777f, 50.2470f},
                  {0.4399f, 0.0886f, 0.0231f, 0.1388f, 40.3030f},
                  {0.6210f, 0.0789f, 0.0235f, 0.1050f, 30.9068f},
                  {0.7969f, 0.0652f, 0.0204f, 0.0879f, 24.3859f},
                  {0.9191f, 0.0489f, 0.0160f, 0.0875f, 21.1826f},
                  {0.9814f, 0.0375f, 0.0131f, 0.0902f, 19.8912f},
                  {1.0000f, 0.0338f, 0.0127f, 0.0909f, 19.4994f}};
    return g;
}

}  // namespace skarvel_test
