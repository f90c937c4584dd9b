/*
 * Sets up small physics scenes on a headless host and logs the contacts they give rise to. The
 * constructor settles which physics world is used, the builders then stack up from an object to
 * its collider and body, and stepping the host sends collision notices to any recorder attached.
 * Tests read the log afterwards or hook in while a contact is being reported.
 */
#include "physics_fixture.h"

namespace physics_test {

const engine::TypeInfo& Recorder::StaticType() {
    return engine::DefineType<Recorder>("TestPhysicsRecorder");
}

int Recorder::Count(const std::string& kind) const {
    int n = 0;
    for (const Notice& x : notices) n += x.kind == kind;
    return n;
}

// Names are stored as strings, so a notice stays readable after its objects are gone.
void Recorder::Note(const char* kind, const engine::Collision& c) {
    notices.push_back({kind, c.thisCollider->GetGameObject().Name(), c.gameObject->Name(),
                       static_cast<int>(c.contacts.size())});
    // The string is built because comparing two char pointers would compare addresses; an empty
    // callback is skipped, as calling one throws.
    if (std::string(kind) == "enter" && onEnter) onEnter(c);
    if (std::string(kind) == "stay" && onStay) onStay(c);
}

void Recorder::NoteTrigger(const char* kind, engine::Collider& c) {
    // Here self is the recorder's own object, since a trigger notice brings only the other
    // collider.
    notices.push_back({kind, GetGameObject().Name(), c.GetGameObject().Name(), 0});
}

PhysicsTest::PhysicsTest() {
    engine::RegisterPhysicsTypes();
    physics = engine::PhysicsWorld::For(host.GetWorld());
    if (!physics) {
        _ownPhysics = std::make_unique<engine::PhysicsWorld>(host.GetWorld());
        _ownPhysics->Install(host.Loop());
        physics = _ownPhysics.get();
    }
}

PhysicsTest::~PhysicsTest() {
    _ownPhysics.reset();
}

engine::GameObject* PhysicsTest::Object(const std::string& name, const glm::vec3& position,
                                        engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create(name);
    if (parent) o->GetNode().SetParent(&parent->GetNode(), false);
    o->GetNode().SetPosition(position);
    return o;
}

engine::BoxCollider* PhysicsTest::Box(engine::GameObject* o, const glm::vec3& size) {
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    return c;
}

engine::SphereCollider* PhysicsTest::Sphere(engine::GameObject* o, float radius) {
    auto* c = o->AddComponent<engine::SphereCollider>();
    c->SetRadius(radius);
    return c;
}

engine::CapsuleCollider* PhysicsTest::Capsule(engine::GameObject* o, float radius, float height) {
    auto* c = o->AddComponent<engine::CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    return c;
}

engine::RigidBody* PhysicsTest::Body(engine::GameObject* o, bool kinematic, bool gravity) {
    auto* b = o->AddComponent<engine::RigidBody>();
    b->SetKinematic(kinematic);
    b->SetUseGravity(gravity);
    return b;
}

engine::GameObject* PhysicsTest::Ground(float size) {
    engine::GameObject* g = Object("Ground", {0, -0.5f, 0});
    // Centred at -0.5 and 1 high, the box spans y from -1 to 0.
    Box(g, {size, 1.0f, size});
    return g;
}

}  // namespace physics_test
