// The level objects on the game's own scene and levels: the lava pool crossed on a rope, the
// gate opened with its key, the pop-up target that pays like a couple, and the generated
// level's hazards that stay or go at random.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/random.h"
#include "game/aim/rope.h"
#include "game/aim/rope_pair.h"
#include "game/level/hud.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/archer_target.h"
#include "game/objects/gate.h"
#include "game/objects/lava.h"
#include "physics/collider.h"
#include "scenario_fixture.h"
#include "scene/resources.h"

namespace {

using scenario::kFps;
using scenario::Listen;

// The anchor's scale as the lava template authors it.
constexpr float kAnchorScale = 1.3f;

// Adds the moves the hazard tests share to the level fixture. A test calls Start, then PlaceArcher
// to put the archer a known distance from the hazard. It then shoots through ShootAtObject or
// ShootAtGround and waits on the rope with WaitForPin. Time passes only in stepped frames, so each
// wait is a frame budget and a wait that runs out returns false instead of hanging.
class HazardScenario : public scenario::LevelScenario {
  protected:
    template <class T>
    T* First() {
        // Gives null when the level has no T, so callers assert on the result before using it.
        // With several, the front one is taken.
        const auto all = host->GetWorld().FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }
    /// Waits for the archer's landing, takes the sad walkers out of the way and puts the
    /// archer at `z` on the road.
    void PlaceArcher(float z) {
        // The position is set only after the landing, when the archer stands on the road, so the y
        // kept below is the height he walks at.
        ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
        // A sad walker that reaches the archer loses the level, which would end a hazard test for
        // the wrong reason.
        for (game::AnimationToRagdoll* c :
             host->GetWorld().FindObjectsOfType<game::AnimationToRagdoll>())
            if (c->GetMood() == game::Mood::sad) engine::Destroy(&c->GetGameObject());
        engine::Node& archer = aim->GetNode();
        archer.SetPosition({0.0f, archer.Position().y, z});
        host->Step(1);
    }
    /// The object the aim cast is on, if any.
    engine::GameObject* AimObject() const {
        // The attachment is read only when the cast has hit something; otherwise the answer is
        // null, which both shooting helpers take as "not on target yet".
        return aim->HasHookAttachment() ? aim->HookAttachment().GetGameObject() : nullptr;
    }
    /// Shoots at the object `target` (or what lies under it), aiming at `where`.
    bool ShootAtObject(engine::GameObject& target, const std::function<glm::vec3()>& where) {
        return Shoot(
            [this, &target] {
                // The cast hits whichever collider is in front, often on a child of the wanted
                // object. The loop climbs from the hit object through its parents until it meets
                // `target`, and gives up at a node without a parent.
                for (engine::GameObject* o = AimObject(); o;
                     o = o->GetNode().Parent() ? &o->GetNode().Parent()->Owner() : nullptr)
                    if (o == &target) return true;
                return false;
            },
            where);
    }
    /// Shoots at the road `ahead` units in front of the archer, off to the side.
    bool ShootAtGround(float ahead = 9.0f) {
        return Shoot(
            [this] {
                // The cast must be on something that has no Target on itself or on a parent. An
                // empty cast does not count, nor does a character or a pop-up board standing in
                // the way. The aim point is worked out from the archer's present position, since
                // he keeps walking while the pointer moves.
                engine::GameObject* hit = AimObject();
                return hit && !hit->GetComponentInParent<game::Target>();
            },
            [this, ahead] { return aim->GetNode().Position() + glm::vec3(2.5f, 0.0f, ahead); });
    }
    /// Waits until the rope's first (or second) end has pinned its object.
    bool WaitForPin(int end) {
        return StepUntil(
            [&] {
                // Rope and pair are fetched again on each check, because neither has to exist when
                // the wait begins. Only an end with a target counts as pinned here.
                const game::Rope* rope = aim->CurrentRope();
                const game::RopePair* pair = rope ? rope->Pair() : nullptr;
                return pair && (end == 1 ? pair->FirstTarget() : pair->SecondTarget()) != nullptr;
            },
            2 * kFps);
    }
    int LogCount(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. Each match adds 1.
        for (const engine::LogEntry& e : log.Entries()) n += e.message.rfind(prefix, 0) == 0;
        return n;
    }
    /// The centre of the anchor's ring, where a rope end is pinned.
    static glm::vec3 RingOf(const game::Lava& lava) {
        const engine::Node& n = lava.Anchor()->GetNode();
        // Takes the local point 1.75 up the anchor into the world by scale, then rotation, then
        // position. At a scale of 1.3 the ring is 1.75 * 1.3 = 2.275 from the anchor's origin; at
        // scale zero it falls onto the origin itself.
        return n.Position() + n.Rotation() * (n.LossyScale() * glm::vec3(0.0f, 1.75f, 0.0f));
    }

    // Lives as long as the test, so its entries pile up across every host the test starts.
    engine::LogCapture log;
};

// --- lava -----------------------------------------------------------------------------------

TEST_F(HazardScenario, TheAnchorPopsUpAtTheEdgeAndAFirstEndOnItSwingsTheArcherAcross) {
    Start(3, 1);
    game::Lava* lava = First<game::Lava>();
    ASSERT_NE(lava, nullptr);
    ASSERT_TRUE(lava->GetGameObject().ActiveInHierarchy());  // hand-placed: always there
    engine::Node& anchor = lava->Anchor()->GetNode();
    const float poolZ = lava->GetNode().Position().z;
    // The archer is left at the start for four seconds, to show that time alone does not bring the
    // anchor up.
    host->Step(4 * kFps);
    EXPECT_EQ(anchor.LocalScale(), glm::vec3(0.0f)) << "the anchor shows before the archer came";
    engine::Collider* ring = lava->Anchor()->GetComponent<engine::Collider>();
    EXPECT_FALSE(ring->Enabled()) << "a hidden anchor catches arrows";

    PlaceArcher(poolZ - 15.0f);
    ASSERT_TRUE(StepUntil([&] { return lava->IsArmed(); }, 2 * kFps)) << "never reached the edge";
    host->Step(kFps / 2 + 2);  // popped up with a wobble that has settled
    EXPECT_NEAR(anchor.LocalScale().x, kAnchorScale, 0.05f);
    EXPECT_TRUE(ring->Enabled());
    // Read after the pop-up and before the shot, as the resting height from which the raise of 5
    // is measured.
    const float anchorY = anchor.LocalPosition().y;

    ASSERT_TRUE(ShootAtObject(*lava->Anchor(), [&] { return RingOf(*lava); }));
    ASSERT_TRUE(StepUntil([&] { return lava->RopeAttachedToTarget(); }, kFps)) << "no swing";
    // The archer stops counting as spawned during the swing, so waiting for IsSpawned again
    // further down finds the moment he lands.
    EXPECT_FALSE(aim->IsSpawned());
    host->Step(kFps);  // halfway: high over the pool, the anchor raised
    EXPECT_GT(aim->GetNode().Position().y, 1.5f);
    EXPECT_NEAR(anchor.LocalPosition().y, anchorY + 5.0f, 0.05f);
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, kFps + 10));
    EXPECT_EQ(LogCount("Lava: the archer swings"), 1);
    const glm::vec3 landed = aim->GetNode().Position();
    EXPECT_NEAR(landed.z, poolZ + 5.2f, 0.1f);  // on the far bank, at the path's end
    EXPECT_NEAR(landed.y, -0.3f, 0.05f);
    EXPECT_EQ(aim->CurrentRope(), nullptr);
    host->Step(kFps);
    // One second of walking should add exactly one kWalkSpeed to z, which shows that he has gone
    // back to his normal pace after the landing.
    EXPECT_NEAR(aim->GetNode().Position().z, landed.z + game::CharacterAim::kWalkSpeed, 0.2f);
    EXPECT_FALSE(aim->IsDead());
}

TEST_F(HazardScenario, WithoutAFirstEndOnTheAnchorThereIsNoSwingAndThePoolKills) {
    Start(3, 1);
    game::Lava* lava = First<game::Lava>();
    ASSERT_NE(lava, nullptr);
    PlaceArcher(lava->GetNode().Position().z - 15.0f);
    ASSERT_TRUE(StepUntil([&] { return lava->IsArmed(); }, 2 * kFps));
    // The first end on the road, the second on the anchor.
    ASSERT_TRUE(ShootAtGround());
    // WaitForPin(1) wants a target on the first end, and the road may give none. If its two
    // seconds run out, a launch number of 1 is enough to show that the first end has been shot.
    ASSERT_TRUE(WaitForPin(1) || aim->LaunchNumber() == 1);
    host->Step(kFps / 4);
    EXPECT_FALSE(lava->RopeAttachedToTarget());
    // The same shot that starts the swing in the test above, but as the rope's second end.
    ASSERT_TRUE(ShootAtObject(*lava->Anchor(), [&] { return RingOf(*lava); }));
    ASSERT_TRUE(WaitForPin(2));
    // A quarter of a second after the pin, so that a swing that starts late would still be
    // noticed.
    host->Step(kFps / 4);
    EXPECT_FALSE(lava->RopeAttachedToTarget());
    EXPECT_TRUE(aim->IsSpawned());
    ASSERT_TRUE(StepUntil([&] { return aim->IsDead(); }, 6 * kFps)) << "walked through lava";
    EXPECT_FALSE(lava->RopeAttachedToTarget());
    // He dies on the near side, before the pool's centre.
    EXPECT_LT(aim->GetNode().Position().z, lava->GetNode().Position().z);
}

TEST_F(HazardScenario, InItsFirstSecondThePoolClearsAwayMenButNotWomen) {
    Start(3, 1);
    game::Lava* lava = First<game::Lava>();
    ASSERT_NE(lava, nullptr);
    const glm::vec3 pool = lava->GetNode().Position();
    // Puts a character 5 units before the pool's centre, `x` to the side. It returns a handle and
    // not a pointer, because the test goes on to ask about objects that may have been destroyed.
    auto place = [&](const char* path, float x) {
        const engine::Template* t = engine::Resources::LoadTemplate(path);
        engine::GameObject* o = t ? engine::Instantiate(*t) : nullptr;
        if (!o) return engine::Handle<engine::GameObject>{};
        o->GetNode().SetPosition(pool + glm::vec3(x, 0.0f, -5.0f));
        o->SetActive(true);
        return engine::Handle<engine::GameObject>(o);
    };
    // Placed straight after Start, without waiting for the archer to land, because that wait would
    // use up the pool's first second.
    const auto man = place("Templates/Characters/Man1", -1.5f);
    const auto woman = place("Templates/Characters/Woman1", 1.5f);
    host->Step(kFps / 2);
    EXPECT_FALSE(man.IsAlive());
    EXPECT_TRUE(woman.IsAlive());
    // With the half second above this makes kFps + 2 frames, just past the first second.
    host->Step(kFps / 2 + 2);  // past the first second
    EXPECT_TRUE(lava->IsInited());
    // Stands at the same distance from the pool as the first man, so only the later moment can
    // explain why he stays.
    const auto late = place("Templates/Characters/Man2", 0.0f);
    host->Step(kFps / 2);
    EXPECT_TRUE(late.IsAlive());
    EXPECT_TRUE(woman.IsAlive());
}

// --- gates and keys ---------------------------------------------------------------------------

/// Level 2's gate with its key, and its parts.
struct GateParts {
    // Plain pointers into the running scene, null until found. They belong to one host, so Parts
    // is called again after every Start.
    game::Gate* gate = nullptr;
    engine::GameObject* key = nullptr;
    engine::Collider* blocker = nullptr;
    engine::Node* leafL = nullptr;
    engine::Node* leafR = nullptr;
};

class GateScenario : public HazardScenario {
  protected:
    GateParts Parts() {
        GateParts p;
        p.gate = First<game::Gate>();
        if (!p.gate) return p;
        // The key is looked up from the gate's parent, as it lies beside the gate and not under
        // it. This relies on the gate having a parent with a "Key" below it.
        engine::Node& root = *p.gate->GetNode().Parent();
        p.key = &root.Find("Key")->Owner();
        p.blocker = p.gate->GetComponent<engine::Collider>();
        p.leafL = p.gate->GetNode().Find("LeafL");
        p.leafR = p.gate->GetNode().Find("LeafR");
        return p;
    }
    static glm::vec3 Middle(const engine::GameObject& o) {
        const engine::Collider* c = o.GetComponent<engine::Collider>();
        const engine::Node& n = o.GetNode();
        // Brings the collider's local centre into the world, so shots aim at the middle of the
        // shape and not at the object's origin. The object itself must carry a collider.
        return n.Position() + n.Rotation() * (n.LossyScale() * c->Center());
    }
};

TEST_F(GateScenario, KeyThenGateOrGateThenKeyOpensTheGateOnItsTimeline) {
    for (const bool keyFirst : {true, false}) {
        SCOPED_TRACE(keyFirst ? "key first" : "gate first");
        // The old host goes before its save folder is deleted, and the folder goes before the next
        // Start, so the second order begins without the first one's progress.
        host.reset();
        std::filesystem::remove_all(saveDir);
        Start(2, 1);
        const GateParts p = Parts();
        ASSERT_TRUE(p.gate && p.key && p.blocker && p.leafL && p.leafR);
        ASSERT_TRUE(p.gate->GetGameObject().ActiveInHierarchy());
        // The closed rotations are copied now, as the expected open ones are built from them.
        const glm::quat leafL0 = p.leafL->LocalRotation(), leafR0 = p.leafR->LocalRotation();
        const float gateZ = p.gate->GetNode().Position().z;
        // Thirty units leave the archer time for two shots and the opening before he walks up to
        // the gate.
        PlaceArcher(gateZ - 30.0f);

        engine::GameObject& first = keyFirst ? *p.key : p.gate->GetGameObject();
        engine::GameObject& second = keyFirst ? p.gate->GetGameObject() : *p.key;
        ASSERT_TRUE(ShootAtObject(first, [&] { return Middle(first); }));
        ASSERT_TRUE(WaitForPin(1));
        host->Step(kFps / 4);
        // The log still holds the first round's opening, so the wait is for a rise and not for a
        // fixed number: in the second round the count has to go from 1 to 2.
        const int openings = LogCount("Gate: opening");
        ASSERT_TRUE(ShootAtObject(second, [&] { return Middle(second); }));
        ASSERT_TRUE(StepUntil([&] { return LogCount("Gate: opening") > openings; }, 4 * kFps))
            << "the gate never opened";
        // From the opening on: the way is free at 0.1 s, the leaves are open at 1.1 s.
        host->Step(3);
        // At 60 frames a second, 3 frames are 0.05 s, before the way is freed, and 9 are 0.15 s,
        // after it. The last 57 make 66 frames, or 1.1 s.
        EXPECT_TRUE(p.blocker->Enabled());
        host->Step(6);
        EXPECT_FALSE(p.blocker->Enabled());
        host->Step(57);
        const glm::vec3 z(0, 0, 1);
        auto same = [](const glm::quat& a, const glm::quat& b) {
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // dot product is the cosine of half the angle between the two, so 0.9999 allows about
            // 1.6 degrees.
            return std::abs(glm::dot(a, b)) > 0.9999f;
        };
        // Multiplying on the right turns the leaf about its own z axis from its closed pose. The
        // right leaf turns the other way.
        EXPECT_TRUE(
            same(p.leafL->LocalRotation(), leafL0 * glm::angleAxis(glm::radians(90.0f), z)));
        EXPECT_TRUE(
            same(p.leafR->LocalRotation(), leafR0 * glm::angleAxis(glm::radians(-90.0f), z)));
        // The archer walks through the open gate.
        ASSERT_TRUE(
            StepUntil([&] { return aim->GetNode().Position().z > gateZ + 3.0f; }, 15 * kFps));
        EXPECT_FALSE(aim->IsDead());
    }
}

TEST_F(GateScenario, WalkingIntoAClosedGateKills) {
    Start(2, 1);
    const GateParts p = Parts();
    ASSERT_TRUE(p.gate);
    const float gateZ = p.gate->GetNode().Position().z;
    // Near enough to reach the gate within the four seconds below, with no shot fired.
    PlaceArcher(gateZ - 8.0f);
    ASSERT_TRUE(StepUntil([&] { return aim->IsDead(); }, 4 * kFps)) << "walked through the gate";
    EXPECT_LT(aim->GetNode().Position().z, gateZ);
    EXPECT_TRUE(PageShown("Lose"));
}

// --- pop-up targets ---------------------------------------------------------------------------

TEST_F(HazardScenario, APopUpTargetPinnedByEitherEndPaysTenHeartsOnceAndTakesTheRope) {
    for (const int end : {1, 2}) {
        SCOPED_TRACE(end == 1 ? "first end" : "second end");
        host.reset();
        std::filesystem::remove_all(saveDir);
        Start(2, 1);
        game::ArcherTarget* popUp = First<game::ArcherTarget>();
        ASSERT_TRUE(popUp && popUp->Board());
        engine::GameObject& board = *popUp->Board();
        // The shots aim at the board's first child, while the hit is checked against the board,
        // which ShootAtObject finds by climbing the parents.
        engine::GameObject& face = board.GetNode().Child(0)->Owner();
        auto faceMiddle = [&face] {
            const engine::Node& n = face.GetNode();
            return n.Position() + n.Rotation() * (n.LossyScale() * glm::vec3(0.0f, 1.9f, 0.0f));
        };
        // The height of the board's up vector: 1 when it stands, 0 when it lies flat. Above 0.999
        // means within about 2.6 degrees of upright.
        auto upright = [&board] { return (board.GetNode().Rotation() * glm::vec3(0, 1, 0)).y; };
        EXPECT_LT(upright(), 0.1f);  // lying flat
        PlaceArcher(popUp->GetNode().Position().z - 18.0f);
        ASSERT_TRUE(StepUntil([&] { return popUp->IsShowed(); }, 2 * kFps));
        host->Step(kFps + 6);
        EXPECT_GT(upright(), 0.999f);

        std::vector<game::FlyLikesPanel::GenderMerge> merges;
        // Declared after `merges`, so it is destroyed before the vector its callback writes to.
        Listen<game::FlyLikesPanel::GenderMerge> merge(
            game::RopePair::PairMerged,
            [&](game::FlyLikesPanel::GenderMerge gm) { merges.push_back(gm); });
        // To make the board the second end, the first is spent on the road. The launch number must
        // read 1 before the next shot.
        if (end == 2) {
            ASSERT_TRUE(ShootAtGround());
            ASSERT_TRUE(StepUntil([&] { return aim->LaunchNumber() == 1; }, kFps));
            host->Step(kFps / 4);
        }
        ASSERT_TRUE(ShootAtObject(board, faceMiddle));
        ASSERT_TRUE(StepUntil([&] { return popUp->IsHit(); }, 2 * kFps)) << "the pin never came";
        host->Step(kFps / 2 + 6);
        // Comparing whole vectors checks the number of merges as well as their kind.
        EXPECT_EQ(merges, std::vector{game::FlyLikesPanel::GenderMerge::normal});
        EXPECT_EQ(game::HUD::HeartsInLevel(), 10);
        EXPECT_EQ(LivePanels(), 1);  // the red heart
        EXPECT_LT(upright(), 0.1f);  // fallen back
        EXPECT_EQ(aim->CurrentRope(), nullptr);
        // Back at 0, so the next shot counts as a first end, whichever end hit the board.
        EXPECT_EQ(aim->LaunchNumber(), 0);

        // The next shot starts a rope of its own; the target takes no second pin.
        ASSERT_TRUE(ShootAtGround());
        ASSERT_TRUE(StepUntil([&] { return aim->CurrentRope() != nullptr; }, kFps));
        EXPECT_EQ(aim->LaunchNumber(), 1);
        host->Step(kFps);
        EXPECT_EQ(merges.size(), 1u);
        EXPECT_EQ(game::HUD::HeartsInLevel(), 10);
    }
}

// A target pinned while it still lies flat, before the archer came near, counts all the same:
// the player is the scene's.
TEST_F(HazardScenario, APopUpTargetPinnedBeforeTheArcherCameNearStillPays) {
    Start(2, 1);
    game::ArcherTarget* popUp = First<game::ArcherTarget>();
    ASSERT_TRUE(popUp && popUp->Board());
    ASSERT_TRUE(StepUntil([&] { return aim->IsSpawned(); }, 5 * kFps));
    // A real rope has to be out, or the check below that the hit takes it away would prove
    // nothing.
    ASSERT_TRUE(ShootAtGround());
    ASSERT_TRUE(StepUntil([&] { return aim->CurrentRope() != nullptr; }, kFps));
    EXPECT_FALSE(popUp->IsShowed());
    // The pin is reported by a direct call, with no shot at the flat board. No frame is stepped
    // afterwards, so the hit, the hearts and the rope's removal must all happen within the call.
    popUp->FirstObjectAttached(popUp->Board()->GetComponent<game::Target>());
    EXPECT_TRUE(popUp->IsHit());
    EXPECT_EQ(game::HUD::HeartsInLevel(), 10);
    EXPECT_EQ(aim->CurrentRope(), nullptr);
    EXPECT_EQ(aim->LaunchNumber(), 0);
}

// --- the generated level --------------------------------------------------------------------

TEST_F(HazardScenario, TheGeneratedLevelKeepsItsGateAndItsLavaAtRandom) {
    Start(scenario::HandMadeLevels() + 1, 7);
    constexpr int kStarts = 200;
    int gates = 0, pools = 0;
    for (int i = 0; i < kStarts; ++i) {
        // The first round uses the scene Start has loaded and the other 199 reload it, which gives
        // the 200 loads checked at the end. A reload is only requested here and happens during the
        // steps.
        if (i > 0) {
            host->GetWorld().RequestSceneReload();
            host->Step(2);
        }
        engine::GameObject* generated = host->GetWorld().Find("GeneratedLevel");
        ASSERT_TRUE(generated && generated->ActiveSelf());
        std::vector<game::Gate*> gate;
        std::vector<game::Key*> key;
        std::vector<game::Lava*> lava;
        // `true` includes inactive objects, so a hazard left out of this round is still found and
        // can be checked as inactive.
        generated->GetComponentsInChildren(gate, true);
        generated->GetComponentsInChildren(key, true);
        generated->GetComponentsInChildren(lava, true);
        ASSERT_TRUE(gate.size() == 1 && key.size() == 1 && lava.size() == 1);
        const bool hasGate = gate[0]->GetGameObject().ActiveInHierarchy();
        // The key must come and go with its gate.
        EXPECT_EQ(key[0]->GetGameObject().ActiveInHierarchy(), hasGate);
        gates += hasGate;
        pools += lava[0]->GetGameObject().ActiveInHierarchy();
    }
    EXPECT_EQ(host->GetWorld().SceneLoadCount(), kStarts);
    // In 200 starts this allows about 70 to 110 gates, and the next line about 130 to 170 pools.
    EXPECT_NEAR(gates / double(kStarts), 0.45, 0.10);
    EXPECT_NEAR(pools / double(kStarts), 0.75, 0.10);
}

}  // namespace
