// Texts in the engine's reports and the design job's comparison files that
// readers find their numbers by. Each is written by one writer and looked
// for by the result scanners (design/getperf.*, design/jobs/ranking.*,
// design/createfi.*, design/results/result_rows.*), the command-line driver's
// summaries (cli/job_summary.*) and the tests; all of them take the
// text from here, so that a writer and its readers cannot drift apart.
//
// The texts are part of the files' format: the front end and stored results
// read the same files, so a change here changes the format.
#pragma once

// Design report (compute/lifting_line/design_report.cpp): the efficiency line of each
// case; in "first.out" these are the ideal efficiencies of the design points.
constexpr char kEfficiencyKey[] = "EFFICIENCY   = ";
// Design report of a static design point: the note after the number of its
// efficiency line, which holds the ideal hover figure of merit instead.
constexpr char kStaticDesignNote[] = "(STATIC POINT: FIGURE OF MERIT)";
// Design report summary of a design in the tip-speed form.
constexpr char kTipSpeedDesignNote[] = "DISP. VEL., G, UA, UT: FRACTIONS OF THE TIP SPEED";

// Design report: heading of the optimum-loading table (X G TANBI UA UT).
constexpr char kOptimumLoadingKey[] = "TANBI";

// Blade-geometry report (compute/make_geo.cpp): start of the heading of the
// geometry table (RADIUS CAMBER CHORD THICKNESS T/C TWIST MAXCL LIFT CDMIN).
constexpr char kGeometryTableKey[] = "RADIUS    CAMBER ";

// Performance report (compute/analysis/perf_report_frame.cpp): the blade geometry
// of the analysed blade, its column heading and the labels of the activity
// factor, blade number, tip diameter and hub ratio below it (read back by the blade
// export, export/report_geometry.*).
constexpr char kBladeGeometryHeading[] = "     X        CHORD/D   CAMBER     T/C      TWIST ";
constexpr char kActivityFactorLabel[] = "ACTIVITY FACTOR";
constexpr char kBladeNumberLabel[] = "BLADE NUMBER";
constexpr char kTipDiameterLabel[] = "TIP DIAMETER";
constexpr char kHubRatioLabel[] = "HUB/TIP DIAMETER";

// Performance report (compute/analysis/perf_report.cpp): the last line of the column
// heading; the summary row of the operating point is two lines below it.
constexpr char kPerformanceRowKey[] = "K  T R R O L I R";

// Performance report: a static point (no forward speed) has no efficiency;
// its summary row holds this field in the efficiency column (as wide as a
// number there), its condition block this text after "EFFICIENCY    = " and
// the hover figure of merit after the label below.
constexpr char kNoEfficiencyField[] = "      --";
constexpr char kNoEfficiencyText[] = "--";
constexpr char kFigureOfMeritLabel[] = "FIGURE OF MERIT (HOVER) = ";
// Condition block of a point below the tip-speed form's advance ratio.
constexpr char kTipSpeedUnitsNote[] = "UA, UT: FRACTIONS OF THE TIP SPEED";

// Plot file "_Project.pld" (design/plot.cpp): a geometry zone starts with
// this text followed by the zone's name in double quotes; the smoothed
// geometry's zone carries the candidate's name with the fitted suffix.
constexpr char kPlotZoneKey[] = "ZONE T = ";
constexpr char kFittedZoneSuffix[] = " - fitted";

// Name of a design candidate: this prefix and its number, in the plot file
// and the comparison report.
constexpr char kCandidateNamePrefix[] = "Design geometry ";

// Comparison report "_Project.pr1" (design/plot.cpp): the rule under the
// heading of the reference (ideal) efficiencies, and each candidate's
// figure of merit and count of failed points.
constexpr char kReferenceVectorRule[] = "=====    ==========";
constexpr char kFigureOfMeritKey[] = "Figure of merit =";
constexpr char kBadCountKey[] = "Bad_Count =";

// Warnings of the performance report's full form (compute/analysis/perf_report.cpp)
// that no summary column carries: the wake iteration at its pass limit, and
// stations beyond the polar database's Mach or Reynolds range.
constexpr char kWakeLimitWarningKey[] = "WARNING -- POOR WAKE ANGLE CONVERGENCE";
constexpr char kPolarRangeWarningKey[] = " STATIONS BEYOND THE POLAR DATABASE";
// A limit the designed blade does not keep (design/jobs/blade_limits.cpp),
// written by the design job after the last block of its result page.
constexpr char kBladeLimitWarningKey[] = "WARNING -- DESIGNED BLADE: ";
// A point whose blade-angle search ended farther from its target than the
// search's tolerance: in the full form a warning of its condition block; in
// the reduced form, whose rows stand together, a line after the block's rows
// that starts with kReducedRowWarningPrefix, the row's number on the page
// (from 1) and its J.
constexpr char kTargetMissedWarningKey[] = "TARGET MISSED BY MORE THAN THE SEARCH TOLERANCE";
constexpr char kReducedRowWarningPrefix[] = "WARNING -- ROW ";
// The note after a block whose targets are so small that the search's
// absolute tolerance is more than 1 % of them.
constexpr char kSearchToleranceNoteKey[] = "NOTE -- THE BLADE-ANGLE SEARCH MEETS A";

// Performance report frame (compute/analysis/perf_report_frame.cpp): the line after
// the activity factor when the analysis scaled the geometry's chords to the
// prescribed factor, with the scale in percent and the chords' own factor.
constexpr char kChordScaleKey[] = "CHORDS SCALED BY ";
constexpr char kOwnActivityFactorKey[] = "THEIR OWN ACTIVITY FACTOR: ";
