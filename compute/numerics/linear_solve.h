// Dense linear systems of the lifting line: Gauss-Jordan elimination that
// keeps its multipliers and row interchanges for later right-hand sides.
#pragma once

#include "compute/base/engine_state.h"

// Unknowns of the largest system: the collocation system of the finest
// lifting-line grid, one unknown per grid point (NUM + 1).
constexpr int kMaxUnknowns = kMaxNum + 1;

// Solves A x = b for the unknowns lo..n (lo 0 or 1). A holds n - lo + 1
// columns of n - lo + 1 rows (stored by columns); b, x and pivots hold
// n - lo + 1 elements, element i - lo for unknown i. A and pivots keep the
// factorisation, b is overwritten. A singular matrix writes
// "\n\n          SINGULAR MATRIX ERROR-PROGRAM HALTED" to ERROR_FILE and sets
// except_ = PROPRUN_SINGULAR_MATRIX; a system larger than kMaxUnknowns sets except_ =
// PROPRUN_COMPUTATION_FAILED.
int matrix_(int* n, float* A, float* b, float* x, int* lo, int* pivots);

// Solves again for a new right-hand side b (overwritten) with what matrix_
// left in A and pivots.
int solve_(int* n, int* lo, float* A, float* b, int* pivots, float* x);

// Right-hand sides solved together by solve_block_ (at least twice
// kMaxUnknowns: both induction factors of every control point).
constexpr int kRhsBlock = 32;

// solve_ for a block of right-hand sides at once: b[i - lo][r] is element i
// of right-hand side r, x[i - lo][r] the same element of its solution.
// Right-hand sides 0..columns-1 are in use; the block is solved in widths
// of four, so the columns up to the next multiple of four must hold numbers
// (zeros, say) and are solved along, and the columns beyond are not
// touched. Every right-hand side undergoes exactly the operations solve_
// applies to one, and is left in b as solve_ leaves its b. The same checks
// as solve_ (except_ 1 on a bad system or pivot record, reported once).
int solve_block_(int n, int lo, const float* A, const int* pivots, float (*b)[kRhsBlock],
                 float (*x)[kRhsBlock], int columns);
