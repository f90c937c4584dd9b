#include "rope/rope_length.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "rope/rope_state.h"

namespace engine::detail {
namespace {

constexpr float kLongest = 1.5f;
constexpr float kShortest = 0.5f;
// A rope of one segment still keeps this much, in m.
constexpr float kLeast = 1e-4f;

template <class V>
void InsertAt(std::vector<V>& v, int at, const V& value) {
    v.insert(v.begin() + at, value);
}
template <class V>
void EraseAt(std::vector<V>& v, int at) {
    v.erase(v.begin() + at);
}

// Splits the cursor's segment: a piece of one spacing on the side away from the cursor's
// end, and the cursor keeps the rest.
void Split(RopeState& s, float spacing, float inverseMass) {
    const int c = s.cursor;
    const float length = s.rest[c];
    const float keep = length - spacing;
    const float f = s.cursorSide == 1 ? spacing / length : keep / length;
    const auto lerp = [f](const glm::vec3& a, const glm::vec3& b) { return a + (b - a) * f; };
    InsertAt(s.position, c + 1, lerp(s.position[c], s.position[c + 1]));
    InsertAt(s.previous, c + 1, lerp(s.previous[c], s.previous[c + 1]));
    InsertAt(s.velocity, c + 1, lerp(s.velocity[c], s.velocity[c + 1]));
    InsertAt(s.inverseMass, c + 1, inverseMass);
    if (s.cursorSide == 1) {
        s.rest[c] = spacing;
        InsertAt(s.rest, c + 1, keep);
        s.cursor = c + 1;
    } else {
        s.rest[c] = keep;
        InsertAt(s.rest, c + 1, spacing);
    }
}

// Merges the cursor's segment with a neighbour by taking out the particle between them.
void Merge(RopeState& s, float spacing) {
    const int c = s.cursor, m = s.Segments();
    // The neighbour on the side away from the cursor's end, unless that is the rope's end.
    int node = s.cursorSide == 1 ? c : c + 1;
    if (node <= 0) node = 1;
    if (node >= m) node = m - 1;
    const float joined = s.rest[node - 1] + s.rest[node];
    // A rope bent at the cursor would be pushed straight by its new, longer segment: the
    // segment starts no longer than the gap it spans, and the cursor makes up the rest.
    const float gap = glm::distance(s.position[node - 1], s.position[node + 1]);
    s.rest[node - 1] = std::min(joined, std::max(gap, kShortest * spacing));
    EraseAt(s.rest, node);
    EraseAt(s.position, node);
    EraseAt(s.previous, node);
    EraseAt(s.velocity, node);
    EraseAt(s.inverseMass, node);
    s.cursor = node - 1;
}

}  // namespace

void ChangeRestLength(RopeState& s, float delta, float spacing, float inverseMass) {
    if (s.Segments() < 1) return;
    s.cursor = std::clamp(s.cursor, 0, s.Segments() - 1);
    s.rest[s.cursor] += delta;
    for (;;) {
        const float r = s.rest[s.cursor];
        if (r > kLongest * spacing) {
            Split(s, spacing, inverseMass);
        } else if (r < kShortest * spacing && s.Segments() > 1) {
            Merge(s, spacing);
        } else {
            break;
        }
    }
    if (s.rest[s.cursor] < kLeast) s.rest[s.cursor] = kLeast;
    s.SumRestLength();
}

}  // namespace engine::detail
