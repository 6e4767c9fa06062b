// The runs of a hue's step problems: the same for any choice of kinds, and each as long as it goes.

#include "colour/OkLab.h"
#include "colour/RampChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace tint;

namespace {

// Ramps that wander by up to reach levels a step, from calm ones to ones of strays at every step.
std::vector<TRamp> WanderingRamps()
{
    std::mt19937 engine {23};
    std::vector<TRamp> ramps;
    for (int n = 0; n < 3000; ++n) {
        const int reach = n % 16;
        int level[3] = {int(engine() % 32), int(engine() % 32), int(engine() % 32)};
        TRamp ramp {};
        for (Color15 &c : ramp) {
            for (int &l : level)
                l = std::clamp(l + int(engine() % unsigned(2 * reach + 1)) - reach, 0, 31);
            c = MakeColor15(level[0], level[1], level[2]);
        }
        if (n % 7 == 0)
            ramp[engine() % ColorsPerHue] = ramp[engine() % ColorsPerHue];
        ramps.push_back(ramp);
    }
    return ramps;
}

} // namespace

TEST(StepRuns, AnyChoiceOfKindsGivesTheRunsOfThoseKindsOfAllKinds)
{
    const TProblemKinds steps[]
        = {KindBit(TProblemKind::Collapsed), KindBit(TProblemKind::Reversed), KindBit(TProblemKind::Jump)};
    for (const TRamp &ramp : WanderingRamps()) {
        const std::vector<TStepProblem> all = RampProblems(ramp, AllProblemKinds);
        // By kind, then by index; two runs of a kind never touch, else they would be one.
        for (std::size_t k = 1; k < all.size(); ++k) {
            const TStepProblem &before = all[k - 1];
            const TStepProblem &run = all[k];
            EXPECT_TRUE(before.kind < run.kind || (before.kind == run.kind && before.last < run.first));
        }
        for (const TStepProblem &run : all)
            EXPECT_LT(run.first, run.last);
        for (TProblemKinds kinds = 0; kinds < 8; ++kinds) {
            TProblemKinds chosen = 0;
            for (int k = 0; k < 3; ++k) {
                if ((kinds & (1u << k)) != 0)
                    chosen |= steps[k];
            }
            std::vector<TStepProblem> expected = all;
            std::erase_if(expected, [&](const TStepProblem &p) { return (chosen & KindBit(p.kind)) == 0; });
            const TStepFlags flags = StepFlagsOf(ramp, chosen);
            const TStepRuns runs = StepRunsOf(flags);
            EXPECT_TRUE(std::vector<TStepProblem>(runs.begin(), runs.end()) == expected) << kinds;
            EXPECT_EQ(StepRunCount(flags), runs.count) << kinds;
        }
    }
}
