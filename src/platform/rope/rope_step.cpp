#include "rope/rope_step.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "physics/collider.h"
#include "physics/node_pose.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "rope/body_proxy.h"
#include "rope/chain_solver.h"
#include "rope/particle_passes.h"
#include "rope/rope_blueprint.h"
#include "rope/rope_body.h"
#include "rope/rope_collider.h"
#include "rope/rope_contacts.h"
#include "rope/rope_length.h"
#include "rope/rope_state.h"
#include "scene/game_object.h"

namespace engine::detail {
namespace {

constexpr int kContactPasses = 4;
// Contacts that pushed the rope deeper than this share of its spacing have undone part of
// the chain solve: the chain is solved again and they are resolved again, up to this many
// more times.
constexpr float kContactsSettled = 0.01f;
constexpr int kContactRounds = 6;
// A rope found longer than this share beyond its rest length is given the extra length.
constexpr float kGive = 0.05f;
constexpr int kChainPasses = 3;
// A step may leave a rope stretched by this share of its length; one that would stay below
// half of it with fewer substeps takes fewer.
constexpr float kStretchAim = 0.0025f;
constexpr float kEaseOff = 2.0f;
// The stretch remembered from one step to the next fades by this share a step.
constexpr float kStretchMemory = 0.95f;
// A substep takes in or pays out at most this share of the spacing.
constexpr float kReelShare = 0.25f;
// An end that comes to a body away from its pin (placed there rather than moved) closes
// the gap no faster than this, in m/s.
constexpr float kCatchUpSpeed = 10.0f;
// The colliders near a rope are looked up in a box this much wider than the rope, in m.
constexpr float kLookAround = 0.05f;

// The body that a node belongs to: the nearest switched-on one on it or above it.
RigidBody* BodyAbove(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        for (const auto& c : n->Owner().Components())
            if (auto* b = detail::ComponentAs<RigidBody>(c.get()); b && b->IsActiveAndEnabled())
                return b;
    return nullptr;
}

// What a step needs to know of the rope as the last one left it, in one pass: its length
// along the particles, the box it sweeps within the step at its particles' speeds, and the
// fastest particle's speed. The last substep of a step finds it on its way (see
// particle_passes.h); this is for a rope laid out since.
RopeSurvey SurveyRope(const RopeState& s, float seconds) {
    RopeSurvey out;
    const int n = s.Count();
    if (n == 0) return out;
    const glm::vec3* x = s.position.data();
    const glm::vec3* v = s.velocity.data();
    float lx = x[0].x, ly = x[0].y, lz = x[0].z, hx = lx, hy = ly, hz = lz;
    float length = 0.0f, fastest = 0.0f;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = x[i], a = p + v[i] * seconds;
        lx = std::min(lx, std::min(p.x, a.x));
        ly = std::min(ly, std::min(p.y, a.y));
        lz = std::min(lz, std::min(p.z, a.z));
        hx = std::max(hx, std::max(p.x, a.x));
        hy = std::max(hy, std::max(p.y, a.y));
        hz = std::max(hz, std::max(p.z, a.z));
        fastest = std::max(fastest, glm::dot(v[i], v[i]));
        if (i + 1 < n) length += glm::distance(p, x[i + 1]);
    }
    out.length = length;
    out.lo = glm::vec3(lx, ly, lz);
    out.hi = glm::vec3(hx, hy, hz);
    out.fastestSq = fastest;
    out.seconds = seconds;
    return out;
}

void ResolveEnds(RopeState& s, const RopeBlueprint& blueprint, RopeCollider* const ends[2],
                 float seconds, BodyProxies& proxies) {
    bool attached[2] = {false, false};
    RigidBody* bodies[2] = {nullptr, nullptr};
    glm::vec3 points[2];
    for (int e = 0; e < 2; ++e) {
        RopeCollider* rc = ends[e];
        attached[e] = rc != nullptr;  // switched on: the system hands over only those
        if (!attached[e]) continue;
        // A node that nothing above it has moved since is where it was.
        RopeState::EndPoint& known = s.endPoints[e];
        const Node& node = rc->GetNode();
        if (known.node != &node || node.ChangedSince(known.clock)) {
            known.node = &node;
            known.clock = Node::ChangeClock();
            known.point = ComputeWorldPosition(node);
        }
        points[e] = known.point;
        bodies[e] = BodyAbove(rc->GetNode());
    }
    // Both ends on one body pull it from inside: the rope just follows it.
    const bool sameBody = bodies[0] && bodies[0] == bodies[1];
    for (int e = 0; e < 2; ++e) {
        RopeEnd& end = s.ends[e];
        const int node = e == 0 ? 0 : s.Count() - 1;
        // What every mode reads; each mode below sets the rest of what it reads.
        end.mode = EndMode::Loose;
        end.proxy = -1;
        end.body = nullptr;
        end.object = nullptr;
        if (!attached[e]) {
            s.inverseMass[node] = 1.0f / blueprint.particleMass;
            continue;
        }
        s.inverseMass[node] = 0.0f;
        end.body = bodies[e];
        end.object = &ends[e]->GetGameObject();
        const int proxy = bodies[e] && !sameBody ? proxies.Find(*bodies[e], seconds) : -1;
        if (proxy >= 0) {
            end.mode = EndMode::Body;
            end.proxy = proxy;
            end.pointAtEnd = points[e];
            // What is left of the gap at the end of this step.
            const glm::vec3 gap = s.position[node] - proxies[proxy].PointNow(points[e]);
            const float apart = glm::length(gap);
            const float close = kCatchUpSpeed * seconds;
            end.lag = gap;
            end.lagLeft = apart > close ? gap * (1.0f - close / apart) : glm::vec3(0.0f);
        } else {
            end.mode = EndMode::Follow;
            end.from = s.position[node];
            end.to = points[e];
        }
    }
}

bool Ignored(const Collider& c, const RopeState& s, const RopeBlueprint& blueprint) {
    if (!c.IsActiveAndEnabled() || c.IsTrigger()) return true;
    for (const RopeEnd& end : s.ends) {
        if (end.mode == EndMode::Loose) continue;
        if (&c.GetGameObject() == end.object) return true;
        // What an end hangs on does not stop the rope: the end sits inside it. A collider on
        // the body's own object belongs to it (the body is the first switched-on one there).
        if (end.body &&
            (&c.GetGameObject() == &end.body->GetGameObject() || c.AttachedBody() == end.body))
            return true;
    }
    return ((blueprint.passPhases >> RopePhaseOf(c.GetGameObject())) & 1u) != 0;
}

void GatherShapes(RopeState& s, const RopeBlueprint& blueprint, float seconds,
                  BodyProxies& proxies, PhysicsWorld* physics, std::vector<Collider*>& found,
                  const RopeSurvey& survey) {
    s.shapes.clear();
    if (!physics || blueprint.collisionLayers == 0 || s.Count() == 0) return;
    glm::vec3 lo = survey.lo, hi = survey.hi;
    for (const RopeEnd& end : s.ends) {
        if (end.mode != EndMode::Follow) continue;
        lo = glm::min(lo, end.to);
        hi = glm::max(hi, end.to);
    }
    const glm::vec3 pad(blueprint.radius + kLookAround + blueprint.maxLengthSpeed * seconds);
    found.clear();
    physics->OverlapBoxBounds(lo - pad, hi + pad, found, blueprint.collisionLayers,
                              TriggerQuery::Ignore);
    for (Collider* c : found) {
        if (!c || Ignored(*c, s, blueprint)) continue;
        RopeShape shape;
        if (!MakeShape(*c, shape)) continue;
        if (RigidBody* body = c->AttachedBody()) {
            shape.proxy = proxies.Find(*body, seconds);
            if (shape.proxy >= 0) {
                // Bounds over the body's whole move within the step.
                const BodyProxy& p = proxies[shape.proxy];
                const float reach = glm::length(shape.centreAtEnd - p.centreAtEnd) +
                                    0.5f * glm::length(shape.boundsMax - shape.boundsMin);
                WidenBounds(
                    shape,
                    (glm::length(p.velocity) + glm::length(p.angularVelocity) * reach) * seconds);
            }
        }
        s.shapes.push_back(shape);
    }
}

// The substeps a rope takes in this step: as few as keep it from stretching visibly and,
// near colliders, as many as keep each substep's move within a spacing, so that its
// contacts still catch it. A rope at rest away from colliders takes one. The counts are
// divisors of the most, so that every substep a rope takes ends on one of the system's,
// where the bodies it pulls are.
int ChooseSubsteps(RopeState& s, const RopeBlueprint& blueprint,
                   const StepSettings& settings, const BodyProxies& proxies, float stretch,
                   float fastestSq, float lengthChange) {
    const int most = std::max(settings.substeps, 1);
    const int before = s.substeps > 0 ? std::min(s.substeps, most) : most;
    // The stretch that a step leaves falls with the square of its substeps: as it would be
    // with one, the most of it lately (a swinging load stretches the rope twice a swing).
    // Enough substeps to bring it to the aim, and fewer only once it would stay well below.
    const float b = static_cast<float>(before);
    s.stretchAtOne = std::max(std::max(stretch, 0.0f) * b * b, s.stretchAtOne * kStretchMemory);
    const float up = std::sqrt(s.stretchAtOne / kStretchAim);
    float need = up > b ? up : std::min(b, std::sqrt(kEaseOff * s.stretchAtOne / kStretchAim));
    // The cursor splits and merges segments as the length changes: a change of more than a
    // quarter spacing at once jolts the rope.
    need = std::max(need, std::abs(lengthChange) / (kReelShare * blueprint.Spacing()));
    if (!s.shapes.empty()) {
        float move = std::sqrt(fastestSq) * settings.seconds;
        for (const RopeEnd& end : s.ends) {
            if (end.mode == EndMode::Follow) move = std::max(move, glm::distance(end.from, end.to));
            if (end.mode == EndMode::Body)
                move = std::max(move, glm::length(proxies[end.proxy].velocity) * settings.seconds);
        }
        // Colliders on moving bodies come to meet the rope.
        float theirs = 0.0f;
        for (const RopeShape& shape : s.shapes)
            if (shape.proxy >= 0)
                theirs = std::max(theirs, glm::length(proxies[shape.proxy].velocity));
        move += theirs * settings.seconds;
        need = std::max(need, move / blueprint.Spacing());
    }
    if (!(need < static_cast<float>(most))) return most;  // also for a stretch gone wild
    int n = std::max(1, static_cast<int>(std::ceil(need - 1e-3f)));
    while (most % n != 0) ++n;
    return n;
}

}  // namespace

void BeginRopeStep(RopeState& s, const RopeBlueprint& blueprint, RopeCollider* const ends[2],
                   const StepSettings& settings, BodyProxies& proxies, PhysicsWorld* physics,
                   std::vector<Collider*>& found) {
    s.SizeScratch();
    ResolveEnds(s, blueprint, ends, settings.seconds, proxies);

    // Stretched beyond what a jolt explains: the stretch is granted, then taken in evenly
    // over the substeps.
    const RopeSurvey survey = s.surveyed && s.survey.seconds == settings.seconds
                                  ? s.survey
                                  : SurveyRope(s, settings.seconds);
    s.surveyed = false;
    const float rest = s.RestLength(), now = survey.length;
    const float most = blueprint.maxLengthSpeed * settings.seconds;
    const float expected = rest + s.extraLength;
    const float stretch = expected > 0.0f ? now / expected - 1.0f : 0.0f;
    s.restNow = rest;
    if (now > expected * (1.0f + kGive)) s.extraLength = now - rest;
    s.extraAtStart = s.extraLength;
    s.extraLength = std::max(s.extraLength - most, 0.0f);

    // The change of length is spread evenly over the step, no faster than the blueprint
    // allows, so that the rope never takes in a whole frame's change at once.
    const float target = std::clamp(s.targetLength, blueprint.minLength, blueprint.maxLength);
    const float delta = std::clamp(target - rest, -most, most);

    GatherShapes(s, blueprint, settings.seconds, proxies, physics, found, survey);
    s.substeps = ChooseSubsteps(s, blueprint, settings, proxies, stretch, survey.fastestSq, delta);
    const int all = std::max(settings.substeps, 1);
    s.every = all / std::clamp(s.substeps, 1, all);
    s.finite = true;
    s.lengthPerSubstep = std::abs(delta) > 1e-7f ? delta / static_cast<float>(s.substeps) : 0.0f;
}

void RopeSubstep(RopeState& s, const RopeBlueprint& blueprint, const StepSettings& settings, int k,
                 BodyProxies& proxies) {
    const int substeps = std::max(s.substeps, 1);
    const float h = settings.seconds / static_cast<float>(substeps);
    if (s.lengthPerSubstep != 0.0f) {
        ChangeRestLength(s, s.lengthPerSubstep, blueprint.Spacing(), 1.0f / blueprint.particleMass);
        s.SizeScratch();
        s.restNow = s.RestLength();
    }
    const int n = s.Count();
    if (n < 2) return;

    // Predict: particles fall and slow down; the ends go where their attachments are now.
    PredictParticles(s, settings.gravity * h, std::exp(-blueprint.damping * h), h);
    const float along = static_cast<float>(k + 1) / static_cast<float>(substeps);
    s.extraNow = s.extraAtStart + (s.extraLength - s.extraAtStart) * along;
    for (int e = 0; e < 2; ++e) {
        RopeEnd& end = s.ends[e];
        glm::vec3& x = s.position[e == 0 ? 0 : n - 1];
        if (end.mode == EndMode::Follow)
            x = end.from + (end.to - end.from) * along;
        else if (end.mode == EndMode::Body) {
            end.offset = end.lag + (end.lagLeft - end.lag) * along;
            x = proxies[end.proxy].PointNow(end.pointAtEnd) + end.offset;
        }
    }
    for (RopeShape& shape : s.shapes) FollowProxy(shape, proxies);

    // One pass, and another while the error it met was too large for one linearised pass
    // to have mended (a fast end, an end that jumped).
    const float compliance = blueprint.stretchCompliance / (h * h);
    for (int pass = 0; pass < kChainPasses; ++pass)
        if (!SolveChain(s, proxies, compliance, h)) break;
    FindContacts(s, blueprint.radius);
    // A fold caught on a thin bar while the rope's legs fly on is held back by its contacts
    // alone; the chain, solved before them, no longer holds, and the next substep's solve
    // would drag the fold through the bar. So while the contacts push hard, the chain is
    // solved again with the fold held where they put it, and they are resolved again: a
    // rope at rest on something takes one round, and a few long substeps keep a rope slung
    // onto a bar at the game's speeds on it.
    const float settled = kContactsSettled * blueprint.Spacing();
    for (int round = 0; round <= kContactRounds; ++round) {
        if (round > 0) SolveChain(s, proxies, compliance, h);
        // A few passes: where two segments meet round a thin shape their contacts push the
        // shared node opposite ways, and one pass leaves the second one's push on top.
        // A pass that pushed nothing leaves the rope as it found it, and so would the next.
        float deepest = 0.0f;
        for (int pass = 0; pass < kContactPasses; ++pass) {
            const float pushed =
                ResolveContacts(s, proxies, blueprint.radius, blueprint.friction, h);
            deepest = std::max(deepest, pushed);
            if (pushed <= 0.0f) break;
        }
        if (deepest <= settled) break;
    }

    // Velocities from the moves; the step's last substep also surveys the rope for the next
    // step and checks that its numbers still hold, in the same pass.
    const float perSecond = 1.0f / h;
    if (k + 1 < substeps)
        MoveVelocities(s, perSecond);
    else
        s.finite = MoveVelocitiesAndSurvey(s, perSecond, settings.seconds);
}

bool RopeIsFinite(const RopeState& s) {
    return s.finite;
}

}  // namespace engine::detail
