#pragma once
// The physics of one engine World. Create one after the world (and its frame loop), and
// Install it so that it steps in the loop's Physics stage and hands out contact and
// trigger notices in the Contacts stage. Bodies, colliders and joints join it when they
// are enabled on an active object and leave it when they are switched off or destroyed.
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "physics/physics_settings.h"
#include "physics/physics_types.h"
#include "physics/raycast_hit.h"

namespace engine {

class Collider;
class FrameLoop;
class PointerRouter;
class World;
struct PointerState;

namespace detail {
class PhysicsScene;
}

class PhysicsWorld {
  public:
    explicit PhysicsWorld(World& world, const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world of the current engine World, or null when it has none.
    static PhysicsWorld* Current();
    /// The physics world of `world`, or null.
    static PhysicsWorld* For(const World& world);

    /// Steps in `loop`'s Physics stage, delivers notices in its Contacts stage, and routes
    /// the pointer in its Input stage once a pointer ray source is set. Uninstall (or
    /// destroy this) before the loop goes.
    void Install(FrameLoop& loop);
    void Uninstall();

    /// One step of `seconds` (the loop passes the fixed step): applies what the game
    /// changed, moves the bodies, and writes the dynamic ones back to their nodes.
    void Step(float seconds);
    /// Begin, stay and end notices of the last step, to the behaviours of both objects.
    void DeliverContacts();

    World& GetWorld() const { return _world; }
    const PhysicsSettings& Settings() const { return _settings; }
    /// Gravity in m/s², for every body that uses it.
    void SetGravity(const glm::vec3& gravity);
    /// Whether layers `a` and `b` meet (touch, and see each other in contact notices).
    bool LayersMeet(int a, int b) const { return _settings.layers.Meets(a, b); }
    void SetLayersMeet(int a, int b, bool meet);
    void SetQueriesHitTriggers(bool hit) { _settings.queriesHitTriggers = hit; }
    /// Where the simulation works; see AwakeRegion.
    void SetAwakeRegion(const AwakeRegion& region);

    // Queries. Directions need not be unit length; a zero direction finds nothing. They
    // see colliders as of the last step, plus those added or changed since.
    /// The nearest collider along a ray.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = kUnlimitedDistance, LayerMask layers = Layers::kAll,
                 TriggerQuery triggers = TriggerQuery::UseSetting);
    /// The first collider that a sphere of `radius` units meets when swept along a ray. A
    /// sphere that starts inside a collider hits it at distance 0, at the origin, with the
    /// normal against the cast.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                    RaycastHit& hit, float maxDistance = kUnlimitedDistance,
                    LayerMask layers = Layers::kAll,
                    TriggerQuery triggers = TriggerQuery::UseSetting);
    /// Appends the colliders that overlap a sphere to `out` (each once) and answers how
    /// many were appended. The pointers are valid until the end of the frame.
    int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                      LayerMask layers = Layers::kAll,
                      TriggerQuery triggers = TriggerQuery::UseSetting);

    /// Appends the colliders whose bounds may meet the box from `min` to `max` (world, m)
    /// to `out` and answers how many were appended: a cheap, rough test of the bounds
    /// alone, for solvers that test the shapes themselves (the rope package). The pointers
    /// are valid until the end of the frame. See physics_overlap_box.cpp.
    int OverlapBoxBounds(const glm::vec3& min, const glm::vec3& max, std::vector<Collider*>& out,
                         LayerMask layers = Layers::kAll,
                         TriggerQuery triggers = TriggerQuery::UseSetting);

    /// Where the pointer's ray comes from: the camera module answers the world ray through
    /// a screen point (false: no camera). Without a source no pointer notices are sent.
    using PointerRaySource =
        std::function<bool(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction)>;
    void SetPointerRaySource(PointerRaySource source) { _pointerRay = std::move(source); }
    PointerRouter& Pointer() { return *_pointer; }

    /// The Bullet side; for this module's own files.
    detail::PhysicsScene& Scene() { return *_scene; }

  private:
    void RoutePointer();

    World& _world;
    PhysicsSettings _settings;
    std::unique_ptr<detail::PhysicsScene> _scene;
    std::unique_ptr<PointerRouter> _pointer;
    PointerRaySource _pointerRay;
    FrameLoop* _loop = nullptr;
    std::vector<int> _systems;
};

/// Shorthands on the current world's physics; without one they log an error and find
/// nothing.
namespace Physics {
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
             float maxDistance = kUnlimitedDistance, LayerMask layers = Layers::kAll,
             TriggerQuery triggers = TriggerQuery::UseSetting);
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                float maxDistance = kUnlimitedDistance, LayerMask layers = Layers::kAll,
                TriggerQuery triggers = TriggerQuery::UseSetting);
int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                  LayerMask layers = Layers::kAll,
                  TriggerQuery triggers = TriggerQuery::UseSetting);
}  // namespace Physics

/// Makes the physics component types known by name, for scene files.
void RegisterPhysicsTypes();

}  // namespace engine
