// The warnings read back from a result page: a missed target belongs to the
// point whose row or condition block it follows, in either report form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/analysis/perf_report.h"
#include "compute/base/engine_state.h"
#include "design/jobs/run_warnings.h"
#include "tests/output_capture.h"

namespace {

using skarvel_test::CaptureOutput;

const float kDegree = 180.0f / 3.1415927f;

PointResult Point(bool missed) {
    PointResult p;
    p.J = 0.5f;
    p.ct = p.ctcor = 0.0072f;
    p.cp = p.cpcor = 0.0051f;
    p.efficiency = 0.7f;
    p.flags.nwake = 7;
    p.target = 0.02f;
    p.searched = 0.0072f;
    p.thrustTarget = true;
    p.targetMissed = missed;
    return p;
}

std::vector<std::string> WarningsOfPage(const std::string& text) {
    const std::string path = skarvel_test::ScratchDir() + "page.html";
    skarvel_test::WriteFile(path, text);
    return RunWarnings(path);
}

TEST(RunWarnings, MissedTargetBelongsToItsPointInBothForms) {
    const std::vector<std::string> expected = {
        "point 2 (J = 0.500): target missed by more than the search tolerance: CT 0.0072 for "
        "0.0200 (-64.0 %)"};
    const PointResult met = Point(false), missed = Point(true);

    const std::string reduced = CaptureOutput([&] {
        int first = 1;
        const int row = 2;
        outred_(&met, &kDegree, &first);
        outred_(&missed, &kDegree, &first);
        outred_(&met, &kDegree, &first);
        WriteReducedTargetMiss(&row, &missed);
    });
    EXPECT_EQ(WarningsOfPage(reduced), expected) << reduced;

    const std::string full = CaptureOutput([&] {
        const PerfStations s;
        const int num = 4;
        const float knots = 0.514444f;
        point_number = 0;
        for (const PointResult* p : {&met, &missed, &met})
            outall_(p, &s, &num, &kDegree, &knots, "THRUST");
    });
    EXPECT_EQ(WarningsOfPage(full), expected) << full;
}

}  // namespace
