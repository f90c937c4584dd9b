// The characters and level objects: moods, dances and the sad walk, the kill, the ragdoll
// switch and its calming, the character templates and their clones, gates and keys,
// multiplier tiles, props and proximity triggers.
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>
#include <vector>

#include "anim/animator.h"
#include "base/random.h"
#include "fx/particle_effect.h"
#include "game/aim/character_aim.h"
#include "game/aim/character_fly.h"
#include "game/look/character_look.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/enable_gameobject_on_distance.h"
#include "game/objects/gate.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/objects/prop.h"
#include "game/objects/ragdoll_build_helper.h"
#include "game/objects/target.h"
#include "objects_fixture.h"
#include "physics/collider.h"
#include "physics/collision.h"
#include "physics/rigid_body.h"
#include "rope/rope_body.h"
#include "rope/rope_collider.h"
#include "sdk/storage_module.h"
#include "ui/world_text.h"

namespace objects_test {
namespace {

using game::AnimationToRagdoll;
using game::Mood;

// --- characters ----------------------------------------------------------------------

/// A character without a model: a state machine that knows the game's triggers, the three
/// effects, the root box and `limbs` small bodies standing in for the ragdoll.
struct Character {
    // These pointers do not own anything. The effects and limbs are children of the root, so once
    // a test destroys the root the rest of the struct must not be used.
    engine::GameObject* root = nullptr;
    AnimationToRagdoll* controller = nullptr;
    engine::Animator* animator = nullptr;
    engine::ParticleEffect* happy = nullptr;
    engine::ParticleEffect* angry = nullptr;
    engine::ParticleEffect* rain = nullptr;
    engine::BoxCollider* box = nullptr;
    std::vector<engine::RigidBody*> limbs;

    // The state machine built below has triggers but no states or transitions that could use them
    // up, so a trigger stays set and can be counted later. Two draws of the same dance number
    // count as one.
    int DanceTriggers() const {
        int set = 0;
        for (int k = 1; k <= 6; ++k) set += animator->IsTriggerSet("dance" + std::to_string(k));
        return set;
    }
    float Z() const { return root->GetNode().Position().z; }
};

// Assembles characters by hand on the headless host, so that a test controls their fields, effects
// and limbs without loading a template. FindSeed complements this by choosing a random sequence
// that leads to the mood or dances a test needs.
class CharacterTest : public ObjectsTest {
  protected:
    /// Faces -z, toward the archer, as the levels place characters.
    Character MakeCharacter(const nlohmann::json& fields, const glm::vec3& position = {0, 0, 10},
                            int limbs = 0) {
        Character c;
        c.root = Make("Character", position);
        // Everything down to the last SetActive runs on a switched-off object. The controller
        // therefore wakes with its fields, effects and bodies already in place, and not halfway
        // through the setup.
        c.root->SetActive(false);  // authored first, then woken, as a level does
        // Half a turn about y makes forward point along -z, so walking lowers z: from 10, one
        // second at 1 unit per second leads to 9.
        c.root->GetNode().SetLocalEulerAngles({0, 180, 0});
        // A layer other than the sad one, so a test can tell whether the mood changed it.
        c.root->SetLayer(9);
        c.animator = c.root->AddComponent<engine::Animator>();
        engine::AnimatorController states;
        states.name = "Character";
        states.triggers = {"dance1", "dance2", "dance3",    "dance4",
                           "dance5", "dance6", "sadWalking"};
        c.animator->SetController(states);
        c.box = c.root->AddComponent<engine::BoxCollider>();
        c.box->SetSize({0.8f, 1.9f, 0.6f});
        c.box->SetCenter({0, 0.95f, 0});
        // Starts off, so a box found on later was switched on by the controller.
        c.box->SetEnabled(false);
        c.controller = c.root->AddComponent<AnimationToRagdoll>();
        Author(c.controller, fields);
        c.happy = Make("HappyEmoji", {0, 2.2f, 0}, c.root)->AddComponent<engine::ParticleEffect>();
        c.angry = Make("AngryEmoji", {0, 2.2f, 0}, c.root)->AddComponent<engine::ParticleEffect>();
        c.rain = Make("RainCloud", {0, 2.6f, 0}, c.root)->AddComponent<engine::ParticleEffect>();
        c.controller->SetEffects(c.happy, c.angry, c.rain);
        std::vector<engine::Handle<engine::RigidBody>> bodies;
        for (int i = 0; i < limbs; ++i) {
            // The limbs stand 3 units apart with a radius of 0.1, so they cannot touch each other
            // and disturb the velocities a test gives them.
            engine::GameObject* limb = Make("limb" + std::to_string(i), {3.0f * i, 1, 0}, c.root);
            limb->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
            auto* body = limb->AddComponent<engine::RigidBody>();
            // Without gravity a released limb keeps the velocity it was given, which the calming
            // test depends on.
            body->SetUseGravity(false);
            c.limbs.push_back(body);
            bodies.emplace_back(body);
        }
        c.controller->SetRigidbodies(bodies);
        c.root->SetActive(true);
        return c;
    }

    /// The first seed from `from` on whose draws `accept` agrees with.
    template <class F>
    static std::uint64_t FindSeed(F accept, std::uint64_t from = 1) {
        // Tries one seed after another until `accept` agrees, so `accept` must be able to succeed,
        // and it must make the same draws in the same order as the code it predicts. Its draws
        // leave the generator advanced: callers have to seed again with the returned number before
        // they build the character.
        for (std::uint64_t s = from;; ++s) {
            engine::Random::Seed(s);
            if (accept()) return s;
        }
    }
};

TEST_F(CharacterTest, AboutOneInTenDrawsSadAndAuthoredMoodsAreKept) {
    // The fixed seed makes the thousand draws the same in each run, so the count below cannot fail
    // by chance from one run to another.
    engine::Random::Seed(2024);
    std::vector<Character> drawn, manualSad, manualHappy;
    for (int i = 0; i < 1000; ++i) drawn.push_back(MakeCharacter({}));
    // In `_mood` 0 is sad and 1 is happy. The value is given together with `_manualMood`, which
    // keeps the character from drawing a mood of its own.
    for (int i = 0; i < 20; ++i)
        manualSad.push_back(MakeCharacter({{"_manualMood", true}, {"_mood", 0}}));
    for (int i = 0; i < 20; ++i)
        manualHappy.push_back(MakeCharacter({{"_manualMood", true}, {"_mood", 1}}));
    Step();

    int sad = 0;
    for (const Character& c : drawn) {
        const bool isSad = c.controller->GetMood() == Mood::sad;
        // Adding the bool counts the sad ones, and the same bool is the expected value of the
        // checks below: tag, box, layer and rain must agree with the mood in both directions.
        sad += isSad;
        // The look of the mood goes with it.
        EXPECT_EQ(c.root->CompareTag("enemy"), isSad);
        EXPECT_EQ(c.box->Enabled(), isSad);
        EXPECT_EQ(c.root->Layer(), isSad ? AnimationToRagdoll::kSadLayer : 9);
        EXPECT_EQ(c.rain->IsPlaying(), isSad);
    }
    // One standard deviation is the square root of 1000 * 0.1 * 0.9, about 9.5, so three of them
    // give roughly 71 to 129.
    EXPECT_GT(sad, 70);  // 1000 draws at 0.1: 100 +- 3 standard deviations
    EXPECT_LT(sad, 130);
    for (const Character& c : manualSad) {
        EXPECT_EQ(c.controller->GetMood(), Mood::sad);
        EXPECT_TRUE(c.root->CompareTag("enemy"));
    }
    for (const Character& c : manualHappy) {
        EXPECT_EQ(c.controller->GetMood(), Mood::happy);
        EXPECT_FALSE(c.box->Enabled());
    }
}

TEST_F(CharacterTest, DrawnHappyDancesTwiceWithFreshNumbersAuthoredHappyOnce) {
    int k1 = 0, k2 = 0;
    // Replays the draws of a character without an authored mood: one value, where below 0.1 means
    // sad, then two dance numbers. Seeds with equal numbers are passed over, since the same
    // trigger set twice could not be told from a single dance. k1 and k2 keep the numbers of the
    // accepted seed.
    const std::uint64_t drawnSeed = FindSeed([&] {
        if (engine::Random::Value() < 0.1f) return false;
        k1 = engine::Random::Range(1, 7);
        k2 = engine::Random::Range(1, 7);
        return k1 != k2;
    });
    // The search has already used up this seed's draws, so the sequence is started again before
    // the character makes them itself.
    engine::Random::Seed(drawnSeed);
    Character drawn = MakeCharacter({});
    Step();
    EXPECT_EQ(drawn.controller->GetMood(), Mood::happy);
    EXPECT_EQ(drawn.DanceTriggers(), 2);
    EXPECT_TRUE(drawn.animator->IsTriggerSet("dance" + std::to_string(k1)));
    EXPECT_TRUE(drawn.animator->IsTriggerSet("dance" + std::to_string(k2)));

    engine::Random::Seed(drawnSeed);
    // An authored mood needs no draw, so here the first number of the same sequence is already the
    // dance.
    const int manualK = engine::Random::Range(1, 7);
    engine::Random::Seed(drawnSeed);
    Character manual = MakeCharacter({{"_manualMood", true}, {"_mood", 1}});
    Step();
    EXPECT_EQ(manual.DanceTriggers(), 1);
    EXPECT_TRUE(manual.animator->IsTriggerSet("dance" + std::to_string(manualK)));
    EXPECT_FALSE(manual.animator->IsTriggerSet("sadWalking"));
}

// A sad character walks at 1 unit per second along its facing; a drawn one walks down the
// middle of the path, an authored one where it was placed. Pinned, it stops for good.
TEST_F(CharacterTest, SadWalkUntilPinnedThenLimpAndHarmless) {
    // One draw below 0.1 is enough to make a drawn character sad. The authored case runs on the
    // same seed, but its mood comes from its fields.
    const std::uint64_t sadSeed = FindSeed([] { return engine::Random::Value() < 0.1f; });
    struct Case {
        const char* name;
        nlohmann::json fields;
        float expectedX;
    };
    // Both are placed at x = 3. The drawn character is moved to the middle of the path at x = 0,
    // the authored one keeps its place.
    const Case cases[] = {
        {"drawn", nlohmann::json::object(), 0.0f},
        {"authored", {{"_manualMood", true}, {"_mood", 0}}, 3.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        engine::Random::Seed(sadSeed);
        Character c = MakeCharacter(test.fields, {3, 0, 10}, 2);
        StepSeconds(1.0f);
        EXPECT_EQ(c.controller->GetMood(), Mood::sad);
        EXPECT_TRUE(c.animator->IsTriggerSet("sadWalking"));
        EXPECT_TRUE(c.root->CompareTag("enemy"));
        EXPECT_TRUE(c.box->Enabled());
        EXPECT_NEAR(c.root->GetNode().Position().x, test.expectedX, 1e-4f);
        // The tolerance of 0.02 is a little more than one frame of walking, which is 1/60 of a
        // unit.
        EXPECT_NEAR(c.Z(), 9.0f, 0.02f);
        // While the animation is in charge the limbs are kinematic, so physics does not pull them
        // away from the pose.
        for (auto* limb : c.limbs) EXPECT_TRUE(limb->IsKinematic());
        EXPECT_TRUE(c.animator->Enabled());

        // Pinning undoes the whole sad state in one call: mood, tag, deadly box and rain. It also
        // hands the body from the animator to physics. The checks follow without a step in
        // between, so these changes have to be immediate.
        c.controller->DisableAnim();
        EXPECT_EQ(c.controller->GetMood(), Mood::happy);
        EXPECT_TRUE(c.root->CompareTag("Untagged"));
        EXPECT_FALSE(c.box->Enabled());
        EXPECT_FALSE(c.rain->GetGameObject().ActiveSelf());
        EXPECT_FALSE(c.animator->Enabled());
        for (auto* limb : c.limbs) EXPECT_FALSE(limb->IsKinematic());
        const float pinnedZ = c.Z();
        // No emoji follows, however long it lies there.
        bool emoji = false;
        // Twenty seconds is longer than the longest wait of 15 s, so an emoji still pending from
        // before the pin would show up within the loop.
        for (int frame = 0; frame < 20 * 60; ++frame) {
            Step();
            emoji = emoji || c.happy->IsPlaying() || c.angry->IsPlaying();
        }
        EXPECT_FALSE(emoji);
        EXPECT_FLOAT_EQ(c.Z(), pinnedZ);
        // Clears the character away before the next case, so that the two cases do not meet in the
        // scene.
        engine::Destroy(c.root);
        Step();
    }
}

// The first emoji comes after the routine's own draw of 5 to 15 s, the next one 5 to 15 s
// later; happy characters show the happy one, sad ones the angry one. (A sad character's
// rain takes numbers of its own before the draw, so only the happy wait is known exactly.)
TEST_F(CharacterTest, EmojiComesEveryFiveToFifteenSecondsInTheMoodsColour) {
    for (Mood mood : {Mood::happy, Mood::sad}) {
        SCOPED_TRACE(mood == Mood::happy ? "happy" : "sad");
        // Works out the wait in advance by making the controller's draws on the same seed, then
        // seeds again so that the character makes them for real. A happy character draws its dance
        // first, and leaving that draw out would give the wrong wait.
        engine::Random::Seed(77);
        if (mood == Mood::happy) engine::Random::Range(1, 7);  // the dance
        const float firstWait = engine::Random::Range(5.0f, 15.0f);
        engine::Random::Seed(77);
        Character c = MakeCharacter({{"_manualMood", true}, {"_mood", static_cast<int>(mood)}});
        engine::ParticleEffect* shown = mood == Mood::happy ? c.happy : c.angry;
        engine::ParticleEffect* other = mood == Mood::happy ? c.angry : c.happy;

        std::vector<float> starts;
        bool wasPlaying = false, otherPlayed = false;
        for (int frame = 1; frame <= 40 * 60 && starts.size() < 3; ++frame) {
            Step();
            // Records just the frame in which the effect goes from not playing to playing, so one
            // emoji that lasts many frames counts once. The loop ends early at the third start.
            if (shown->IsPlaying() && !wasPlaying) starts.push_back(frame * kFrame);
            wasPlaying = shown->IsPlaying();
            otherPlayed = otherPlayed || other->IsPlaying();
        }
        ASSERT_EQ(starts.size(), 3u);
        if (mood == Mood::happy) {
            // Starts are seen on whole frames, so the times here and below are allowed to be off
            // by two frames, about 0.033 s.
            EXPECT_NEAR(starts[0], firstWait, 2 * kFrame);
        }
        EXPECT_GE(starts[0], 5.0f - 2 * kFrame);
        EXPECT_LE(starts[0], 15.0f + 2 * kFrame);
        for (std::size_t i = 1; i < starts.size(); ++i) {
            EXPECT_GE(starts[i] - starts[i - 1], 5.0f - 2 * kFrame);
            EXPECT_LE(starts[i] - starts[i - 1], 15.0f + 2 * kFrame);
        }
        EXPECT_FALSE(otherPlayed);
        engine::Destroy(c.root);
        Step();
    }
}

TEST_F(CharacterTest, SadWalkerKillsThePlayerAndWalksOn) {
    // The player, and a crate in the path of a second walker.
    engine::GameObject* player = Make("Player", {-3, 0.95f, 0});
    // The player and the crate have the same box and body and differ in layer and in the aim
    // component. The two lanes are 6 units apart, so neither walker can touch the other's
    // obstacle.
    player->SetLayer(8);
    player->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.6f));
    player->AddComponent<engine::RigidBody>()->SetUseGravity(false);
    player->AddComponent<game::CharacterAim>()->SetEnabled(false);  // only its presence counts here
    engine::GameObject* crate = Make("Crate", {3, 0.95f, 0});
    crate->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.6f));
    crate->AddComponent<engine::RigidBody>()->SetUseGravity(false);

    const nlohmann::json sad = {{"_manualMood", true}, {"_mood", 0}};
    // Both start at z = 1.2 and walk toward z = 0. The walker's box and the obstacle are each 0.3
    // deep from the centre, so they meet at z = 0.6, after about 0.6 s and well inside the 1.5 s
    // that follow.
    Character killer = MakeCharacter(sad, {-3, 0, 1.2f});
    Character walker = MakeCharacter(sad, {3, 0, 1.2f});
    StepSeconds(1.5f);

    EXPECT_FALSE(killer.box->Enabled());  // the kill switched it off
    EXPECT_TRUE(walker.box->Enabled());   // a crate is no player
    EXPECT_EQ(killer.controller->GetMood(), Mood::sad);
    // Ends at z = -0.3, beyond the player's position, so the kill neither stops nor slows the
    // walk.
    EXPECT_NEAR(killer.Z(), 1.2f - 1.5f, 0.03f);
}

TEST_F(CharacterTest, ResetVelocityCalmsTheLayersAtOnceAndTheMotionASecondLater) {
    Character c = MakeCharacter({{"_manualMood", true}, {"_mood", 1}}, {0, 0, 10}, 2);
    Step();
    // Releases the limbs first; while they are kinematic the velocities set below would not carry
    // over into the simulation.
    c.controller->DisableAnim();
    for (auto* limb : c.limbs) {
        limb->SetVelocity({2, 0, 0});
        limb->SetAngularVelocity({0, 0, 3});
    }
    Step();
    // The call has two effects at different times. The layer changes immediately, and the
    // velocities are zeroed about a second later, so the limbs keep moving in between.
    c.controller->ResetVelocity();
    for (auto* limb : c.limbs)
        EXPECT_EQ(limb->GetGameObject().Layer(), AnimationToRagdoll::kCalmedLayer);
    Step(57);  // 0.95 s: still moving
    for (auto* limb : c.limbs) {
        EXPECT_NEAR(limb->Velocity().x, 2.0f, 0.05f);
        EXPECT_GT(glm::length(limb->AngularVelocity()), 2.0f);
    }
    // Together with the 57 frames before, this makes 62 frames or about 1.03 s, just past the
    // delay. The two checks enclose the second between 0.95 and 1.03.
    Step(5);
    for (auto* limb : c.limbs) {
        EXPECT_NEAR(glm::length(limb->Velocity()), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(limb->AngularVelocity()), 0.0f, 1e-4f);
        EXPECT_EQ(limb->GetGameObject().Layer(), AnimationToRagdoll::kCalmedLayer);
    }
}

TEST_F(CharacterTest, AssignAllRigidbodiesTakesTheHierarchyInOrder) {
    // Built without limbs, so the bodies found later can come only from the search and not from
    // the builder's list.
    Character c = MakeCharacter({{"_manualMood", true}, {"_mood", 1}}, {0, 0, 10}, 0);
    engine::GameObject* arm = Make("arm", {0, 1, 0}, c.root);
    engine::GameObject* hand = Make("hand", {0, 1, 0}, arm);
    engine::GameObject* leg = Make("leg", {0, 0, 0}, c.root);
    leg->SetActive(false);  // a switched-off limb is still part of the ragdoll
    auto* armBody = arm->AddComponent<engine::RigidBody>();
    auto* handBody = hand->AddComponent<engine::RigidBody>();
    auto* legBody = leg->AddComponent<engine::RigidBody>();
    // The order is depth first: arm, then the hand below it, then the leg. Going level by level
    // would put the leg before the hand.
    c.controller->AssignAllRigidbodies();
    ASSERT_EQ(c.controller->Rigidbodies().size(), 3u);
    EXPECT_EQ(c.controller->Rigidbodies()[0].Get(), armBody);
    EXPECT_EQ(c.controller->Rigidbodies()[1].Get(), handBody);
    EXPECT_EQ(c.controller->Rigidbodies()[2], engine::Handle<engine::RigidBody>(legBody));
}

// --- the character templates -----------------------------------------------------------

TEST_F(ObjectsTest, CharacterTemplatesBuildTheirRagdollAndWireTheCharacter) {
    // Expected values for one template. Gender belongs to the target and kind to the look; they
    // are separate components, so a template could set one and forget the other.
    struct Case {
        const char* path;
        game::Gender gender;
        look::LookKind kind;
    };
    const Case cases[] = {
        {"Templates/Characters/Man1", game::Gender::man, look::LookKind::Man},
        {"Templates/Characters/Man2", game::Gender::man, look::LookKind::Man},
        {"Templates/Characters/Man3", game::Gender::man, look::LookKind::Man},
        {"Templates/Characters/Woman1", game::Gender::woman, look::LookKind::Woman},
        {"Templates/Characters/Woman2", game::Gender::woman, look::LookKind::Woman},
        {"Templates/Characters/Woman3", game::Gender::woman, look::LookKind::Woman},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        const engine::Template* tpl = engine::World::Current().LoadTemplate(test.path);
        ASSERT_TRUE(tpl);
        engine::GameObject* root = engine::Instantiate(*tpl);
        ASSERT_TRUE(root);
        EXPECT_FALSE(root->ActiveSelf()) << "placed switched off, woken by its proximity trigger";
        // Waking is what builds the look and the ragdoll, so nothing about the bones can be
        // checked before this line and the frame after it.
        root->SetActive(true);
        Step();
        auto* controller = root->GetComponent<AnimationToRagdoll>();
        auto* target = root->GetComponent<game::Target>();
        ASSERT_TRUE(controller && target);
        EXPECT_EQ(target->Gender(), test.gender);
        EXPECT_EQ(root->GetComponent<look::CharacterLook>()->Kind(), test.kind);
        // The target must point at the controller of the same character, since this is how code
        // that holds a target reaches it.
        EXPECT_EQ(target->GetAnimationToRagdoll(), controller);
        EXPECT_EQ(root->Layer(), game::RagdollBuildHelper::kLimbLayer);
        ASSERT_EQ(controller->Rigidbodies().size(), 11u);  // the thirteen bones less the feet
        for (const auto& body : controller->Rigidbodies()) {
            ASSERT_TRUE(body.IsAlive());
            EXPECT_EQ(body->GetGameObject().Layer(), game::RagdollBuildHelper::kLimbLayer);
            auto* rope = body->GetGameObject().GetComponent<engine::RopeCollider>();
            ASSERT_TRUE(rope);
            EXPECT_EQ(rope->Phase(), 1);
            EXPECT_TRUE(body->IsKinematic());  // animated until pinned
        }
        ASSERT_TRUE(controller->Happy() && controller->Angry() && controller->Rain());
        // Controller and look share one rain effect. The controller starts it and the look turns
        // grey while it plays, so with two separate effects the colours would not follow the mood.
        EXPECT_EQ(controller->Rain(), root->GetComponent<look::CharacterLook>()->Rain());
        EXPECT_EQ(controller->Happy()->GetGameObject().Name(), "HappyEmoji");
        EXPECT_EQ(controller->Angry()->GetGameObject().Name(), "AngryEmoji");
        // The deadly box stays off unless the character is sad.
        EXPECT_EQ(controller->RootCollider()->Enabled(), controller->GetMood() == Mood::sad);
        EXPECT_NEAR(controller->RootCollider()->Size().y, 1.9f, 1e-5f);
    }
    // Checked once after the loop, so an error logged by any of the six templates fails the test.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ObjectsTest, ACloneOfALiveCharacterIsNotRiggedTwice) {
    engine::GameObject* original =
        engine::Instantiate(*engine::World::Current().LoadTemplate("Templates/Characters/Woman1"));
    // The original has to be awake before it is copied, so that its bones, bodies and rope
    // colliders already exist and are copied with it.
    original->SetActive(true);
    Step();
    engine::GameObject* clone = engine::Instantiate(*original);
    Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    auto* controller = clone->GetComponent<AnimationToRagdoll>();
    ASSERT_EQ(controller->Rigidbodies().size(), 11u);
    for (const auto& body : controller->Rigidbodies()) {
        engine::GameObject& limb = body->GetGameObject();
        // A limb outside the clone would mean that the controller still holds the original's
        // bodies, and pinning one character would then drop the other.
        EXPECT_TRUE(limb.GetNode().IsChildOf(clone->GetNode()));
        std::vector<engine::RigidBody*> bodies;
        std::vector<engine::RopeCollider*> ropes;
        limb.GetComponents(bodies);
        limb.GetComponents(ropes);
        // If the clone were rigged again as it wakes, its limbs would carry a second body and a
        // second rope collider.
        EXPECT_EQ(bodies.size(), 1u);
        EXPECT_EQ(ropes.size(), 1u);
    }
    EXPECT_TRUE(controller->Rain()->GetNode().IsChildOf(clone->GetNode()));
    EXPECT_EQ(clone->GetComponent<game::Target>()->GetAnimationToRagdoll(), controller);
}

TEST_F(ObjectsTest, RagdollHelperFindsBonesByExactNameAndStopsAtTheFirstMissing) {
    engine::GameObject* model = Make("spine");
    model->SetActive(false);
    auto* helper = model->AddComponent<game::RagdollBuildHelper>();
    // Switches off the rigging at wake, so the name search can be tried alone and CreateRagdoll
    // called later at a chosen moment.
    Author(helper, {{"_buildOnAwake", false}});
    // The inner Make runs first: hips goes under the model and thigh.L under hips. The search must
    // therefore go deeper than direct children, and shin.L is the first bone that is missing.
    Make("thigh.L", {0, 0, 0}, Make("hips", {0, 0, 0}, model));
    model->SetActive(true);

    EXPECT_EQ(helper->FindChildren("spine"), &model->GetNode());  // its own node counts
    EXPECT_EQ(helper->FindChildren("thigh.L")->Owner().Name(), "thigh.L");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Differs from the real name only in the capital T. The search returns null and logs one error
    // naming what it looked for.
    EXPECT_EQ(helper->FindChildren("Thigh.L"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "RagdollBuildHelper: no node named 'Thigh.L'"), 1);

    log.Clear();
    // Slots are filled in bone order. The first two are found, the third is missing, and the work
    // stops there with one error, not one for each of the bones still to come.
    helper->CreateRagdoll();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("'shin.L'"));
    EXPECT_TRUE(helper->Slots().bones[0].IsAlive());
    EXPECT_TRUE(helper->Slots().bones[1].IsAlive());
    EXPECT_FALSE(helper->Slots().bones[2].IsSet());

    // Rigging at wake a model without bones reports it and builds nothing.
    log.Clear();
    // This object is active from the start, so adding the helper wakes it at once and the error is
    // already logged on the next line.
    engine::GameObject* empty = Make("Empty");
    empty->AddComponent<game::RagdollBuildHelper>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no node named 'spine'"), 1);
    std::vector<engine::RigidBody*> bodies;
    empty->GetComponentsInChildren(bodies, true);
    EXPECT_TRUE(bodies.empty());
}

// --- gates and keys ---------------------------------------------------------------------

std::string GateText(bool manual) {
    // A `ref` names the object with that id, so `_collider` points back at the gate itself while
    // the key lies outside the gate's hierarchy. The leaves and the lock are rotated and the gate
    // is scaled by 2 on purpose to the tests' use: turns can then be measured from a start that is
    // not zero, and the lock's own scale of 0.5 differs from its world scale of 1.
    return R"({"objects": [{"name": "Scene", "children": [
      {"id": 1, "name": "Gate", "position": [0, 0, 20], "scale": [2, 2, 2], "components": [
        {"type": "BoxCollider", "fields": {"_size": [3, 3, 0.3]}},
        {"type": "Target", "fields": {"_gender": 3}},
        {"type": "Gate", "fields": {"_gateL": {"ref": 2}, "_gateR": {"ref": 3}, "_key": {"ref": 10},
          "_collider": {"ref": 1}, "_keyTarget": {"ref": 4}, "_particle1": {"ref": 5},
          "_particle2": {"ref": 6}, "_isManual": )" +
           std::string(manual ? "true" : "false") + R"(}}],
       "children": [
        {"id": 2, "name": "LeafL", "position": [-1, 0, 0], "rotation": [0, 0, 30]},
        {"id": 3, "name": "LeafR", "position": [1, 0, 0], "rotation": [0, 20, 0]},
        {"id": 4, "name": "Lock", "position": [0, 1, -0.2], "rotation": [0, 0, 45], "scale": [0.5, 0.5, 0.5]},
        {"id": 5, "name": "Sparks1", "components": [{"type": "ParticleEffect"}]},
        {"id": 6, "name": "Sparks2", "components": [{"type": "ParticleEffect"}]}]},
      {"id": 10, "name": "Key", "position": [3, 1, 16], "components": [
        {"type": "RigidBody"}, {"type": "BoxCollider", "fields": {"_size": [0.2, 0.6, 0.1]}},
        {"type": "Target", "fields": {"_gender": 4}},
        {"type": "Key", "fields": {"_rigidbody": {"ref": 10}}}]}]}]})";
}

TEST_F(ObjectsTest, OpeningAGateFollowsItsTimeline) {
    engine::GameObject* scene = FromText(GateText(true));
    ASSERT_TRUE(scene);
    auto* gate = Find<game::Gate>(scene, "Gate");
    ASSERT_TRUE(gate && scene->GetNode().Find("Key") && scene->GetNode().Find("Gate/Lock"));
    engine::Node& key = scene->GetNode().Find("Key")->Owner().GetNode();
    engine::Node& lock = *scene->GetNode().Find("Gate/Lock");
    engine::Node& leafL = *scene->GetNode().Find("Gate/LeafL");
    engine::Node& leafR = *scene->GetNode().Find("Gate/LeafR");
    auto* blocker = Find<engine::BoxCollider>(scene, "Gate");
    auto* sparks = Find<engine::ParticleEffect>(scene, "Sparks1");
    auto* keyBody = key.Owner().GetComponent<engine::RigidBody>();
    // The leaves start at different angles, so their openings are measured against these rotations
    // and not against zero.
    const glm::quat leafL0 = leafL.LocalRotation(), leafR0 = leafR.LocalRotation();
    Step();
    ASSERT_TRUE(gate->GetGameObject().ActiveInHierarchy());  // hand-placed: always there

    gate->OpenGates();
    // The steps add up from the opening: 3, 9, 30, 39, 54 and 69 frames at 60 per second. Changing
    // one of them moves each later check by the same amount.
    Step(3);  // 0.05 s
    EXPECT_TRUE(blocker->Enabled());
    Step(6);  // 0.15 s: the key is on its way and the way is free
    EXPECT_FALSE(blocker->Enabled());
    // With the body kinematic and gravity off, physics does not pull the key away from its path to
    // the lock.
    EXPECT_TRUE(keyBody->IsKinematic());
    EXPECT_FALSE(keyBody->UseGravity());

    Step(21);  // 0.5 s: in the lock, sized as the lock is authored (not its world size)
    EXPECT_NEAR(glm::length(key.Position() - lock.Position()), 0.0f, 1e-3f);
    EXPECT_NEAR(key.LocalScale().x, 0.5f, 1e-4f);
    EXPECT_FALSE(sparks->IsPlaying());
    EXPECT_TRUE(SameRotation(leafL.LocalRotation(), leafL0));

    Step(9);  // 0.65 s: turned in the lock; the leaves have begun to open
    // The extra turn is multiplied on the left, so it is about the world's z axis. The lock stands
    // at 45 degrees about z, so the key ends at 135.
    EXPECT_TRUE(SameRotation(
        key.Rotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)) * lock.Rotation()));
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_TRUE(Find<engine::ParticleEffect>(scene, "Sparks2")->IsPlaying());

    Step(15);  // 0.9 s: the key has vanished, and stops no arrow
    EXPECT_NEAR(key.LocalScale().x, 0.0f, 1e-4f);
    EXPECT_FALSE(key.Owner().GetComponent<engine::BoxCollider>()->Enabled());

    Step(15);  // 1.15 s: open, each leaf 90 degrees about its own z from where it stood
    // Here the turn is multiplied on the right, which makes it about the leaf's own z. LeafL goes
    // from 30 to 120 degrees; LeafR is turned about y to begin with, so for it the order matters,
    // and it opens the opposite way.
    const glm::vec3 z(0, 0, 1);
    EXPECT_TRUE(
        SameRotation(leafL.LocalRotation(), leafL0 * glm::angleAxis(glm::radians(90.0f), z)));
    EXPECT_TRUE(
        SameRotation(leafR.LocalRotation(), leafR0 * glm::angleAxis(glm::radians(-90.0f), z)));
}

TEST_F(ObjectsTest, AGeneratedGateAndItsKeyAppearTogetherAboutFortyFiveTimesInAHundred) {
    // The fixed seed makes the number of gates present the same in each run.
    engine::Random::Seed(45);
    const engine::Template* generated =
        engine::World::Current().LoadTemplateFromText("Generated", GateText(false));
    const engine::Template* manual =
        engine::World::Current().LoadTemplateFromText("Manual", GateText(true));
    ASSERT_TRUE(generated && manual);
    std::vector<engine::GameObject*> scenes, manualScenes;
    for (int i = 0; i < 400; ++i) scenes.push_back(engine::Instantiate(*generated));
    for (int i = 0; i < 20; ++i) manualScenes.push_back(engine::Instantiate(*manual));
    Step();
    int present = 0;
    for (engine::GameObject* s : scenes) {
        const bool gate = s->GetNode().Find("Gate")->Owner().ActiveSelf();
        present += gate;
        // Gate and key must share one draw. With separate draws some scenes would have a gate
        // without its key, or a key with nothing to open.
        EXPECT_EQ(s->GetNode().Find("Key")->Owner().ActiveSelf(), gate);
    }
    // One standard deviation is the square root of 400 * 0.45 * 0.55, about 10, which gives the 30
    // on either side of 180.
    EXPECT_GT(present, 150);  // 400 draws at 0.45: 180 +- 3 standard deviations
    EXPECT_LT(present, 210);
    for (engine::GameObject* s : manualScenes) {
        EXPECT_TRUE(s->GetNode().Find("Gate")->Owner().ActiveSelf());
        EXPECT_TRUE(s->GetNode().Find("Key")->Owner().ActiveSelf());
    }
}

// --- multiplier tiles ---------------------------------------------------------------------

constexpr const char* kTileText = R"({"objects": [{"id": 1, "name": "Tile", "components": [
    {"type": "BoxCollider", "fields": {"_size": [4, 0.2, 4]}},
    {"type": "HeartMulitplayer", "fields": {"_multiplierText": {"ref": 2}}}],
  "children": [{"id": 2, "name": "Label", "position": [0, 0.2, 0], "components": [{"type": "WorldText"}]}]}]})";

// Gives each test a tile and a list of the heart counts it reports. Landed is shared by the tiles
// of the whole process and the listener captures this fixture, so the destructor has to remove it;
// otherwise a later landing would write into a fixture that is gone.
class TileTest : public ObjectsTest {
  protected:
    TileTest() {
        // Storage is initialised before the tests write the collected hearts into it. The headless
        // host of the base class already exists by now, so the tile can be built in its world.
        LumetraSDK::StorageModule::Initialize();
        tile = FromText(kTileText)->GetComponent<game::HeartMulitplayer>();
        handler =
            game::HeartMulitplayer::Landed.Add([this](int hearts) { landed.push_back(hearts); });
    }
    ~TileTest() override { game::HeartMulitplayer::Landed.Remove(handler); }

    /// The archer in its flight finale (or, without `flying`, any other body).
    engine::GameObject* MakeFlyer(const glm::vec3& position, bool flying = true) {
        // What marks the archer in its finale is the CharacterFly component. The crate gets the
        // same box, body and animator, so a test that expects it to be ignored depends on that one
        // difference and not on a missing part.
        engine::GameObject* o = Make(flying ? "Player" : "Crate", position);
        o->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
        o->AddComponent<engine::RigidBody>();
        engine::AnimatorController states;
        states.triggers = {"dance"};
        o->AddComponent<engine::Animator>()->SetController(states);
        if (flying) o->AddComponent<game::CharacterFly>();
        return o;
    }
    // Fills in a contact by hand, so a test can call the tile's handler directly, without a fall
    // and without waiting for physics to report the touch.
    static engine::Collision Touch(engine::GameObject* other) {
        engine::Collision c;
        c.gameObject = other;
        c.collider = other->GetComponent<engine::Collider>();
        c.rigidBody = other->GetComponent<engine::RigidBody>();
        return c;
    }

    game::HeartMulitplayer* tile = nullptr;
    std::vector<int> landed;
    int handler = 0;
};

TEST_F(TileTest, TheFlyingArcherLandsAndWinsTheHeartsTimesTheMultiplier) {
    // The hearts collected during the level are read from storage: 30 of them on an x5 tile give
    // 150.
    LumetraSDK::StorageModule::SetValue<int>("heartstmp", 30);
    tile->Init(5);
    EXPECT_EQ(tile->Multiplier(), 5);
    EXPECT_EQ(Find<engine::WorldText>(&tile->GetGameObject(), "Label")->Text(), "x5");

    // The archer's box starts 1.15 above the top of the tile, a fall of roughly half a second at
    // ordinary gravity, so 60 frames leave enough time for the touch.
    engine::GameObject* player = MakeFlyer({0, 1.5f, 0});
    Step(60);  // falls onto the tile
    EXPECT_TRUE(tile->IsLanded());
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0], 150);
    auto* body = player->GetComponent<engine::RigidBody>();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_TRUE(player->GetComponent<engine::Animator>()->IsTriggerSet("dance"));
    EXPECT_FALSE(player->GetComponent<game::CharacterFly>()->Enabled());
}

TEST_F(TileTest, OnlyTheFirstTouchOfTheFlyingArcherCounts) {
    struct Case {
        const char* name;
        int hearts;
        int multiplier;
        int won;
    };
    const Case cases[] = {{"thirty on x5", 30, 5, 150}, {"none on x3", 0, 3, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        landed.clear();
        LumetraSDK::StorageModule::SetValue<int>("heartstmp", test.hearts);
        // Each case uses a tile of its own, because a tile that has been landed on takes no second
        // landing.
        auto* t = FromText(kTileText)->GetComponent<game::HeartMulitplayer>();
        t->Init(test.multiplier);
        engine::GameObject* crate = MakeFlyer({5, 5, 5}, false);
        // A body that does not fly must leave the tile open and must not be frozen itself.
        t->OnCollisionEnter(Touch(crate));
        EXPECT_FALSE(t->IsLanded());
        EXPECT_FALSE(crate->GetComponent<engine::RigidBody>()->IsKinematic());
        engine::GameObject* player = MakeFlyer({-5, 5, 5});
        t->OnCollisionEnter(Touch(player));
        // The second touch must not report again. The comparison with a list of one value covers
        // both the amount and the number of reports; in the x3 case that list holds a single 0, so
        // a landing without hearts is still reported.
        t->OnCollisionEnter(Touch(player));
        EXPECT_EQ(landed, std::vector<int>{test.won});
    }
}

TEST_F(TileTest, WithoutListenersTheArcherStillStopsAndDances) {
    // Takes the only listener of this fixture away, so the landing is announced to nobody.
    // Stopping and dancing must not depend on someone listening.
    game::HeartMulitplayer::Landed.Remove(handler);
    engine::GameObject* player = MakeFlyer({-5, 5, 5});
    tile->OnCollisionEnter(Touch(player));
    EXPECT_TRUE(tile->IsLanded());
    EXPECT_TRUE(player->GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_TRUE(player->GetComponent<engine::Animator>()->IsTriggerSet("dance"));
    EXPECT_TRUE(landed.empty());
}

// --- props and proximity triggers -------------------------------------------------------

TEST_F(ObjectsTest, APropLetsTheRopePullItOncePinned) {
    engine::GameObject* crate = FromText(R"({"objects": [{"id": 1, "name": "Crate", "components": [
        {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "RopeBody"},
        {"type": "Prop", "fields": {"_ropeBody": {"ref": 1}}}]}]})");
    auto* prop = crate->GetComponent<game::Prop>();
    ASSERT_TRUE(prop->RopeBody());
    // Until it is pinned the prop is kinematic toward the rope's particles, so a rope touching it
    // does not drag it along. EnableColliders lifts this.
    EXPECT_TRUE(prop->RopeBody()->KinematicForParticles());
    prop->EnableColliders();
    EXPECT_FALSE(prop->RopeBody()->KinematicForParticles());

    // The authoring command finds the body; without one both say so.
    engine::GameObject* bare = Make("Bare");
    auto* loose = bare->AddComponent<game::Prop>();
    // Neither call has a rope body to work with, and each logs its own error, which makes the two
    // counted below.
    loose->Test();
    loose->EnableColliders();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Prop: "), 2);
    bare->AddComponent<engine::RopeBody>();
    loose->Test();
    EXPECT_EQ(loose->RopeBody(), bare->GetComponent<engine::RopeBody>());
}

TEST_F(ObjectsTest, AProximityTriggerSwitchesItsObjectOnOnceThePlayerIsNear) {
    struct Case {
        const char* name;
        float playerX;  // the trigger stands at the origin, distance 5
        bool onInFirstFrame;
    };
    // The distance is compared strictly: 2 is inside, while exactly 5 does not count as near.
    const Case cases[] = {{"inside from the start", 2.0f, true},
                          {"exactly at the distance", 5.0f, false},
                          {"far", 30.0f, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        engine::GameObject* trigger = Make("Trigger");
        auto* proximity = trigger->AddComponent<game::EnableGameobjectOnDistance>();
        Author(proximity, {{"_distanceToEnable", 5.0f}});
        engine::GameObject* character = Make("Character");
        character->SetActive(false);
        engine::GameObject* player = Make("Player", {test.playerX, 0, 0});
        Step();  // not armed yet: nothing happens, however near
        EXPECT_FALSE(character->ActiveSelf());
        // Arms the trigger with the object to switch on and the player to watch. The frame before
        // it showed that being near has no effect without this call.
        proximity->Init(character, player);
        Step();
        EXPECT_EQ(character->ActiveSelf(), test.onInFirstFrame);
        EXPECT_EQ(proximity->WasEnabled(), test.onInFirstFrame);

        // Moves the player to 4.9, just inside the distance of 5. The first case is already on by
        // now and must simply stay on.
        player->GetNode().SetPosition({4.9f, 0, 0});
        Step();
        EXPECT_TRUE(character->ActiveSelf());
        // Spent: what happens to the object afterwards is no longer its business.
        character->SetActive(false);
        // The player is still within the distance, so a trigger that kept checking would switch
        // the character on again in this frame.
        Step();
        EXPECT_FALSE(character->ActiveSelf());
        for (auto* o : {trigger, character, player}) engine::Destroy(o);
        Step();
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    engine::GameObject* trigger = Make("Trigger");
    // A trigger without an object to switch on refuses to arm: it logs one error and stays
    // uninitialised.
    trigger->AddComponent<game::EnableGameobjectOnDistance>()->Init(nullptr, trigger);
    EXPECT_FALSE(trigger->GetComponent<game::EnableGameobjectOnDistance>()->IsInited());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "EnableGameobjectOnDistance: "), 1);
}

}  // namespace
}  // namespace objects_test
