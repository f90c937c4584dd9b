// A whole headless frame of a level as the bot plays it (input, physics, ropes, the game's
// behaviours, animation, tweens, sound), beside a bare Bullet world that steps the same
// bodies and joints from the same moment: the game's cost over the physics engine's is the
// ratio of the two. Measured around the busiest moment (the most moving bodies) of level 1
// and of the first generated level: 120 frames from a second before it.
//
// The two do not stay alike: the copy has no ropes, and its kinematic bodies stand still,
// so over the 120 frames its bodies may settle and sleep where the game's are held and
// pulled. `physics_ms` is the game's own physics stage in the same frames (its Bullet step
// with what it hands over before and after), to tell that apart from the rest.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "base/log.h"
#include "level_play.h"
#include "physics/physics_scene.h"
#include "physics/physics_world.h"

namespace {

constexpr int kFrames = 120;
constexpr int kBefore = 60;

btDiscreteDynamicsWorld& BulletOf(heartstring::HeadlessHost&) {
    return engine::PhysicsWorld::Current()->Scene().Bullet();
}

/// Moving bodies in the current world's Bullet world.
double MovingBodies() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics) return 0.0;
    const btCollisionObjectArray& objects = physics->Scene().Bullet().getCollisionObjectArray();
    int moving = 0;
    for (int i = 0; i < objects.size(); ++i) {
        const btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (body && !body->isStaticOrKinematicObject() && body->isActive()) ++moving;
    }
    return moving;
}

/// The same bodies, shapes (shared), joints, filter and solver settings in a world of its
/// own, at the same pose and speed.
class BareWorld {
  public:
    explicit BareWorld(btDiscreteDynamicsWorld& game)
        : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_solver, &_config) {
        _world.setGravity(game.getGravity());
        _world.getSolverInfo() = game.getSolverInfo();
        _world.setForceUpdateAllAabbs(false);
        auto* cache = static_cast<btHashedOverlappingPairCache*>(game.getPairCache());
        _world.getPairCache()->setOverlapFilterCallback(cache->getOverlapFilterCallback());
        std::map<const btCollisionObject*, btRigidBody*> bodies;
        const btCollisionObjectArray& objects = game.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : 1;
            const int mask = proxy ? proxy->m_collisionFilterMask : -1;
            if (const btRigidBody* b = btRigidBody::upcast(o)) {
                const btScalar mass = b->getInvMass() > 0 ? 1 / b->getInvMass() : 0;
                const btVector3 d = b->getInvInertiaDiagLocal();
                const btVector3 inertia(d.x() > 0 ? 1 / d.x() : 0, d.y() > 0 ? 1 / d.y() : 0,
                                        d.z() > 0 ? 1 / d.z() : 0);
                btRigidBody::btRigidBodyConstructionInfo info(
                    mass, nullptr, const_cast<btCollisionShape*>(b->getCollisionShape()), inertia);
                auto copy = std::make_unique<btRigidBody>(info);
                copy->setCollisionFlags(b->getCollisionFlags());
                copy->setWorldTransform(b->getWorldTransform());
                copy->setInterpolationWorldTransform(b->getWorldTransform());
                copy->setLinearVelocity(b->getLinearVelocity());
                copy->setAngularVelocity(b->getAngularVelocity());
                copy->setDamping(b->getLinearDamping(), b->getAngularDamping());
                copy->setSleepingThresholds(b->getLinearSleepingThreshold(),
                                            b->getAngularSleepingThreshold());
                copy->setFlags(b->getFlags());
                copy->setUserPointer(b->getUserPointer());
                _world.addRigidBody(copy.get(), group, mask);
                copy->setGravity(b->getGravity());
                copy->forceActivationState(b->getActivationState());
                copy->setDeactivationTime(b->getDeactivationTime());
                bodies[o] = copy.get();
                _bodies.push_back(std::move(copy));
            } else {
                auto copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
                copy->setCollisionFlags(o->getCollisionFlags());
                copy->setWorldTransform(o->getWorldTransform());
                copy->setUserPointer(o->getUserPointer());
                _world.addCollisionObject(copy.get(), group, mask);
                copy->forceActivationState(o->getActivationState());
                _objects.push_back(std::move(copy));
            }
        }
        for (int i = 0; i < game.getNumConstraints(); ++i) {
            btTypedConstraint* c = game.getConstraint(i);
            btRigidBody& a = *bodies[&c->getRigidBodyA()];
            const auto found = bodies.find(&c->getRigidBodyB());
            btRigidBody& b =
                found != bodies.end() ? *found->second : btTypedConstraint::getFixedBody();
            std::unique_ptr<btTypedConstraint> copy;
            if (c->getConstraintType() == CONETWIST_CONSTRAINT_TYPE) {
                auto* cone = static_cast<btConeTwistConstraint*>(c);
                auto k = std::make_unique<btConeTwistConstraint>(a, b, cone->getAFrame(),
                                                                 cone->getBFrame());
                k->setLimit(cone->getSwingSpan1(), cone->getSwingSpan2(), cone->getTwistSpan());
                copy = std::move(k);
            } else if (c->getConstraintType() == HINGE_CONSTRAINT_TYPE) {
                auto* hinge = static_cast<btHingeConstraint*>(c);
                auto k = std::make_unique<btHingeConstraint>(a, b, hinge->getAFrame(),
                                                             hinge->getBFrame(), false);
                k->setLimit(hinge->getLowerLimit(), hinge->getUpperLimit());
                copy = std::move(k);
            } else {
                continue;
            }
            copy->setOverrideNumSolverIterations(c->getOverrideNumSolverIterations());
            _world.addConstraint(copy.get(), found != bodies.end());
            _constraints.push_back(std::move(copy));
        }
    }
    ~BareWorld() {
        for (auto& c : _constraints) _world.removeConstraint(c.get());
        for (auto& b : _bodies) _world.removeRigidBody(b.get());
        for (auto& o : _objects) _world.removeCollisionObject(o.get());
    }
    void Step(float seconds) { _world.stepSimulation(seconds, 0); }

  private:
    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<std::unique_ptr<btTypedConstraint>> _constraints;
};

void LevelFrame(benchmark::State& state) {
    engine::Log::SetStderrLevel(engine::LogLevel::Exception);  // the bot's account of its shots
    int level = static_cast<int>(state.range(0));
    if (level == 0) level = bench::FirstGeneratedLevel();
    static std::map<int, int> busiest;
    if (!busiest.count(level))
        busiest[level] = bench::BusiestFrame(level, bench::kLevelFrames, MovingBodies);
    const int frame = busiest[level];
    auto host = frame >= 0 ? bench::StartLevel(level) : nullptr;
    if (!host) {
        state.SkipWithError("the level does not load");
        return;
    }
    host->Step(std::max(frame - kBefore, 0));
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0.0, bulletSeconds = 0.0, physicsMs = 0.0;
    int fixedSteps = 0;
    for (auto _ : state) {
        {
            BareWorld bare(BulletOf(*host));
            // Its first step finds every overlapping pair and makes its contact points from
            // nothing, which the game's world has from its earlier steps: it is left out.
            bare.Step(1.0f / 60.0f);
            const auto start = Clock::now();
            for (int i = 0; i < kFrames; ++i) bare.Step(1.0f / 60.0f);
            bulletSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        // The host's stage clocks add up until a frame is closed: closed before and after.
        host->Stats().EndFrame(0.0f, 0.0f);
        const auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            host->Step();
            fixedSteps += host->Loop().LastFixedSteps();
        }
        gameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        host->Stats().EndFrame(0.0f, 0.0f);
        physicsMs = host->Stats().LastPhysicsMilliseconds();
        state.SetIterationTime(gameSeconds / kFrames);
    }
    // The game steps its physics once a frame, as the copy does (no slow motion here).
    if (fixedSteps != kFrames * static_cast<int>(state.iterations()))
        state.SkipWithError("the game did not step its physics once a frame");
    state.counters["frame"] = frame;
    state.counters["moving"] = MovingBodies();
    state.counters["game_ms"] = gameSeconds / kFrames * 1e3;
    state.counters["bullet_ms"] = bulletSeconds / kFrames * 1e3;
    state.counters["physics_ms"] = physicsMs / kFrames;
    state.counters["ratio"] = bulletSeconds > 0 ? gameSeconds / bulletSeconds : 0.0;
}
// Level 0: the first generated level. Each repetition plays the level afresh.
BENCHMARK(LevelFrame)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
