#pragma once

#include "HueChecker.h"

#include <QString>

namespace tint {

// A run of numbers, both ends included, as the reports write it: "7", or "3-5".
QString RunText(qint64 first, qint64 last);

// The line that tells a ramp problem: "hue 12: colours 3-5 are one colour", "hue 12 is a near-copy of
// hue 340 and 2 others".
QString ProblemText(const THueProblem &problem);
// The line that tells a group: "3 hues are near-copies of each other: hues 12, 13, 340", its first
// hues followed by ", ..." when there are more.
QString GroupText(const TCopyGroup &group);

} // namespace tint
