// Performance analysis of a given blade geometry: the case's blade and
// operating blocks read from INPUT_FILE, every load of every advance ratio
// analysed with its wake (wake_solve.h) and reported on the performance page.
#pragma once

// Analyses the current performance case (INPUT_FILE at its title record)
// with the circulation storage of the caller (as g_geom__, compute/g_geom_p.h)
// and writes its report. Failures are an ERROR_FILE line and a non-zero
// except_.
void AnalysePerformanceCase(float* coefficients, float* matrix, float* rhs, float* solution,
                            int* pivots, bool* loadPolarDatabase);

// Reads the records of the current performance case up to its case-end
// marker with the checks of the analysis, analysing nothing; false (except_
// set, with a message) where the analysis would stop reading.
bool ReadPastPerformanceCase();
