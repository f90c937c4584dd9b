/*
 * Adds up a rope's rest and actual lengths and sizes its arrays: storage is reserved ahead, and
 * the scratch is then fitted to the node count.
 */
#include "rope/rope_state.h"

#include <glm/geometric.hpp>

namespace engine::detail {

void RopeState::SumRestLength() {
    float sum = 0.0f;
    for (float r : rest) sum += r;
    restSum = sum;
}

float RopeState::Length() const {
    float sum = 0.0f;
    for (int i = 0; i + 1 < Count(); ++i) sum += glm::distance(position[i], position[i + 1]);
    return sum;
}

void RopeState::Reserve(int nodes) {
    const auto n = static_cast<std::size_t>(nodes);
    position.reserve(n);
    previous.reserve(n);
    velocity.reserve(n);
    inverseMass.reserve(n);
    rest.reserve(n);
    chain.reserve(n);
    directions.reserve(n);
    for (auto* v : {&dirX, &dirY, &dirZ, &tension, &error, &cosine, &coupling, &couplingSq})
        v->reserve(n);
    contacts.reserve(6 * n);
}

void RopeState::SizeScratch() {
    // The chain's size stands for all the scratch, which is resized together here.
    if (chain.size() == position.size()) return;
    chain.resize(position.size());
    // An empty rope has no segments; subtracting one from an unsigned zero would wrap round.
    const std::size_t m = position.empty() ? 0 : position.size() - 1;
    directions.resize(m);
    for (auto* v : {&dirX, &dirY, &dirZ, &tension, &error, &cosine, &coupling, &couplingSq})
        v->resize(m);
}

}  // namespace engine::detail
