// The bot's choice of the next shot: which candidate, in which order.
#include <glm/geometric.hpp>

#include <cmath>
#include <limits>

#include "app/bot.h"

namespace heartstring::bot {

bool Completes(Kind first, Kind second) {
    switch (first) {
        case Kind::person:
            return second == Kind::person;
        case Kind::key:
            return second == Kind::gate;
        case Kind::gate:
            return second == Kind::key;
        // These end the rope themselves; whatever follows starts afresh.
        case Kind::lavaAnchor:
        case Kind::bonus:
            return second != Kind::ground;
        case Kind::ground:
            return false;
    }
    return false;
}

namespace {
// Rank of a kind for the first shot of a rope; lower goes first, negative never.
int StartRank(Kind kind) {
    switch (kind) {
        case Kind::lavaAnchor:
            return 0;  // only shows at the pool's edge, briefly
        case Kind::key:
            return 1;  // the gate ahead kills unless opened
        case Kind::gate:
            return 2;
        case Kind::person:
            return 3;
        case Kind::bonus:
            return 4;
        case Kind::ground:
            return -1;
    }
    return -1;
}

// Index of the reachable candidate that passes `accept` with the smallest `cost`.
template <class Accept, class Cost>
int Best(const std::vector<Candidate>& candidates, Accept accept, Cost cost) {
    int best = -1;
    float bestCost = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        const Candidate& c = candidates[i];
        if (!c.reachable || !accept(c)) continue;
        const float k = cost(c);
        if (k < bestCost) {
            bestCost = k;
            best = i;
        }
    }
    return best;
}
}  // namespace

int ChooseTarget(const std::vector<Candidate>& candidates, const RopeState& rope, float playerZ) {
    auto ahead = [playerZ](const Candidate& c) { return c.position.z - playerZ; };
    // A sad walker kills on contact: pin the closest one whatever the rope holds (a couple's
    // second end on it still makes a couple).
    const int sad = Best(
        candidates, [](const Candidate& c) { return c.kind == Kind::person && c.sad; }, ahead);
    if (sad >= 0) return sad;

    if (rope.launchNumber == 1 && rope.awaitingPin) return -1;
    if (rope.launchNumber == 1) {
        const Kind first = rope.firstPin.value_or(Kind::person);
        const int partner = Best(
            candidates, [first](const Candidate& c) { return Completes(first, c.kind); },
            [&rope](const Candidate& c) {
                return glm::distance(c.position, rope.firstPinPosition);
            });
        if (partner >= 0) return partner;
        const auto ground = [](const Candidate& c) { return c.kind == Kind::ground; };
        if (rope.finaleNear || rope.poolNear) return Best(candidates, ground, ahead);
        // A gate to open or a pool to cross needs a rope of its own and will not wait for a
        // partner that may never come: spend the waiting end on the ground.
        const int urgent = Best(
            candidates,
            [first](const Candidate& c) {
                const int rank = StartRank(c.kind);
                return rank >= 0 && rank <= StartRank(Kind::gate) && !Completes(first, c.kind);
            },
            ahead);
        if (urgent < 0) return -1;
        return Best(candidates, ground, ahead);
    }
    // A new rope: by kind, then nearest ahead; near the finale only one that ends itself.
    const bool near = rope.finaleNear || rope.poolNear;
    return Best(
        candidates,
        [near](const Candidate& c) {
            return StartRank(c.kind) >= 0 &&
                   (!near || c.kind == Kind::lavaAnchor || c.kind == Kind::bonus);
        },
        [&ahead](const Candidate& c) { return StartRank(c.kind) * 1000.0f + ahead(c); });
}

}  // namespace heartstring::bot
