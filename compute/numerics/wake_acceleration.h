// Quasi-Newton steps for the fixed-point iteration of the wake angles.
//
// A wake pass maps the wake angles beta (radians, grid points 0..N) to new
// ones g(beta): induced-velocity tables for beta's helices, the circulation
// solve, the inflow angles of the velocity triangles. The wake has converged
// where the residual f(beta) = g(beta) - beta vanishes. Plain relaxation,
// beta += 0.5 f, contracts slowly where g is nearly neutral (dg/dbeta close
// to 1: a small change of the wake angles changes the induced velocity that
// set them by nearly as much).
//
// This gives Anderson's acceleration (type II, the multisecant quasi-Newton
// method of Walker and Ni, SIAM J. Numer. Anal. 49 (2011) 1715): from the
// last m passes' differences dB = [beta_k - beta_k-1, ...] and
// dF = [f_k - f_k-1, ...], gamma = argmin ||f_k - dF gamma||_2 and
//
//   beta_k+1 = beta_k + mu f_k - (dB + mu dF) gamma,
//
// mu the relaxation factor. (dB + mu dF) gamma is the Jacobian's secant
// estimate at work: an inverse Jacobian that maps every recorded dF onto
// its dB. Safeguards: a pass whose residual grew (max |f| over the points
// tested) drops the history and hands the step back to the caller's own
// relaxation; a step is scaled down to at most maxStep per angle.
#pragma once

#include "compute/base/engine_state.h"

class WakeAngleAccelerator {
public:
    // Largest number of angles and of passes remembered.
    static constexpr int kMaxAngles = kGridSize;
    static constexpr int kMemory = 4;
    // Passes without a tenth less residual after which no more steps are
    // offered.
    static constexpr int kStagnantPasses = 6;

    // mu = `relaxation`; `maxStep` in radians. The residual has grown when
    // it exceeds `growth` times the last pass's; after `maxGrowths` such
    // passes since the last restart() no more steps are offered (the
    // iteration does not contract there: the caller's relaxation carries
    // on alone).
    WakeAngleAccelerator(float relaxation, float maxStep, float growth, int maxGrowths);

    // Starts a new wake: forgets every pass and every growth.
    void restart();

    // True while it still offers steps (fewer than maxGrowths growths).
    bool engaged() const { return growths_ < maxGrowths_; }

    // beta[0..count-1] and g(beta) of this pass. Writes the next angles to
    // next[] and answers true; answers false (next untouched) on the first
    // pass after a reset or when the residual max |g_i - beta_i| over
    // i >= monitorFrom grew since the last pass (the history is dropped
    // then) or has grown maxGrowths times: the caller relaxes instead.
    bool step(const float* beta, const float* g, int count, int monitorFrom, float* next);

private:
    void forget();

    double relaxation_;
    double maxStep_;
    double growth_;
    int maxGrowths_;
    int growths_ = 0;
    int stagnant_ = -1;  // passes since the best residual; -1: none yet
    double bestNorm_ = 0;
    int stored_ = 0;  // columns of dB, dF
    int newest_ = 0;  // column of the latest pass difference
    bool hasLast_ = false;
    double lastNorm_ = 0;
    double lastBeta_[kMaxAngles] = {};
    double lastF_[kMaxAngles] = {};
    double dB_[kMemory][kMaxAngles] = {};
    double dF_[kMemory][kMaxAngles] = {};
};
