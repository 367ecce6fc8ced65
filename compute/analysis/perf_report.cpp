#include "compute/analysis/perf_report.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "compute/analysis/ctcp_convergence.h"
#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/report_format.h"
#include "compute/base/report_keys.h"
#include "compute/lifting_line/hover_figure_of_merit.h"

namespace {

// The five lines of vertical flag titles (NWAKE, NCPITR, NCPERR, WAKERR,
// NOTPOS, LSTALL, LGIG, MWARN); their last letters end the heading line.
void writeFlagTitles(std::ostream& out) {
    out << std::string(62, ' ') << "N N W N L    \n"
        << std::string(59, ' ') << "N  C C A O S   M\n"
        << std::string(59, ' ') << "W  P P K T T L W\n"
        << std::string(59, ' ') << "A  I E E P A G A\n"
        << std::string(59, ' ') << kPerformanceRowKey << "\n";
}

void writeSummaryLine(std::ostream& out, const PointResult& p, float degree, int targetWidth) {
    const PointFlags& f = p.flags;
    const bool skipped = f.notpos == 2;
    auto value = [skipped](float v) { return skipped ? 99.999f : v; };
    // A static point has no efficiency: its column holds a dash.
    const bool noEfficiency = !skipped && IsStaticPoint(p.J);
    out << std::fixed << ' ' << FixedField(p.J, 8, 3) << ' ' << FixedField(p.beta * degree, 6, 2)
        << ' ' << FixedField(value(p.cpcor), 7, 4) << ' ' << FixedField(value(p.ctcor), 7, 4)
        << ' ';
    if (noEfficiency)
        out << kNoEfficiencyField;
    else
        out << FixedField(value(p.efficiency), 8, 4);
    out << ' ' << FixedField(value(p.cp), 7, 4) << ' ' << FixedField(value(p.ct), 7, 4) << ' '
        << std::setw(2) << f.nwake << ' ' << std::setw(2) << f.ncpitr << ' ' << std::setw(1)
        << f.ncperr << ' ' << std::setw(1) << f.wakerr << ' ' << std::setw(1) << f.notpos << ' '
        << std::setw(1) << f.lstall << ' ' << std::setw(1) << f.lgig << ' ' << std::setw(1)
        << f.mwarn << ' ' << FixedField(p.target, targetWidth, 4) << '\n';
}

// "CT 0.0150 FOR 0.0200 (-25.0 %)": the searched coefficient against its
// target.
void writeTargetMiss(std::ostream& out, const PointResult& p) {
    out << kTargetMissedWarningKey << ": " << (p.thrustTarget ? "CT " : "CP ")
        << FixedField(p.searched, 0, 4) << " FOR " << FixedField(p.target, 0, 4);
    if (p.target != 0.0f) {
        const double percent = (static_cast<double>(p.searched) - p.target) / p.target * 100.0;
        out << " (" << (percent >= 0.0 ? "+" : "") << FixedField(static_cast<float>(percent), 0, 1)
            << " %)";
    }
}

void writeWarnings(std::ostream& out, const PointResult& p) {
    const PointFlags& f = p.flags;
    if (f.nwake >= 90)
        out << "\n      " << kWakeLimitWarningKey << ": "
            << FixedField(p.largestWakeChange * kReportRadiansToDegrees, 0, 4) << " degrees";
    if (f.ncperr == 1) out << "\n      WARNING -- POOR CONVERGENCE ON CP OR CT";
    if (f.wakerr == 1) out << "\n      WARNING -- COULD NOT CONVERGE ON CP OR CT";
    if (f.notpos == 1) out << "\n      WARNING -- ALPHA out of range -- too high";
    if (f.notpos == 3) out << "\n      WARNING -- ALPHA out of range -- too small";
    if (f.lstall == 1) {
        out << "\n      WARNING -- STALLED ROTOR";
        if (f.ncperr == 1) out << "\n      WARNING -- ROTOR LIKELY UNDERSIZED FOR THIS SCENARIO";
    }
    if (f.lgig == 1)
        out << "\n      WARNING -- SOME OF THE ABOVE ALPHA VALUES EXCEED"
            << "\n        THE VALID INCIDENCE RANGE (ALPHA > AMAX)"
            << "\n       IGNORE THE ABOVE INDICATED TOLERANCES";
    if (f.mwarn == 1) out << "\n      WARNING -- SUPERSONIC REGIONS EXIST";
    if (p.targetMissed) {
        out << "\n      WARNING -- ";
        writeTargetMiss(out, p);
    }
}

// Stations whose section (camber, t/c) lies beyond the polar database's
// grid: the lookup takes the grid's nearest edge, so the analysis runs on
// another section than the blade's. Each line names the stations' radii.
void writeSectionRangeWarnings(std::ostream& out, const PerfStations& s, int num) {
    if (shape_.NTC < 1 || shape_.NCAMB < 1) return;
    const struct {
        const float* value;
        const float edge;
        bool above;
        const char* name;
    } bounds[] = {{s.camber, shape_.CAMBDB[0], false, "CAMBER BELOW "},
                  {s.camber, shape_.CAMBDB[shape_.NCAMB - 1], true, "CAMBER ABOVE "},
                  {s.tbyc, shape_.TCDB[0], false, "T/C BELOW "},
                  {s.tbyc, shape_.TCDB[shape_.NTC - 1], true, "T/C ABOVE "}};
    const std::string edge = std::string(kPolarRangeWarningKey) + " (LOOKED UP AT ITS EDGE): ";
    for (const auto& b : bounds) {
        int count = 0;
        std::ostringstream radii;
        for (int i = 1; i < num && i < kGridSize; ++i)
            if (b.above ? b.value[i] > b.edge : b.value[i] < b.edge)
                radii << (count++ ? ", " : "") << FixedField(s.x[i], 0, 3);
        if (count > 0)
            out << "\n      WARNING -- " << count << edge << b.name << FixedField(b.edge, 0, 3)
                << " AT R/R " << radii.str();
    }
}

// Stations whose Mach or Reynolds number lies beyond the polar database's
// grid: their sections were looked up at the grid's edge. Stations are the
// grid points 1..num-1.
void writePolarRangeWarnings(std::ostream& out, const PerfStations& s, int num) {
    if (shape_.NMACH < 1 || shape_.NREY < 1) return;
    const float machTop = shape_.MACHDB[shape_.NMACH - 1];
    const float reyBottom = shape_.REYDB[0];
    const float reyTop = shape_.REYDB[shape_.NREY - 1];
    int machAbove = 0, reyBelow = 0, reyAbove = 0;
    for (int i = 1; i < num && i < kGridSize; ++i) {
        if (s.mach[i] > machTop) ++machAbove;
        if (s.reynolds[i] < reyBottom) ++reyBelow;
        if (s.reynolds[i] > reyTop) ++reyAbove;
    }
    const std::string edge = std::string(kPolarRangeWarningKey) + " (LOOKED UP AT ITS EDGE): ";
    if (machAbove > 0)
        out << "\n      WARNING -- " << machAbove << edge << "MACH NUMBER ABOVE "
            << FixedField(machTop, 0, 3);
    if (reyBelow > 0)
        out << "\n      WARNING -- " << reyBelow << edge << "REYNOLDS NUMBER BELOW "
            << FixedField(reyBottom, 0, 0);
    if (reyAbove > 0)
        out << "\n      WARNING -- " << reyAbove << edge << "REYNOLDS NUMBER ABOVE "
            << FixedField(reyTop, 0, 0);
    writeSectionRangeWarnings(out, s, num);
}

float liftToDrag(float cl, float cd) { return cd != 0.0f ? cl / cd : 0.0f; }

// Wake, swirl and induced velocities at every grid point.
void writeWakeTable(std::ostream& out, const PointResult& p, const PerfStations& s, int num,
                    float degree) {
    // Below the tip-speed form's advance ratio the induced velocities are
    // fractions of the tip speed Omega R; the axial velocity beside them is
    // V / (Omega R) = J / pi.
    if (p.tipSpeedScaled) out << "\n  " << kTipSpeedUnitsNote;
    out << "\n       X     WAKE_ANG   SWIRL       UA        UT      CL:CD      MACH\n";
    const float freeStream = p.tipSpeedScaled ? p.J / geom_.PI : 1.0f;
    for (int i = 0; i <= num; ++i) {
        const bool end = i == 0 || i == num;
        // The hub shows station 1's section, the tip station NUM-1's.
        const int section = i == 0 ? 1 : (i == num ? num - 1 : i);
        const float axial = p.tipSpeedScaled ? freeStream + s.ua[i] : 1.0f + s.ua[i];
        const float swirl =
            std::fabs(axial) <= 0.0001f ? 90.0f : std::atan(s.ut[i] / axial) * degree;
        ReportLine line(out);
        line << ' ' << FixedField(s.x[i], 9, 4) << ' ' << FixedField(gspec_.BETAG[i] * degree, 9, 2)
             << ' ' << FixedField(swirl, 9, 4) << ' ' << FixedField(s.ua[i], 9, 4) << ' '
             << FixedField(s.ut[i], 9, 4) << ' '
             << FixedField(liftToDrag(s.cl[section], s.cd[section]), 9, 4) << ' ';
        if (end)
            line.Blanks(9);
        else
            line << FixedField(s.mach[i], 9, 4);
        line << '\n';
    }
}

// Section data and load gradients at the blade stations.
void writeSectionTable(std::ostream& out, const PerfStations& s, int num, float degree,
                       bool showMaximum) {
    out << "\n\n     X        REY          CL      ALPHA     MAXCL    THRUST    TORQUE\n";
    for (int i = 1; i <= num - 1; ++i) {
        const float limit = showMaximum ? s.clMax[i] : s.clMin[i];
        ReportLine line(out);
        line << ' ' << FixedField(s.x[i], 8, 4) << ' ' << FixedField(s.reynolds[i], 10, 1) << ' '
             << FixedField(s.cl[i], 9, 3) << ' ' << FixedField(s.alpha[i] * degree, 9, 3) << ' '
             << FixedField(limit, 9, 3) << ' ' << FixedField(s.thrustGrad[i] * 1000.0f, 9, 4) << ' '
             << FixedField(s.torqueGrad[i] * 1000.0f, 9, 4) << '\n';
    }
}

}  // namespace

int outall_(const PointResult* point, const PerfStations* stations, const int* num,
            const float* degree, const float* knots, const char* mode) {
    std::ostream& out = OUTPUT_FILE;
    const PointResult& p = *point;
    const float deg = *degree;
    out << std::fixed;

    ++point_number;
    out << "\n\n  ========================================\n"
        << "  ========== CONDITION " << std::setw(5) << std::setfill('0') << point_number
        << std::setfill(' ') << " ==========\n"
        << "  ========================================\n";

    out << "  BETA = " << FixedField(p.beta * deg, 0, 4) << ", J = " << FixedField(p.J, 0, 4)
        << ", RPM = " << FixedField(p.rpm, 0, 4) << ", SPEED = " << FixedField(p.speed, 0, 4)
        << " m/s = " << FixedField(p.speed / *knots, 0, 4) << " knots"
        << "\n  EFFICIENCY    = ";
    float fm = 0.0f;
    if (IsStaticPoint(p.J)) {
        out << kNoEfficiencyText;
        out << "\n  " << kFigureOfMeritLabel;
        if (HoverFigureOfMerit(p.ct, p.cp, &fm))
            out << FixedField(fm, 0, 4);
        else
            out << kNoEfficiencyText;
    } else {
        out << FixedField(p.efficiency, 0, 4);
    }
    out << "\n\n  CtCmp  = " << FixedField(p.ct, 0, 4)
        << ", THRUST = " << FixedField(p.thrustN, 0, 4)
        << " Newtons = " << FixedField(p.thrustLb, 0, 4) << " Pounds"
        << "\n  CpCmp  = " << FixedField(p.cp, 0, 4) << ", POWER  = " << FixedField(p.powerKW, 0, 4)
        << " KWatts  = " << FixedField(p.powerHP, 0, 4) << " SHP\n";

    // With a blade angle prescribed there is no target; the lift maximum is
    // the meaningful limit then, as it is for a positive target.
    const bool showMaximum = p.target > 0.0f || std::strcmp(mode, "ANGLE") == 0;
    writeWakeTable(out, p, *stations, *num, deg);
    writeSectionTable(out, *stations, *num, deg, showMaximum);
    writeWarnings(out, p);
    writePolarRangeWarnings(out, *stations, *num);

    out << "\n"
        << "  SUMMARY:\n"
        << "  ========\n";
    writeFlagTitles(out);
    out << "      J    BETA    CpCor   CtCor   EFFIC    CpCmp   CtCmp  E  R R R S L G N  TARGET\n";
    writeSummaryLine(out, p, deg, 6);
    out << std::setprecision(4);
    return 0;
}

int outred_(const PointResult* point, const float* degree, int* firstLine) {
    std::ostream& out = OUTPUT_FILE;
    out << std::fixed;
    if (*firstLine == 1) {
        writeFlagTitles(out);
        out << "      J    BETA   CPCOR   CTCOR     EFFIC    CP      CT    E  R R R S L G N  "
               "TARGET\n";
        *firstLine = 0;
    }
    writeSummaryLine(out, *point, *degree, 7);
    out << std::setprecision(4);
    return 0;
}

int WriteReducedTargetMiss(const int* row, const PointResult* point) {
    std::ostream& out = OUTPUT_FILE;
    out << "\n      " << kReducedRowWarningPrefix << *row << " (J = " << FixedField(point->J, 0, 3)
        << "): ";
    writeTargetMiss(out, *point);
    return 0;
}

int WriteSearchToleranceNote(const float* smallest, bool thrust) {
    if (!(kSearchAbsoluteTolerance > kSearchRelativeTolerance * *smallest)) return 0;
    const float below = kSearchAbsoluteTolerance / kSearchRelativeTolerance;
    std::ostream& out = OUTPUT_FILE;
    out << "\n  " << kSearchToleranceNoteKey << (thrust ? " CT" : " CP") << " TARGET WITHIN "
        << FixedField(kSearchAbsoluteTolerance, 0, 4)
        << " OR 1 %: MORE THAN 1 % OF THE TARGETS BELOW " << FixedField(below, 0, 4)
        << " (THE SMALLEST HERE " << FixedField(*smallest, 0, 4);
    if (*smallest > 0.0f)
        out << ": " << FixedField(kSearchAbsoluteTolerance / *smallest * 100.0f, 0, 1) << " %";
    out << ")";
    return 0;
}
