#include "compute/g_geom_p.h"

#include "compute/analysis/performance_analysis.h"

bool read_past_performance_case() { return ReadPastPerformanceCase(); }

int g_geom__(float* coefficients, float* matrix, float* rhs, float* solution, int* pivots,
             int* /*numm1*/, bool* loadPolarDatabase) {
    AnalysePerformanceCase(coefficients, matrix, rhs, solution, pivots, loadPolarDatabase);
    return 0;
}
