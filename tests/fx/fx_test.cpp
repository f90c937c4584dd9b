/*
 * Runs particle effects on a headless host and checks counts, positions and velocities after a
 * chosen number of frames. Play emits the burst at once; Step then moves, ages and emits at sixty
 * frames a second. Where a count depends on time, the steps end a frame or more to one side of the
 * exact moment, so that rounding cannot decide the result. The current FxSystem and the random
 * seed are shared, and the tests that depend on the seed set it themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/headless_host.h"
#include "base/log.h"
#include "base/random.h"
#include "fx/fx_system.h"
#include "fx/fx_types.h"
#include "fx/particle_effect.h"
#include "scene/node.h"
#include "scene/world.h"

namespace engine {
namespace {

class FxTest : public ::testing::Test {
  protected:
    // Installs a system when none is current; otherwise _fx stays empty and the existing one is
    // used.
    FxTest() {
        if (!FxSystem::Current()) _fx = FxSystem::Install(host.Loop());
    }

    /// An effect at `position` whose particles live long enough to watch.
    ParticleEffect* MakeEffect(ParticleSettings s, glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* o = GameObject::Create("Effect");
        o->GetNode().SetPosition(position);
        auto* e = o->AddComponent<ParticleEffect>();
        e->SetSettings(s);
        return e;
    }

    // The particles have no speed of their own and outlive the frames a test runs, so counts
    // change through emission.
    static ParticleSettings Still(int burst) {
        ParticleSettings s;
        s.burstCount = burst;
        s.speed = 0.0f;
        s.lifetime = 10.0f;
        return s;
    }

    // Declared before _fx so that it is destroyed after it, since the fx system is installed in
    // this host's loop.
    heartstring::HeadlessHost host;
    std::unique_ptr<FxSystem> _fx;
};

TEST_F(FxTest, ABurstLeavesTheNodeAtOnceAndDiesAfterItsLifetime) {
    ParticleSettings s;
    s.burstCount = 12;
    s.lifetime = 0.5f;
    s.speed = 3.0f;
    s.duration = 0.5f;
    ParticleEffect* e = MakeEffect(s, {1, 2, 3});
    EXPECT_EQ(e->AliveCount(), 0);
    e->Play();
    ASSERT_EQ(e->AliveCount(), 12);
    EXPECT_TRUE(e->IsPlaying());
    for (const Particle& p : e->Particles()) {
        EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.size, s.startSize);
    }
    // 29 frames are 0.483 s, inside the half-second life; two more make 0.517 s, past it.
    host.Step(29);
    EXPECT_EQ(e->AliveCount(), 12);
    host.Step(2);
    EXPECT_EQ(e->AliveCount(), 0);
    EXPECT_FALSE(e->IsPlaying());  // the half-second cycle is over too
}

TEST_F(FxTest, ParticlesFallWithGravityAndLeaveAlongTheNodesUp) {
    ParticleSettings s = Still(1);
    s.gravity = 1.0f;
    ParticleEffect* falling = MakeEffect(s);
    falling->Play();
    host.Step(60);
    // Velocity first, then position, each frame: y = -9.81 dt^2 (1 + 2 + ... + 60).
    const Particle& p = falling->Particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // The sum is 60 * 61 / 2 = 1830, which gives -4.987, where the continuous formula would give
    // -4.905.
    EXPECT_NEAR(p.position.y, -9.81f * 1830.0f / 3600.0f, 1e-3f);

    // A narrow cone leaves along the node's +y, here turned to -x; particles stay in the
    // world when the node moves on.
    ParticleSettings jet = Still(3);
    jet.speed = 2.0f;
    jet.spread = 0.0f;
    ParticleEffect* e = MakeEffect(jet, {0, 1, 0});
    e->GetNode().SetEulerAngles({0, 0, 90});
    e->Play();
    // Moved after Play: half a second at speed 2 must take the particles 1 unit from the old
    // place, to (-1, 1, 0).
    e->GetNode().SetPosition({50, 50, 50});
    host.Step(30);
    for (const Particle& q : e->Particles()) {
        EXPECT_NEAR(q.position.x, -1.0f, 1e-3f);
        EXPECT_NEAR(q.position.y, 1.0f, 1e-3f);
        EXPECT_NEAR(q.position.z, 0.0f, 1e-3f);
    }
}

TEST_F(FxTest, StreamsEmitAtTheirRateForTheCycleAndLoopsStartAgain) {
    ParticleSettings stream = Still(0);
    stream.rate = 30.0f;
    stream.duration = 1.0f;
    ParticleEffect* s = MakeEffect(stream);
    s->Play();
    // 31 frames at 30 particles a second earn 15.5, of which 15 whole ones are out.
    host.Step(31);
    EXPECT_EQ(s->AliveCount(), 15);
    host.Step(40);
    EXPECT_EQ(s->AliveCount(), 30);  // nothing after the cycle
    EXPECT_FALSE(s->IsPlaying());

    ParticleSettings loop = Still(5);
    loop.duration = 0.5f;
    loop.loop = true;
    ParticleEffect* l = MakeEffect(loop);
    l->Play();
    // Bursts come at 0, 0.5 and 1 s; the checks fall at 10, 40 and 70 frames, after the first,
    // second and third.
    host.Step(10);
    EXPECT_EQ(l->AliveCount(), 5);
    host.Step(30);  // past 0.5 s
    EXPECT_EQ(l->AliveCount(), 10);
    host.Step(30);  // past 1 s
    EXPECT_EQ(l->AliveCount(), 15);

    // Stop ends emission and keeps the particles; Clear removes them; the cap holds.
    l->Stop();
    // Sixty more frames would have passed two further bursts, and the oldest particles are still
    // far from their 10 s.
    host.Step(60);
    EXPECT_EQ(l->AliveCount(), 15);
    l->Clear();
    EXPECT_EQ(l->AliveCount(), 0);
    ParticleSettings capped = Still(50);
    capped.maxParticles = 20;
    ParticleEffect* c = MakeEffect(capped);
    // Each Play asks for 50, but the cap is on the total alive, so the count stays at 20.
    c->Play();
    c->Play();
    EXPECT_EQ(c->AliveCount(), 20);
}

TEST_F(FxTest, AnEffectWhoseObjectIsOffShowsNothing) {
    ParticleEffect* e = MakeEffect(Still(8));
    e->Play();
    GameObject& o = e->GetGameObject();
    // Turning the object off drops the particles at once, without a Step; disabling the component
    // below does the same.
    o.SetActive(false);
    EXPECT_EQ(e->AliveCount(), 0);
    EXPECT_FALSE(e->IsPlaying());
    e->Play();
    e->Simulate(0.1f);
    EXPECT_EQ(e->AliveCount(), 0);

    o.SetActive(true);
    e->Play();
    EXPECT_EQ(e->AliveCount(), 8);
    e->SetEnabled(false);
    EXPECT_EQ(e->AliveCount(), 0);

    // Playing whenever the object comes on.
    ParticleSettings s = Still(4);
    s.playOnEnable = true;
    ParticleEffect* auto_ = MakeEffect(s);
    // The component was added before SetSettings gave it the flag, so it takes an off and on to
    // play.
    auto_->GetGameObject().SetActive(false);
    auto_->GetGameObject().SetActive(true);
    EXPECT_EQ(auto_->AliveCount(), 4);
}

TEST_F(FxTest, TheSameSeedGivesTheSameParticles) {
    ParticleSettings s;
    s.burstCount = 5;
    s.radius = 1.0f;
    auto run = [&] {
        Random::Seed(42);
        ParticleEffect* e = MakeEffect(s);
        e->Play();
        host.Step(3);
        // Copied out because the particles belong to the effect, which is destroyed before the
        // next run.
        std::vector<Particle> out(e->Particles().begin(), e->Particles().end());
        Destroy(&e->GetGameObject());
        return out;
    };
    const std::vector<Particle> a = run(), b = run();
    ASSERT_EQ(a.size(), 5u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
    }
    // Guards the comparison itself: had the radius not scattered the particles, equal runs would
    // prove little.
    EXPECT_NE(a[0].position, a[1].position);
}

// What is only shown draws from its own sequence: the game's next draw is the same whether
// an effect played or not.
TEST_F(FxTest, PlayingAnEffectLeavesTheSharedSequenceAlone) {
    Random::Seed(7);
    const std::uint32_t expected = Random::Bits();
    Random::Seed(7);
    ParticleSettings s;
    s.burstCount = 20;
    s.radius = 1.0f;
    MakeEffect(s)->Play();
    host.Step(3);
    EXPECT_EQ(Random::Bits(), expected);
}

TEST_F(FxTest, EffectsLoadFromFilesAndBadSettingsAreCorrected) {
    RegisterFxTypes();
    const char* text = R"({"objects": [{"name": "Hearts", "components": [{"type": "ParticleEffect",
        "fields": {"_settings": {"color": [1, 0.2, 0.2, 1], "burstCount": 6, "lifetime": 2,
                                 "playOnEnable": true}}}]}]})";
    const Template* t = host.GetWorld().LoadTemplateFromText("hearts", text);
    ASSERT_NE(t, nullptr);
    // The file's settings are in place when the component is enabled, so playOnEnable gives the
    // burst of 6 without a Play.
    auto* e = Instantiate(*t)->GetComponent<ParticleEffect>();
    EXPECT_EQ(e->Settings().color, glm::vec4(1, 0.2f, 0.2f, 1));
    EXPECT_EQ(e->AliveCount(), 6);

    LogCapture log;
    ParticleSettings bad;
    bad.lifetime = -1.0f;
    bad.burstCount = -3;
    bad.maxParticles = -1;
    e->SetSettings(bad);
    // Three negative values, yet one log line for the whole SetSettings call.
    EXPECT_EQ(log.Count(LogLevel::Error, "ParticleEffect:"), 1);
    EXPECT_FLOAT_EQ(e->Settings().lifetime, 0.0f);
    EXPECT_EQ(e->Settings().burstCount, 0);
    EXPECT_EQ(e->AliveCount(), 0);  // no room left for the earlier burst
}

}  // namespace
}  // namespace engine
