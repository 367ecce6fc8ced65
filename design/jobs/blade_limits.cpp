#include "design/jobs/blade_limits.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "compute/base/report_keys.h"
#include "design/base/file_text.h"

namespace {

// The loading correction's widest chord/D per unit activity factor.
constexpr double kChordPerActivityFactor = 1.6 * 64.0 / 100000.0;
constexpr double kPlausibleChordMargin = 2.0;
constexpr char kLastBlockKey[] = "****** END";
// Activity factor = 100000 / 16 times the integral of (c/D) x^3 over r/R.
constexpr double kActivityFactorPerIntegral = 100000.0 / 16.0;

std::string Figure(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string PointName(int index, const Propeller_geom& p) {
    return "station " + std::to_string(index + 1) + " (r/R " + Figure("%.4f", p.radius) + ")";
}

}  // namespace

double WidestPlausibleChordRatio(double af) {
    return kPlausibleChordMargin * af * kChordPerActivityFactor;
}

double ActivityFactorOf(const Propeller_geom* points, int count) {
    double sum = 0;
    for (int i = 1; i < count; ++i) {
        const Propeller_geom& a = points[i - 1];
        const Propeller_geom& b = points[i];
        const double fa = static_cast<double>(a.chordRatio) * a.radius * a.radius * a.radius;
        const double fb = static_cast<double>(b.chordRatio) * b.radius * b.radius * b.radius;
        sum += (fb + fa) / 2.0 * (static_cast<double>(b.radius) - a.radius);
    }
    return kActivityFactorPerIntegral * sum;
}

BladeLimitNotes HonourBladeLimits(Propeller_geom* points, int count, const BladeLimits& limits) {
    BladeLimitNotes notes;
    const double widest = WidestPlausibleChordRatio(limits.activityFactor);
    const std::string minimum = Figure("%.2f", limits.minThickness * 1000.0) + " mm";
    // The analysis scales the chords (t/c kept) to the activity factor; a
    // blade it narrows must be thick enough at its narrowed chords.
    const double own = ActivityFactorOf(points, count);
    const double narrowed = limits.activityFactor > 0 && own > limits.activityFactor
                                ? limits.activityFactor / own
                                : 1.0;
    for (int i = 0; i < count; ++i) {
        Propeller_geom& p = points[i];
        const double chord = static_cast<double>(p.chordRatio) * limits.diameter * narrowed;  // m
        if (limits.activityFactor > 0 && p.chordRatio > widest)
            notes.warnings.push_back(PointName(i, p) + ": chord/D " + Figure("%.4f", p.chordRatio) +
                                     " above " + Figure("%.4f", widest) +
                                     ", twice the widest chord of activity factor " +
                                     Figure("%g", limits.activityFactor) +
                                     " (the design widens the chord of a station whose section "
                                     "stalls below its design lift coefficient: a lower design "
                                     "lift coefficient there, or a larger hub ratio)");
        if (!(chord > 0)) continue;
        const double needed = limits.minThickness / chord;
        const double before = p.thicknessRatio;
        if (before >= needed && before > 0) continue;
        if (needed <= kMaxDesignThicknessRatio) {
            // Rounded up in single precision, so that t/c times the chord is
            // not below the minimum.
            float raised = static_cast<float>(needed);
            if (static_cast<double>(raised) < needed)
                raised = std::nextafter(raised, static_cast<float>(kMaxDesignThicknessRatio));
            p.thicknessRatio = raised;
            notes.raised.push_back(PointName(i, p) + ": t/c " + Figure("%.4f", before) + " -> " +
                                   Figure("%.4f", raised));
            continue;
        }
        p.thicknessRatio = static_cast<float>(kMaxDesignThicknessRatio);
        notes.warnings.push_back(
            PointName(i, p) + ": chord " + Figure("%.2f", chord * 1000.0) +
            " mm cannot hold the minimum thickness of " + minimum + " at t/c up to " +
            Figure("%.2f", kMaxDesignThicknessRatio) + "; t/c " + Figure("%.4f", before) +
            " raised to " + Figure("%.2f", kMaxDesignThicknessRatio) + " (" +
            Figure("%.2f", kMaxDesignThicknessRatio * chord * 1000.0) + " mm thick)");
    }
    return notes;
}

bool AddBladeWarningsToPage(const std::string& pagePath, const std::vector<std::string>& warnings) {
    if (warnings.empty()) return true;
    std::string page;
    if (!ReadFileText(pagePath, &page)) return false;
    std::string lines;
    for (const std::string& w : warnings)
        lines += "  " + std::string(kBladeLimitWarningKey) + w + "\n";
    // After the line of the last block's end; at the end when there is none.
    std::size_t at = page.rfind(kLastBlockKey);
    at = at == std::string::npos ? page.size() : page.find('\n', at);
    at = at == std::string::npos ? page.size() : at + 1;
    page.insert(at, lines);
    std::ofstream out(pagePath, std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    return static_cast<bool>(out);
}
