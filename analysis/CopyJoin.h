#pragma once

#include <QtGlobal>

#include <array>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace tint {

struct TProgress;

// A hue's near-copy key: the OKLab coordinates of sixteen of its colours (0, 2, ..., 28 and 31), each
// scaled by CopyKeyScale and rounded to a byte. Two near-copies' coordinates lie within the near-copy
// distance at every index, so their keys within CopyKeyReach in every byte. Sixteen colours tell
// crowded ramps apart sooner than nine or eleven, and cost less to compare than all 32; two keys are
// compared in one pass over all their bytes, which the compiler does 16 or 32 at a time.
constexpr int CopyKeyBytes = 48;
using TCopyKey = std::array<quint8, CopyKeyBytes>;
constexpr int CopyKeyScale = 250;
// 250 x 0.02 = 5, and each side's rounding adds at most a half.
constexpr int CopyKeyReach = 6;

// Two hues whose keys lie within reach of each other, the lower first.
using TKeyPair = std::pair<quint32, quint32>;

// Calls visit with every pair of the hues whose keys lie within CopyKeyReach of each other in every
// byte, once each: all the pairs that can be near-copies, and a few more. The hues are split in halves
// by a cut across their widest byte, again and again; each half is joined with itself, and the two
// halves with each other only through the hues that lie within reach of the cut, so that pairs far
// apart are never looked at. The joins of the halves are independent of each other and run as tasks
// on up to ThreadsFor(threads) threads; visit is given the pairs in batches of a few thousand, from
// several of those threads at once and in no set order. With progress, advances it by progressPerHue
// for each hue and throws TintCancelled once progress->Cancel is set.
void JoinNearKeys(const std::vector<TCopyKey> &keys, std::vector<quint32> hues, TProgress *progress,
    qint64 progressPerHue, int threads, const std::function<void(std::span<const TKeyPair>)> &visit);

} // namespace tint
