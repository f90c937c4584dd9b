/*
 * Ties one engine world to its Bullet scene and to the frame loop. A live list lets a world be
 * matched to its physics, and the free query functions go through that lookup to the current
 * world. Once installed, the loop calls back in three stages: the pointer is routed, the scene is
 * stepped, then contacts are gathered and delivered. Settings live here, and a change to gravity
 * or the layer table is stored before the scene is told of it.
 */
#include "physics/physics_world.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "base/log.h"
#include "input/pointer.h"
#include "loop/frame_loop.h"
#include "loop/time.h"
#include "physics/collider.h"
#include "physics/joint.h"
#include "physics/physics_scene.h"
#include "physics/pointer_router.h"
#include "physics/rigid_body.h"
#include "scene/world.h"

namespace engine {
namespace {
// Every live physics world; tests may build several engine worlds, one after another.
std::vector<PhysicsWorld*>& Live() {
    static std::vector<PhysicsWorld*> live;
    return live;
}
}  // namespace

PhysicsWorld::PhysicsWorld(World& world, const PhysicsSettings& settings)
    : _world(world), _settings(settings) {
    if (For(world))
        Log::Error("PhysicsWorld: this world has a physics world already; the newer one is used");
    _scene = std::make_unique<detail::PhysicsScene>(world, _settings);
    _pointer = std::make_unique<PointerRouter>(*this);
    // Registered only now, so the For check above could find nothing but an earlier physics world.
    Live().push_back(this);
    // What was switched on before this physics world existed joins it now.
    for (RigidBody* b : world.FindObjectsOfType<RigidBody>())
        if (b->IsAwake() && b->IsActiveAndEnabled()) _scene->AddBody(*b);
    for (Collider* c : world.FindObjectsOfType<Collider>())
        if (c->IsAwake() && c->IsActiveAndEnabled()) _scene->AddCollider(*c);
    for (Joint* j : world.FindObjectsOfType<Joint>())
        if (j->IsAwake() && j->IsActiveAndEnabled()) _scene->AddJoint(*j);
}

PhysicsWorld::~PhysicsWorld() {
    // The loop's callbacks capture this object, so they are removed while the scene they use still
    // exists.
    Uninstall();
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    _scene.reset();
}

PhysicsWorld* PhysicsWorld::For(const World& world) {
    // Walked from the back, so with two entries for one world the later one wins.
    const auto& live = Live();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (&(*it)->_world == &world) return *it;
    return nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    World* world = World::CurrentOrNull();
    return world ? For(*world) : nullptr;
}

void PhysicsWorld::SetAwakeRegion(const AwakeRegion& region) {
    AwakeRegion r = region;
    // An infinite radius passes through, and SyncBodies then treats no body as outside.
    r.radius = r.radius >= 0.0f ? r.radius : 0.0f;  // NaN and below 0: nothing is awake
    const float l = glm::length(r.forward);
    // Unit length matters because SyncBodies compares the dot product with a body's reach in
    // metres: (0, 0, 4) becomes (0, 0, 1), or depths would count fourfold. A near-zero or NaN
    // length falls back to +Z.
    r.forward = l > 1e-6f ? r.forward / l : glm::vec3(0.0f, 0.0f, 1.0f);
    _scene->SetAwakeRegion(r);
}

void PhysicsWorld::Install(FrameLoop& loop) {
    // Installing twice would otherwise step the scene twice a frame.
    Uninstall();
    _loop = &loop;
    _systems.push_back(loop.AddSystem(FrameStage::Input, [this] { RoutePointer(); }));
    _systems.push_back(
        loop.AddSystem(FrameStage::Physics, [this] { Step(Time::FixedDeltaTime()); }));
    _systems.push_back(loop.AddSystem(FrameStage::Contacts, [this] { DeliverContacts(); }));
}

void PhysicsWorld::Uninstall() {
    // A loop that is already gone took its systems with it.
    if (_loop && FrameLoop::Current() == _loop)
        for (int id : _systems) _loop->RemoveSystem(id);
    _loop = nullptr;
    _systems.clear();
}

void PhysicsWorld::Step(float seconds) {
    _scene->Step(seconds);
}

void PhysicsWorld::DeliverContacts() {
    // Completes the contact set that Step began and kinematic sweeps added to, so it must come
    // before Deliver.
    _scene->GatherContacts();
    _scene->Contacts().Deliver(_world);
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _settings.gravity = gravity;
    _scene->GravityChanged();
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("PhysicsWorld.SetLayersMeet: layers must lie in 0..31");
        return;
    }
    // An unchanged pair returns early, sparing a refilter of everything.
    if (_settings.layers.Meets(a, b) == meet) return;
    _settings.layers.Set(a, b, meet);
    _scene->RefilterAll();
}

void PhysicsWorld::RoutePointer() {
    if (!_pointerRay) return;
    const PointerState& state = Pointer::State();
    if (!state.pressed && !state.held && !state.released) return;
    glm::vec3 origin(0.0f), direction(0.0f);
    // The ray source is asked only on a press; while held or released, Deliver gets hasRay false
    // and zero vectors.
    const bool hasRay = state.pressed && _pointerRay(state.position, origin, direction);
    _pointer->Deliver(state, hasRay, origin, direction);
}

namespace Physics {
namespace {
PhysicsWorld* Need(const char* what) {
    PhysicsWorld* p = PhysicsWorld::Current();
    if (!p) Log::Error(std::string(what) + ": the current world has no physics world");
    return p;
}
}  // namespace

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
             float maxDistance, LayerMask layers, TriggerQuery triggers) {
    PhysicsWorld* p = Need("Physics.Raycast");
    // Without a physics world the call stops here, leaving hit untouched.
    return p && p->Raycast(origin, direction, hit, maxDistance, layers, triggers);
}

bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                float maxDistance, LayerMask layers, TriggerQuery triggers) {
    PhysicsWorld* p = Need("Physics.SphereCast");
    return p && p->SphereCast(origin, radius, direction, hit, maxDistance, layers, triggers);
}

int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                  LayerMask layers, TriggerQuery triggers) {
    PhysicsWorld* p = Need("Physics.OverlapSphere");
    return p ? p->OverlapSphere(center, radius, out, layers, triggers) : 0;
}
}  // namespace Physics

}  // namespace engine
