#include <gtest/gtest.h>

#include <vector>

#include "app/bot.h"

namespace {

using heartstring::bot::Candidate;
using heartstring::bot::ChooseTarget;
using heartstring::bot::Completes;
using heartstring::bot::Kind;
using heartstring::bot::RopeState;

Candidate At(Kind kind, float z, bool sad = false, bool reachable = true, float x = 0.0f) {
    Candidate c;
    c.kind = kind;
    c.position = {x, 1.0f, z};
    c.sad = sad;
    c.reachable = reachable;
    return c;
}

RopeState Waiting(Kind first, float z) {
    RopeState r;
    r.launchNumber = 1;
    r.firstPin = first;
    r.firstPinPosition = {0.0f, 1.0f, z};
    return r;
}

TEST(BotChoice, PicksTheRightCandidate) {
    const RopeState fresh;
    const struct {
        const char* what;
        std::vector<Candidate> candidates;
        RopeState rope;
        int expected;
    } cases[] = {
        {"nothing in sight", {}, fresh, -1},
        {"the nearest person ahead", {At(Kind::person, 14), At(Kind::person, 9)}, fresh, 1},
        {"a sad walker before a nearer happy one",
         {At(Kind::person, 8), At(Kind::person, 20, true)},
         fresh,
         1},
        {"the nearest of two sad walkers",
         {At(Kind::person, 20, true), At(Kind::person, 12, true)},
         fresh,
         1},
        {"a sad walker even while a key waits for its gate",
         {At(Kind::gate, 12), At(Kind::person, 15, true)},
         Waiting(Kind::key, 10),
         1},
        {"an unreachable one is passed over",
         {At(Kind::person, 6, false, false), At(Kind::person, 11)},
         fresh,
         1},
        {"an unreachable sad walker does not block the others",
         {At(Kind::person, 6, true, false), At(Kind::person, 11)},
         fresh,
         1},
        {"only unreachable ones", {At(Kind::person, 6, false, false)}, fresh, -1},
        {"the partner nearest to the pinned person",
         {At(Kind::person, 25), At(Kind::key, 11), At(Kind::person, 13, false, true, 2.0f)},
         Waiting(Kind::person, 10),
         2},
        {"a key waits for a gate, not for people",
         {At(Kind::person, 11), At(Kind::person, 12)},
         Waiting(Kind::key, 10),
         -1},
        {"a key is completed by its gate",
         {At(Kind::person, 11), At(Kind::gate, 18)},
         Waiting(Kind::key, 10),
         1},
        {"a gate is completed by its key",
         {At(Kind::gate, 11), At(Kind::key, 18)},
         Waiting(Kind::gate, 10),
         1},
        {"a waiting rope of unknown content takes a person",
         {At(Kind::key, 11), At(Kind::person, 18)},
         RopeState{1, {}, {}},
         1},
        {"a new rope starts at the lava anchor first",
         {At(Kind::person, 8), At(Kind::key, 9), At(Kind::lavaAnchor, 12)},
         fresh,
         2},
        {"then at a key, then a gate",
         {At(Kind::person, 8), At(Kind::gate, 9), At(Kind::key, 12)},
         fresh,
         2},
        {"a gate before people", {At(Kind::person, 8), At(Kind::gate, 12)}, fresh, 1},
        {"people before a pop-up target", {At(Kind::bonus, 8), At(Kind::person, 12)}, fresh, 1},
        {"a pop-up target when nothing else", {At(Kind::bonus, 8)}, fresh, 0},
        {"never the ground for a new rope", {At(Kind::ground, 9)}, fresh, -1},
        {"a lone person's rope waits while only people it cannot reach come",
         {At(Kind::person, 11, false, false), At(Kind::ground, 9)},
         Waiting(Kind::person, 10),
         -1},
        {"a lone person's rope is let go on the ground when a gate comes",
         {At(Kind::gate, 20), At(Kind::ground, 9)},
         Waiting(Kind::person, 10),
         1},
        {"... and when a lava anchor comes",
         {At(Kind::ground, 9), At(Kind::lavaAnchor, 15)},
         Waiting(Kind::person, 10),
         0},
        {"a key's rope waits for its gate rather than let go",
         {At(Kind::gate, 20), At(Kind::ground, 9)},
         Waiting(Kind::key, 10),
         0},
        {"a rope is let go only where the ground can be hit",
         {At(Kind::gate, 20), At(Kind::ground, 9, false, false)},
         Waiting(Kind::person, 10),
         -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTarget(c.candidates, c.rope, 0.0f), c.expected) << c.what;
}

TEST(BotChoice, DistancesCountFromTheArcher) {
    // The archer has walked on: nearest ahead of it, not nearest to the level's start.
    const std::vector<Candidate> candidates{At(Kind::person, 48), At(Kind::person, 44)};
    EXPECT_EQ(ChooseTarget(candidates, {}, 40.0f), 1);
}

TEST(BotChoice, WhatCompletesARope) {
    EXPECT_TRUE(Completes(Kind::person, Kind::person));
    EXPECT_FALSE(Completes(Kind::person, Kind::key));
    EXPECT_FALSE(Completes(Kind::person, Kind::gate));
    EXPECT_TRUE(Completes(Kind::key, Kind::gate));
    EXPECT_TRUE(Completes(Kind::gate, Kind::key));
    EXPECT_FALSE(Completes(Kind::key, Kind::key));
    EXPECT_FALSE(Completes(Kind::gate, Kind::person));
    for (const Kind first : {Kind::person, Kind::key, Kind::gate, Kind::lavaAnchor, Kind::bonus})
        EXPECT_FALSE(Completes(first, Kind::ground)) << "the ground completes nothing";
}

}  // namespace
