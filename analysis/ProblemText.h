#pragma once

#include "HueChecker.h"

#include <QString>

namespace tint {

// The line that tells a ramp problem: "hue 12: colours 3-5 are one colour", "hue 12 and hue 340 are
// near-copies".
QString ProblemText(const THueProblem &problem);

} // namespace tint
