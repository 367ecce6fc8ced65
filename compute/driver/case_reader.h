// Reader of a case header of the input deck: problem, grid, blades,
// quadrature, advance ratio, hub, activity factor, load, inflow and
// drag-to-lift records, into the common blocks.
#pragma once

// Capacity of the inflow table of a case (radial rows plus the hub and tip
// rows that a performance deck may add).
constexpr int kMaxInflowRows = 32;

// Reads the header records of the next case from INPUT_FILE. Resets PI and
// except_ first; on a bad record writes its message to ERROR_FILE (an inflow
// table that does not span the grid: OUTPUT_FILE) and sets except_ = PROPRUN_COMPUTATION_FAILED.
int init_();

// How the deck goes on after a case.
enum class CaseEnd { kNextCase, kFinish, kStop };

// Reads the case-end marker 888.888 and looks at the number after it
// without taking it: kNextCase when another case follows, kFinish when the
// deck ends there (the deck-end marker 999.999, nothing more, or another
// value than the case-end marker), kStop when the marker cannot be read
// (except_ set, message in ERROR_FILE).
CaseEnd ReadCaseEnd();
