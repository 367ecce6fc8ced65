#include "compute/analysis/perf_report_frame.h"

#include <cmath>
#include <ostream>
#include <string>

#include "compute/base/engine_constants.h"
#include "compute/base/engine_state.h"
#include "compute/base/html_text.h"
#include "compute/base/report_format.h"
#include "compute/base/report_keys.h"
#include "compute/lifting_line/lifting_line.h"

namespace {

std::string scriptTag(const char* file) {
    return "<script language=\"javascript\" type=\"text/javascript\" src=\"//" + root_directory +
           "/flot/" + file + "\"></script>";
}

}  // namespace

int WritePerformancePagePreamble() {
    std::ostream& out = OUTPUT_FILE;
    out << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
           "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
        << "<html>\n"
        << " <head>\n"
        << "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
        << "   <TITLE></TITLE>\n"
        << "  <style type=\"text/css\">\n"
        << "  <!--\n"
        << "   @page { margin: 0.79in }\n"
        << "   P { margin-bottom: 0.08in }\n"
        << "   PRE { font-family: \"Courier New\", Courier, monospace; font-size: 13px }\n"
        << "  -->\n"
        << "  </style>\n"
        << "  <!--[if IE]>" << scriptTag("excanvas.pack.js") << "<![endif]-->\n"
        << "  " << scriptTag("jquery.js") << "\n"
        << "  " << scriptTag("jquery.flot.js") << "\n"
        << "</head>\n"
        << "<body>\n"
        << "<PRE>\n"
        << "<table id=\"theTable\" border=\"0\" cellspacing=\"0\" summary=\"table summary\" "
           "cellpadding=\"0\" bgcolor=\"#CCCCCC\">\n"
        << "<tr>\n<td> </td>\n<td> </td>\n<td> </td>\n</tr>\n"
        << "<tr>\n<td> </td>\n<td bgcolor=\"#FFFFFF\">";
    return 0;
}

int WriteRotorResultsHeading(const char* title) {
    OUTPUT_FILE << "\n *********************************"
                << "\n\n RESULTS OF THE ROTOR CALCULATIONS "
                << "\n\n *********************************\n"
                << "\n\nPROBLEM TITLE : " << HtmlText(title) << "\n=============\n\n";
    return 0;
}

int WriteInflowListing(const int* num) {
    std::ostream& out = OUTPUT_FILE;
    if (behind_.IFLOW == 0) {
        out << "\n                      UNIFORM FLOW SPECIFIED\n";
        return 0;
    }
    out << "\n                   NONUNIFORM FLOW SPECIFIED\n"
        << "\n                    X      VELDED    THRDED\n\n";
    const int n = *num;
    for (int j = 0; j <= n && j < kGridSize; ++j) {
        const float x = RadiusAtAngle(static_cast<float>(j) * geom_.PI / static_cast<float>(n));
        out << std::string(13, ' ') << ' ' << FixedField(x, 9, 4) << ' '
            << FixedField(behind_.VELDED[j], 9, 4) << ' ' << FixedField(behind_.THRDED[j], 9, 4)
            << '\n';
    }
    return 0;
}

int WriteBlockStart(const BlockInputs* inputs, const float* knots) {
    std::ostream& out = OUTPUT_FILE;
    const BlockInputs& b = *inputs;
    out << "\n****** START ********************************************\n"
        << "\n  BASIC INPUTS :\n"
        << "\n  ========================\n";
    const bool forwardSpeed = b.speed > 0.0f;
    if (forwardSpeed)
        out << "\n      FORWARD SPEED  :" << FixedField(b.speed, 10, 4) << " m/s      ,  "
            << FixedField(b.speed / *knots, 10, 4) << " knots";
    else
        out << "\n      CONSTANT RPM   :" << FixedField(-b.speed * kSecondsPerMinute, 10, 4)
            << " RPM";
    out << "\n      KINEMATIC VIS. :" << FixedField(b.kinematicViscosity, 10, 8)
        << " 1/(m*m*s),     "
        << FixedField(b.kinematicViscosity / kSquareMetresPerSquareFoot, 10, 8) << " 1/(Ft*Ft*s)"
        << "\n      SOUND SPEED    :" << FixedField(b.soundSpeed, 10, 4) << " m/s      ,  "
        << FixedField(b.soundSpeed / *knots, 10, 4) << " knots"
        << "\n      FLUID DENSITY  :" << FixedField(b.density, 10, 4) << " Kg/m**3  ,     "
        << FixedField(b.density * kPoundsPerCubicFootPerKgPerCubicMetre, 10, 4) << " Lb/Ft**3";
    if (forwardSpeed)
        out << "\n      MACH NUMBER    :" << FixedField(b.speed / b.soundSpeed, 10, 4);
    else
        out << "\n      VARIABLE MACH NUMBER";
    if (b.standardAtmosphere)
        out << "\n"
            << "\n   *Using International Standard Atmosphere*"
            << "\n      ALTITUDE       :" << FittingField(b.altitude / kFeetPerMetre, 10, 4, 9)
            << " m        ,     " << FittingField(b.altitude, 10, 4, 10) << " Ft "
            << "\n      TEMPERATURE    :" << FixedField(b.temperature, 10, 4) << " K        ,  "
            << FixedField(b.temperature * kRankinePerKelvin, 10, 4) << " R  ";
    else
        out << "\n"
            << "\n   *User defined gas/fluid properties*";
    return 0;
}

int WriteBladeGeometry(const float* x, const float* chordByD, const float* camber,
                       const float* tbyc, const float* twist, const int* count,
                       const float* activityFactor, const float* ownActivityFactor,
                       const int* bladeCount, const float* diameter, const float* hubRatio) {
    std::ostream& out = OUTPUT_FILE;
    out << "\n\n  BLADE GEOMETRY :\n"
        << "  ================\n"
        << "\n"
        << kBladeGeometryHeading << "\n";
    for (int i = 1; i <= *count; ++i)
        out << ' ' << FixedField(x[i], 9, 4) << ' ' << FixedField(chordByD[i], 9, 4) << ' '
            << FixedField(camber[i], 9, 4) << ' ' << FixedField(tbyc[i], 9, 4) << ' '
            << FixedField(twist[i], 9, 4) << '\n';
    out << "\n    " << kActivityFactorLabel << "  = " << FixedField(*activityFactor, 0, 4);
    if (*ownActivityFactor > 0.0f) {
        // The same quotient the analysis multiplied the chords by.
        const float scale = *activityFactor / *ownActivityFactor;
        const double percent = (static_cast<double>(scale) - 1.0) * 100.0;
        if (std::fabs(percent) >= 0.05)
            out << "\n    " << kChordScaleKey << (percent >= 0.0 ? "+" : "")
                << FixedField(static_cast<float>(percent), 0, 1) << " % TO IT ("
                << kOwnActivityFactorKey << FixedField(*ownActivityFactor, 0, 4) << ")";
    }
    out << "\n    " << kBladeNumberLabel << "     = " << *bladeCount << "\n    "
        << kTipDiameterLabel << "     = " << FixedField(*diameter, 0, 4) << " m, "
        << FixedField(*diameter * kFeetPerMetre, 0, 4) << " Ft"
        << "\n    " << kHubRatioLabel << " = " << FixedField(*hubRatio, 0, 4) << "\n"
        << "<div id=\"GeometryPlot\" style=\"width:600px;height:300px;\"></div>\n";
    return 0;
}

int WriteAnalysisHeading() {
    OUTPUT_FILE << "\n\n  RESULTS OF THE NUMERICAL ANALYSIS :\n"
                << "  =================================\n\n";
    return 0;
}

int WriteBlockEnd() {
    OUTPUT_FILE << "\n****** END   ********************************************\n";
    return 0;
}
