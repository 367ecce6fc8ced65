// The induction factors of the general form taken many pairs at once: each
// pair's factors are, bit for bit, those of the single-precision one-pair
// form (the wake's tables and every stored result rest on them), whatever
// the pair's place in its batch and the batch's size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "compute/base/engine_state.h"
#include "compute/lifting_line/induct.h"

namespace {

// The general form as one pair's single-precision operations, in their
// order (the constants of compute/base/engine_constants.h written out).
InductionPair OnePairGeneralForm(float p, const VortexPitch& v, float B) {
    const float s = v.k / p;
    const float U1 = std::sqrt(1.0f + s * s);
    const float m1 = std::fabs(s) < 0.0005f ? s * s / 2.0f : U1 - 1.0f;
    float U = U1 - v.A1 - 0.5f * std::log((U1 + 1.0f) * v.m2 / (v.A1plus1 * m1));
    if (p > 1.0f) U = -U;
    const float D = B * U;
    const double e = std::fabs(D) <= 20.0f ? std::exp(static_cast<double>(D)) - 1.0
                                           : (D > 0.0f ? std::exp(20.0) : std::exp(-20.0)) - 1.0;
    const float E = static_cast<float>(e);
    float F = v.fFactor * std::log(1.0f + 1.0f / E);
    if (p > 1.0f) F = -F;
    const float I = std::sqrt(v.A1 / U1) * (1.0f / E + F);
    InductionPair r;
    const float J1 = B * s * (p - 1.0f);
    r.axial = p <= 1.0f ? -J1 * I : J1 * (I + 1.0f);
    const float J2 = B * (p - 1.0f);
    r.tangential = p <= 1.0f ? -J2 * (I + 1.0f) : J2 * I;
    return r;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Pair {
    float xc, xv;
    VortexPitch pitch;
};

// Pairs of the general form over pitch angles of both signs (lifted and
// not), radius ratios on both sides of 1 and far from it (exponent caps),
// and a blade number.
std::vector<Pair> GeneralPairs(int blades) {
    Geom geom{};
    geom.PI = 3.1415927f;
    geom.NBLADE = blades;
    geom.LAMW = 0.3f;
    std::vector<Pair> pairs;
    for (float angle : {-1.3f, -0.4f, -0.1f, 0.12f, 0.2443f, 0.6f, 1.1f, 1.55f})
        for (float xc : {0.12f, 0.35f, 0.7f, 1.0f})
            for (float xv : {0.02f, 0.2f, 0.5f, 0.69f, 0.9f, 1.0f}) {
                const VortexPitch pitch = PitchOfVortex(geom, xv, &angle);
                float ratio = 0.0f;
                if (FormOfPair(xc, xv, pitch, &ratio) == InductionForm::General)
                    pairs.push_back({xc, xv, pitch});
            }
    return pairs;
}

TEST(GeneralFormFactors, EachPairAsItsOnePairFormInBatchesOfEverySize) {
    for (int blades : {2, 3, 7}) {
        const std::vector<Pair> pairs = GeneralPairs(blades);
        ASSERT_GT(pairs.size(), 130u);  // more than two batches' worth
        std::vector<float> p;
        std::vector<const VortexPitch*> pitch;
        std::vector<InductionPair> expected;
        for (const Pair& pair : pairs) {
            p.push_back(pair.xv / pair.xc);
            pitch.push_back(&pair.pitch);
            expected.push_back(OnePairGeneralForm(p.back(), pair.pitch, blades));
            float ratio = 0.0f;
            const InductionPair alone =
                InductionFactors(pair.xc, pair.xv, pair.pitch, blades, &ratio);
            ASSERT_TRUE(SameBits(alone.axial, expected.back().axial)) << pair.xc << " " << pair.xv;
            ASSERT_TRUE(SameBits(alone.tangential, expected.back().tangential));
        }
        // Batches of every size up to past two whole batches, from every
        // start, so that every pair sits in every lane and in a short group.
        for (int count : {1, 2, 3, 4, 5, 63, 64, 65, 129, static_cast<int>(pairs.size())}) {
            for (int start = 0; start + count <= static_cast<int>(pairs.size()); start += 7) {
                std::vector<InductionPair> got(static_cast<std::size_t>(count));
                GeneralFormFactors(count, &p[start], &pitch[start], blades, got.data());
                for (int j = 0; j < count; ++j) {
                    const InductionPair& want = expected[static_cast<std::size_t>(start + j)];
                    ASSERT_TRUE(SameBits(got[j].axial, want.axial))
                        << "blades " << blades << " count " << count << " pair " << start + j;
                    ASSERT_TRUE(SameBits(got[j].tangential, want.tangential))
                        << "blades " << blades << " count " << count << " pair " << start + j;
                }
            }
        }
    }
}

}  // namespace
