#include "compute/numerics/linear_solve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "compute/base/engine_state.h"
#include "compute/base/engine_status.h"

namespace {

constexpr float kTiny = 1e-6f;

// Column-major view of the system of unknowns lo..n.
class SystemView {
public:
    SystemView(float* a, int n, int lo) : a_(a), lo_(lo), ld_(n - lo + 1) {}
    float& at(int row, int col) { return a_[(col - lo_) * ld_ + (row - lo_)]; }

private:
    float* a_;
    int lo_;
    int ld_;
};

// True when the system fits the working storage; otherwise reports it.
bool CheckSize(int n, int lo) {
    const int size = n - lo + 1;
    if ((lo == 0 || lo == 1) && size >= 1 && size <= kMaxUnknowns) return true;
    ERROR_FILE << "\n\n          LINEAR SYSTEM OF " << size << " UNKNOWNS (LOWER BOUND " << lo
               << ") OUTSIDE 1.." << kMaxUnknowns << "-PROGRAM HALTED";
    except_ = PROPRUN_COMPUTATION_FAILED;
    return false;
}

// row -= f * pivotRow, element by element, for the first W elements (two
// different rows of a block).
template <int W>
inline void SubtractRow(float* __restrict row, float f, const float* __restrict pivotRow) {
    for (int j = 0; j < W; ++j) row[j] -= f * pivotRow[j];
}

void ReportSingular() {
    ERROR_FILE << "\n\n          SINGULAR MATRIX ERROR-PROGRAM HALTED";
    except_ = PROPRUN_SINGULAR_MATRIX;
}

}  // namespace

int matrix_(int* n, float* A, float* b, float* x, int* lo, int* pivots) {
    const int last = *n;
    const int first = *lo;
    if (!CheckSize(last, first)) return 0;
    SystemView a(A, last, first);
    auto rhs = [&](int i) -> float& { return b[i - first]; };

    for (int k = first; k <= last; ++k) {
        // The first acceptable pivot, not the largest.
        int r = k;
        while (r <= last && std::fabs(a.at(r, k)) < kTiny) ++r;
        if (r > last) {
            ReportSingular();
            return 0;
        }
        pivots[k - first] = r;
        if (r != k) {
            for (int c = k; c <= last; ++c) std::swap(a.at(k, c), a.at(r, c));
            std::swap(rhs(k), rhs(r));
        }
        for (int i = k + 1; i <= last; ++i) {
            const float f = a.at(i, k) / a.at(k, k);
            if (std::fabs(a.at(i, k)) >= kTiny)
                for (int c = k + 1; c <= last; ++c) a.at(i, c) -= f * a.at(k, c);
            rhs(i) -= f * rhs(k);
            a.at(i, k) = f;
        }
    }
    for (int k = last; k >= first; --k) {
        if (std::fabs(a.at(k, k)) < kTiny) {
            ReportSingular();
            return 0;
        }
        for (int i = first; i < k; ++i) {
            const float f = a.at(i, k) / a.at(k, k);
            rhs(i) -= f * rhs(k);
            a.at(i, k) = f;
        }
    }
    for (int i = first; i <= last; ++i) x[i - first] = rhs(i) / a.at(i, i);
    return 0;
}

int solve_(int* n, int* lo, float* A, float* b, int* pivots, float* x) {
    const int last = *n;
    const int first = *lo;
    if (!CheckSize(last, first)) return 0;
    SystemView a(A, last, first);
    auto rhs = [&](int i) -> float& { return b[i - first]; };

    for (int k = first; k <= last; ++k) {
        const int r = pivots[k - first];
        if (r < k || r > last) {
            ERROR_FILE << "\n\n          PIVOT RECORD " << r << " OF ROW " << k
                       << " IS NOT A FACTORED SYSTEM-PROGRAM HALTED";
            except_ = PROPRUN_COMPUTATION_FAILED;
            return 0;
        }
        if (r != k) std::swap(rhs(k), rhs(r));
        for (int i = k + 1; i <= last; ++i) rhs(i) -= a.at(i, k) * rhs(k);
    }
    for (int k = last; k >= first; --k)
        for (int i = first; i < k; ++i) rhs(i) -= a.at(i, k) * rhs(k);
    for (int i = first; i <= last; ++i) x[i - first] = rhs(i) / a.at(i, i);
    return 0;
}

namespace {

// solve_block_ on the first W columns of the block (W a multiple of four, so
// that the compiler does the row updates four at a time without a
// remainder).
template <int W>
void SolveBlockColumns(int ld, int first, const float* A, const int* pivots, float (*b)[kRhsBlock],
                       float (*x)[kRhsBlock]) {
    // Column c of A (unknown c + first), row i (unknown i + first).
    auto a = [&](int row, int col) { return A[col * ld + row]; };
    for (int k = 0; k < ld; ++k) {
        const int r = pivots[k] - first;
        if (r < k || r >= ld) {
            ERROR_FILE << "\n\n          PIVOT RECORD " << pivots[k] << " OF ROW " << k + first
                       << " IS NOT A FACTORED SYSTEM-PROGRAM HALTED";
            except_ = PROPRUN_COMPUTATION_FAILED;
            return;
        }
        if (r != k)
            for (int j = 0; j < W; ++j) std::swap(b[k][j], b[r][j]);
        for (int i = k + 1; i < ld; ++i) SubtractRow<W>(b[i], a(i, k), b[k]);
    }
    for (int k = ld - 1; k >= 0; --k)
        for (int i = 0; i < k; ++i) SubtractRow<W>(b[i], a(i, k), b[k]);
    for (int i = 0; i < ld; ++i) {
        const float d = a(i, i);
        float* __restrict xi = x[i];
        const float* __restrict bi = b[i];
#if defined(__SSE2__)
        // Four correctly rounded quotients per instruction, each the one the
        // loop below gives (the compiler does not vectorise that one).
        const __m128 divisor = _mm_set1_ps(d);
        for (int j = 0; j < W; j += 4)
            _mm_storeu_ps(xi + j, _mm_div_ps(_mm_loadu_ps(bi + j), divisor));
#else
        for (int j = 0; j < W; ++j) xi[j] = bi[j] / d;
#endif
    }
}

}  // namespace

int solve_block_(int n, int lo, const float* A, const int* pivots, float (*b)[kRhsBlock],
                 float (*x)[kRhsBlock], int columns) {
    const int last = n;
    const int first = lo;
    if (!CheckSize(last, first)) return 0;
    const int ld = last - first + 1;
    // The narrowest width of four that holds the columns in use.
    using Solver =
        void (*)(int, int, const float*, const int*, float(*)[kRhsBlock], float(*)[kRhsBlock]);
    static constexpr Solver kByWidth[] = {
        SolveBlockColumns<4>,  SolveBlockColumns<8>,  SolveBlockColumns<12>, SolveBlockColumns<16>,
        SolveBlockColumns<20>, SolveBlockColumns<24>, SolveBlockColumns<28>, SolveBlockColumns<32>};
    static_assert(4 * std::size(kByWidth) == kRhsBlock, "the widths cover the block");
    const int widths = static_cast<int>(std::size(kByWidth));
    kByWidth[std::clamp((columns + 3) / 4, 1, widths) - 1](ld, first, A, pivots, b, x);
    return 0;
}
