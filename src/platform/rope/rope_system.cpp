/*
 * Steps the ropes of a world together over one shared set of body proxies. A step first lays out
 * the ropes not built yet and begins each one, then runs the common substeps, moving the proxies
 * on before the ropes that take them, and last applies the proxies and marks broken ropes for a
 * new layout. Systems join a common list when constructed and leave it when destroyed; lookups by
 * world search that list.
 */
#include "rope/rope_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "base/log.h"
#include "loop/frame_loop.h"
#include "loop/time.h"
#include "physics/physics_world.h"
#include "rope/body_proxy.h"
#include "rope/rope_actor.h"
#include "rope/rope_body.h"
#include "rope/rope_collider.h"
#include "rope/rope_cursor.h"
#include "rope/rope_layout.h"
#include "rope/rope_step.h"
#include "scene/world.h"

namespace engine {
namespace {

// Every live rope system; tests may build several worlds, one after another.
std::vector<RopeSystem*>& Live() {
    static std::vector<RopeSystem*> live;
    return live;
}

RopeCollider* EndOf(const Handle<RopeCollider>& handle) {
    RopeCollider* c = handle.Get();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

}  // namespace

RopeSystem::RopeSystem(World& world, const RopeSystemSettings& settings)
    : _world(world), _settings(settings), _proxies(std::make_unique<detail::BodyProxies>()) {
    if (_settings.substeps < 1) {
        Log::Error("RopeSystem: at least one substep is needed; " +
                   std::to_string(RopeSystemSettings().substeps) + " are used");
        _settings.substeps = RopeSystemSettings().substeps;
    }
    // Looked up before this system joins the list, or it would find itself.
    if (For(world))
        Log::Error("RopeSystem: this world has a rope system already; the newer one is used");
    Live().push_back(this);
    // Ropes switched on before this system existed join it now.
    for (RopeActor* rope : world.FindObjectsOfType<RopeActor>())
        if (rope->IsAwake() && rope->IsActiveAndEnabled()) Add(*rope);
}

RopeSystem::~RopeSystem() {
    // The loop's callback holds this pointer, so it has to go before the object does.
    Uninstall();
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

RopeSystem* RopeSystem::For(const World& world) {
    // Searched from the back, so the system made last for a world wins; once it is destroyed, an
    // older one is found again.
    const auto& live = Live();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (&(*it)->_world == &world) return *it;
    return nullptr;
}

RopeSystem* RopeSystem::Current() {
    World* world = World::CurrentOrNull();
    return world ? For(*world) : nullptr;
}

void RopeSystem::Install(FrameLoop& loop) {
    Uninstall();
    _loop = &loop;
    _systemId = loop.AddSystem(FrameStage::Rope, [this] { Step(Time::FixedDeltaTime()); });
}

void RopeSystem::Uninstall() {
    // A loop that is already gone took its systems with it.
    if (_loop && FrameLoop::Current() == _loop) _loop->RemoveSystem(_systemId);
    _loop = nullptr;
}

void RopeSystem::SetSubsteps(int substeps) {
    if (substeps < 1) {
        Log::Error("RopeSystem.SetSubsteps: at least one substep is needed, not " +
                   std::to_string(substeps));
        return;
    }
    _settings.substeps = substeps;
}

void RopeSystem::Add(RopeActor& rope) {
    // A rope listed twice would be stepped twice. The list holds bare pointers, so a rope must be
    // removed before it is destroyed.
    if (std::find(_ropes.begin(), _ropes.end(), &rope) == _ropes.end()) _ropes.push_back(&rope);
}

void RopeSystem::Remove(RopeActor& rope) {
    _ropes.erase(std::remove(_ropes.begin(), _ropes.end(), &rope), _ropes.end());
}

void RopeSystem::Step(float seconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Error("RopeSystem.Step: a step must last a positive, finite time");
        return;
    }
    PhysicsWorld* physics = PhysicsWorld::For(_world);
    detail::StepSettings step;
    step.seconds = seconds;
    step.substeps = _settings.substeps;
    step.gravity = physics ? physics->Settings().gravity : _settings.gravity;

    // Ends and shapes keep indices into the proxies, looked up anew in BeginRopeStep, so the
    // clearing comes before the first rope begins and not between ropes.
    _proxies->Clear();
    for (RopeActor* rope : _ropes) {
        RopeCollider* ends[2] = {EndOf(rope->_firstEnd), EndOf(rope->_secondEnd)};
        if (!rope->_state.built) {
            const float g = glm::length(step.gravity);
            const glm::vec3 down = g > 1e-6f ? step.gravity / g : glm::vec3(0, -1, 0);
            // Laid out between the ends; a loose end hangs from the other one, and a rope
            // with no end attached lies along its node's right axis.
            const float length = std::clamp(
                rope->_lengthAsked ? rope->_state.targetLength : rope->_blueprint.restLength,
                rope->_blueprint.minLength, rope->_blueprint.maxLength);
            const Node& node = rope->GetNode();
            // With only the first end attached, at (0, 5, 0), gravity straight down and a length
            // of 2, second becomes (0, 3, 0). With only the second attached, the node's position
            // taken here is replaced below.
            glm::vec3 first = ends[0] ? ends[0]->GetNode().Position() : node.Position();
            glm::vec3 second = ends[1] ? ends[1]->GetNode().Position() : first;
            if (!ends[1]) second = first + (ends[0] ? down : node.Right()) * length;
            if (!ends[0] && ends[1]) first = second + down * length;
            detail::BuildRope(rope->_state, rope->_blueprint, first, second, length,
                              rope->_lengthSource, down);
            // A later layout then takes the target length instead of the blueprint's rest length.
            rope->_lengthAsked = true;
        }
        detail::BeginRopeStep(rope->_state, rope->_blueprint, ends, step, *_proxies, physics,
                              _found);
    }
    // The bodies' proxies move on through the system's substeps, in one go over those that
    // no rope takes.
    const float h = seconds / static_cast<float>(step.substeps);
    // Substeps the proxies still lag behind. With 4 substeps and one rope taking every second one,
    // k = 0 leaves 1, and k = 1 makes it 2 and moves the proxies by 2h at once. Further ropes in
    // the same substep find 0 and do not move them again.
    int ahead = 0;
    for (int k = 0; k < step.substeps; ++k) {
        ++ahead;
        for (RopeActor* rope : _ropes) {
            int own = 0;
            if (!detail::TakesSubstep(rope->_state, k, own)) continue;
            if (ahead > 0) _proxies->Predict(h * static_cast<float>(ahead));
            ahead = 0;
            detail::RopeSubstep(rope->_state, rope->_blueprint, step, own, *_proxies);
        }
    }
    // A rope's count of substeps divides the system's, so each rope takes the last one; something
    // is left here only when there are no ropes.
    if (ahead > 0) _proxies->Predict(h * static_cast<float>(ahead));
    _proxies->Apply();
    for (RopeActor* rope : _ropes) {
        if (detail::RopeIsFinite(rope->_state)) continue;
        Log::Error("RopeSystem: a rope's particles left the finite numbers; it is laid out afresh",
                   rope->GetGameObject().Path());
        // The new layout is made at the start of the next step; until then Polylines leaves the
        // rope out.
        rope->_state.built = false;
    }
}

void RopeSystem::Polylines(std::vector<RopeRenderData>& out) const {
    for (const RopeActor* rope : _ropes) {
        if (!rope->_state.built || rope->_state.Count() < 2) continue;
        RopeRenderData d;
        d.points = rope->Positions();
        d.radius = rope->_blueprint.radius;
        d.colour = rope->Colour();
        out.push_back(d);
    }
}

namespace Ropes {
// Empty when there is no current world or it has no rope system.
std::vector<RopeRenderData> Polylines() {
    std::vector<RopeRenderData> out;
    if (const RopeSystem* system = RopeSystem::Current()) system->Polylines(out);
    return out;
}
}  // namespace Ropes

void RegisterRopeTypes() {
    RopeActor::StaticType();
    RopeCollider::StaticType();
    RopeBody::StaticType();
    RopeCursor::StaticType();
}

}  // namespace engine
