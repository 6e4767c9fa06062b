// The near-copy join of keys: every pair within reach, each once, as comparing every pair finds.

#include "analysis/CopyJoin.h"
#include "base/ParallelPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <random>
#include <string>

using namespace tint;

namespace {

// Every pair of keys within CopyKeyReach in every byte, the lower hue first, in order.
std::vector<TKeyPair> CompareEveryPair(const std::vector<TCopyKey> &keys)
{
    std::vector<TKeyPair> pairs;
    for (std::size_t a = 0; a < keys.size(); ++a) {
        for (std::size_t b = a + 1; b < keys.size(); ++b) {
            bool near = true;
            for (int i = 0; i < CopyKeyBytes; ++i)
                near = near
                    && std::abs(int(keys[a][std::size_t(i)]) - int(keys[b][std::size_t(i)])) <= CopyKeyReach;
            if (near)
                pairs.emplace_back(quint32(a), quint32(b));
        }
    }
    return pairs;
}

std::vector<TKeyPair> Join(const std::vector<TCopyKey> &keys, int threads)
{
    std::vector<quint32> hues(keys.size());
    for (std::size_t h = 0; h < hues.size(); ++h)
        hues[h] = quint32(h);
    std::vector<TKeyPair> pairs;
    std::mutex adding;
    JoinNearKeys(keys, hues, nullptr, 0, threads, [&](std::span<const TKeyPair> batch) {
        const std::lock_guard lock(adding);
        pairs.insert(pairs.end(), batch.begin(), batch.end());
    });
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

quint8 Clamped(int v)
{
    return quint8(std::clamp(v, 0, 255));
}

// Families of keys, each a few hundred bases with variations a little within and a little past the
// reach, so that most pairs met lie at the reach's edge in some byte.
struct TKeysCase
{
    const char *name;
    std::function<std::vector<TCopyKey>(std::mt19937 &)> make;
};

// Bases from values, and each base's variants: each byte moved by a small step, and one byte, at
// a place of its own, by the reach or one past it, up or down.
std::vector<TCopyKey> Variations(std::mt19937 &engine, const std::function<quint8()> &value, int spread)
{
    std::vector<TCopyKey> keys;
    for (int base = 0; base < 300; ++base) {
        TCopyKey key;
        for (quint8 &b : key)
            b = value();
        keys.push_back(key);
        for (int variant = 0; variant < 9; ++variant) {
            TCopyKey moved = key;
            for (quint8 &b : moved)
                b = Clamped(b + int(engine() % unsigned(2 * spread + 1)) - spread);
            const std::size_t far = engine() % CopyKeyBytes;
            const int step = CopyKeyReach + int(engine() % 2);
            moved[far] = Clamped(key[far] + (engine() % 2 != 0 ? step : -step));
            keys.push_back(moved);
        }
    }
    std::shuffle(keys.begin(), keys.end(), engine);
    return keys;
}

const TKeysCase KeysCases[] = {
    {"spread bases",
        [](std::mt19937 &e) {
            return Variations(
                e, [&] { return quint8(e()); }, 2);
        }},
    // Bytes at either end of their range: a difference must not wrap round.
    {"bytes at their ends",
        [](std::mt19937 &e) {
            return Variations(
                e, [&] { return quint8(e() % 2 != 0 ? e() % 8 : 248 + e() % 8); }, 3);
        }},
    // Bases crowded on few values, so that cuts often split nothing and sets stay large.
    {"crowded bases",
        [](std::mt19937 &e) {
            return Variations(
                e, [&] { return quint8(120 + e() % 10); }, 1);
        }},
    // One key and its moves in a single byte, for every byte: each sixteen bytes of a key decide.
    {"one byte apart",
        [](std::mt19937 &e) {
            std::vector<TCopyKey> keys;
            TCopyKey key;
            for (quint8 &b : key)
                b = quint8(10 + e() % 236);
            keys.push_back(key);
            for (std::size_t i = 0; i < std::size_t(CopyKeyBytes); ++i) {
                for (const int step : {-CopyKeyReach - 1, -CopyKeyReach, CopyKeyReach, CopyKeyReach + 1}) {
                    TCopyKey moved = key;
                    moved[i] = quint8(moved[i] + step);
                    keys.push_back(moved);
                }
            }
            return keys;
        }},
};

} // namespace

TEST(CopyJoin, FindsEveryPairWithinReachOnceOnAnyNumberOfThreads)
{
    for (const TKeysCase &keysCase : KeysCases) {
        std::mt19937 engine {17};
        const std::vector<TCopyKey> keys = keysCase.make(engine);
        const std::vector<TKeyPair> expected = CompareEveryPair(keys);
        ASSERT_GT(expected.size(), 100u) << keysCase.name;
        for (const int threads : {1, 8})
            EXPECT_TRUE(Join(keys, threads) == expected) << keysCase.name << " on " << threads << " threads";
    }
}
