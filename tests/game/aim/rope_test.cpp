// The rope's length changes and the pair's judgement of what a rope joined.
#include <vector>

#include "aim_fixture.h"
#include "fx/particle_effect.h"
#include "game/objects/gate.h"
#include "loop/frame_loop.h"
#include "rope/rope_actor.h"

namespace aimtest {
namespace {

// The rope gets a quarter of the shot's distance, held between 1 and 6.25: a distance of 10 gives
// 2.5, while 2 would give 0.5 and is raised to 1, and 40 would give 10 and is cut to 6.25. The
// distances 4 and 25 sit exactly on the two limits.
TEST_F(AimTest, FirstShotSetsTheRopeLengthFromItsDistance) {
    LoadLevel();
    struct Case {
        float distance, length;
    };
    for (const Case c : {Case{2.0f, 1.0f}, Case{4.0f, 1.0f}, Case{10.0f, 2.5f}, Case{25.0f, 6.25f},
                         Case{40.0f, 6.25f}}) {
        SCOPED_TRACE(c.distance);
        game::Rope& rope = MakeRope({0, 0, 0});
        const glm::vec3 from = rope.Att1()->GetNode().Position();
        rope.AttachRopeFirst(rope.Att1(), HitOn(nullptr, from + glm::vec3(0, 0, c.distance)));
        Step(1);
        EXPECT_NEAR(rope.Actor()->TargetLength(), c.length, 1e-4f);
        // The rope hangs under a root object made for it, so destroying that root takes the rope
        // along. The frame after it lets the removal finish before the next case.
        engine::Destroy(&rope.GetNode().Parent()->Owner());
        Step(1);
    }
}

// Two pulls can run on one rope at once, and the one that ends last sets the length. With the
// second end after 60 frames, its 1 s pull toward 0.5 is over at 2 s and the first pull goes on to
// reach 2 at 5 s. After 360 frames the first pull is already over, so the second, ending at 7 s,
// leaves 0.5.
TEST_F(AimTest, PullOfTheFirstEndOutlastsAnEarlySecondEnd) {
    LoadLevel();
    struct Case {
        int secondAfterFrames;
        float finalLength;
    };
    // A second end within 4 s: the 5 s pull toward 2 ends last. Later: 0.5 is kept.
    for (const Case c : {Case{60, 2.0f}, Case{360, 0.5f}}) {
        SCOPED_TRACE(c.secondAfterFrames);
        game::Rope& rope = MakeRope({0, 0, 100});
        const glm::vec3 at = rope.Att1()->GetNode().Position();
        rope.AttachRopeFirst(rope.Att1(), HitOn(nullptr, at + glm::vec3(-2, 0, 10)));
        Step(c.secondAfterFrames);
        rope.AttachRopeSecond(rope.Att2(), HitOn(nullptr, at + glm::vec3(2, 0, 10)));
        Step(8 * 60);
        EXPECT_NEAR(rope.Actor()->TargetLength(), c.finalLength, 1e-4f);
        EXPECT_NEAR(rope.Actor()->RestLength(), c.finalLength, 1e-3f);
        engine::Destroy(&rope.GetNode().Parent()->Owner());
        Step(1);
    }
}

// Despite its name the call can also lengthen the rope. After one frame the target must lie
// between the old rest length and 3, which shows a gradual change from the current length. The 41
// frames make 0.68 s, past the 0.5 s asked for.
TEST_F(AimTest, LengthChangeStartsFromTheRestLengthAndCallsBack) {
    LoadLevel();
    game::Rope& rope = MakeRope();
    Step(2);
    const float rest = rope.Actor()->RestLength();
    int completed = 0;
    std::vector<float> asked;
    rope.ChangeRopeLengthToMin(3.0f, 0.5f, [&] { ++completed; });
    Step(1);
    asked.push_back(rope.Actor()->TargetLength());
    Step(40);
    EXPECT_EQ(completed, 1);
    EXPECT_GT(asked[0], rest);
    EXPECT_LT(asked[0], 3.0f);
    EXPECT_NEAR(rope.Actor()->TargetLength(), 3.0f, 1e-4f);
    // Tied to the rope: a removed rope's change stops without calling back.
    rope.ChangeRopeLengthToMin(1.0f, 0.5f, [&] { ++completed; });
    engine::Destroy(&rope.GetGameObject());
    Step(40);
    EXPECT_EQ(completed, 1);
}

// Targets of every kind at two places, for the pair table.
std::string PairTargets() {
    // A name's place in this list is the _gender number written for it, so the order must stay in
    // step with that numbering. Each kind gets an A at x = -3 and a B at x = 3, and the kinds
    // stand 2 apart along z: man at 30, woman at 32, gate at 36.
    std::string s;
    const char* names[] = {"man", "woman", "none", "gate", "key", "targetLava", "ground", "bonus"};
    for (int g = 0; g < 8; ++g)
        for (int side = 0; side < 2; ++side) {
            if (!s.empty()) s += ",\n";
            s += "{ \"name\": \"" + std::string(names[g]) + (side ? " B" : " A") +
                 "\", \"position\": [" + std::to_string(side ? 3 : -3) + ", 1, " +
                 std::to_string(30 + 2 * g) + "], \"components\": [{ \"type\": \"Target\", " +
                 "\"fields\": { \"_gender\": " + std::to_string(g) + " } }" +
                 (g == 3 ? ", { \"type\": \"Gate\", \"fields\": { \"_isManual\": true } }" : "") +
                 "] }";
        }
    return s;
}

// Both targets are set first and InitTargets then judges the pair at once, so the results are read
// with no frame in between. A man and a woman count the same in either order. The rope must
// survive in each of these cases, with or without a merge.
TEST_F(AimTest, PairRulesClassifyEveryKindOfPair) {
    LoadLevel(PairTargets());
    std::vector<FlyLikesPanelMerge> merges;
    game::RopePair::PairMerged.Add(Player(), [&](FlyLikesPanelMerge m) { merges.push_back(m); });
    using M = FlyLikesPanelMerge;
    struct Case {
        const char* first;
        const char* second;
        int merged;  // -1: nothing happens
        const char* particles;
    };
    const Case cases[] = {
        {"man A", "woman B", static_cast<int>(M::normal), "RedParticles"},
        {"woman A", "man B", static_cast<int>(M::normal), "RedParticles"},
        {"woman A", "woman B", static_cast<int>(M::lesbi), "PinkParticles"},
        {"man A", "man B", static_cast<int>(M::gay), "BlueParticles"},
        {"man A", "key B", -1, nullptr},
        {"woman A", "ground B", -1, nullptr},
        {"man A", "none B", -1, nullptr},
        {"man A", "bonus B", -1, nullptr},
        {"targetLava A", "woman B", -1, nullptr},
        {"man A", "man A", -1, nullptr},
        {"man A", "Player", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.second);
        merges.clear();
        game::Rope& rope = MakeRope();
        game::RopePair& pair = *rope.Pair();
        pair.SetFirstTarget(Find(c.first));
        pair.SetSecondTarget(Find(c.second));
        pair.InitTargets();
        if (c.merged < 0) {
            EXPECT_TRUE(merges.empty());
        } else {
            ASSERT_EQ(merges.size(), 1u);
            EXPECT_EQ(static_cast<int>(merges[0]), c.merged);
            auto* burst =
                rope.GetNode().Find(c.particles)->Owner().GetComponent<engine::ParticleEffect>();
            EXPECT_TRUE(burst->IsPlaying());
            // The burst must play halfway between the two: man A at (-3, 1, 30) and woman B at (3,
            // 1, 32) give (0, 1, 31).
            const glm::vec3 mid =
                (Find(c.first)->GetNode().Position() + Find(c.second)->GetNode().Position()) * 0.5f;
            EXPECT_NEAR(glm::length(burst->GetNode().Position() - mid), 0.0f, 1e-4f);
        }
        EXPECT_TRUE(rope.IsAlive());
        Step(1);
    }
}

// The pair works in either order, and each pass uses another gate, B and then A, so neither has
// been opened before. Unlike a couple, key and gate raise no merge and use up the rope.
TEST_F(AimTest, KeyAndGateOpenTheGateAndRemoveTheRope) {
    LoadLevel(PairTargets());
    int merges = 0;
    game::RopePair::PairMerged.Add(Player(), [&](FlyLikesPanelMerge) { ++merges; });
    for (const auto& [first, second] :
         {std::pair{"key A", "gate B"}, std::pair{"gate A", "key B"}}) {
        SCOPED_TRACE(first);
        game::Rope& rope = MakeRope();
        auto& gate = *Find(first[0] == 'g' ? first : second)->GetComponent<game::Gate>();
        const int before = engine::FrameLoop::Current()->Routines().Count(gate);
        rope.Pair()->SetFirstTarget(Find(first));
        rope.Pair()->SetSecondTarget(Find(second));
        rope.Pair()->InitTargets();
        EXPECT_EQ(engine::FrameLoop::Current()->Routines().Count(gate), before + 1)
            << "the gate starts opening";
        EXPECT_FALSE(rope.IsAlive());
        EXPECT_EQ(merges, 0);
        Step(1);
    }
}

// Arm has a collider but no Target of its own, so the search must climb to Lover. Rock finds none,
// and its event is still raised, with null.
TEST_F(AimTest, AttachEventsCarryTheTargetFromTheObjectOrItsParents) {
    LoadLevel(R"(
  { "name": "Lover", "position": [0, 0, 40],
    "components": [{ "type": "Target", "fields": { "_gender": 1 } }],
    "children": [{ "name": "Arm", "position": [0.5, 1, 0],
                   "components": [{ "type": "BoxCollider" }] }] },
  { "name": "Rock", "position": [3, 0, 40], "components": [{ "type": "BoxCollider" }] })");
    std::vector<game::Target*> first, second;
    game::RopePair::FirstObjectAttached.Add(Player(), [&](game::Target* t) { first.push_back(t); });
    game::RopePair::SecondObjectAttached.Add(Player(),
                                             [&](game::Target* t) { second.push_back(t); });
    game::Rope& rope = MakeRope();
    rope.Pair()->SetFirstTarget(Find("Arm"));
    rope.Pair()->SetSecondTarget(Find("Rock"));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], &TargetNamed("Lover"));
    EXPECT_EQ(second[0], nullptr);
    EXPECT_EQ(rope.Pair()->FirstTarget(), &TargetNamed("Lover"));
}

TEST_F(AimTest, EndsArePinnedToTheBodiesTheyHit) {
    LoadLevel(R"(
  { "name": "Crate", "position": [0, 1, 40],
    "components": [{ "type": "RigidBody", "fields": { "_isKinematic": true } }],
    "children": [{ "name": "Lid", "position": [0, 0.5, 0], "components": [{ "type": "BoxCollider" }] }] })");
    game::Rope& rope = MakeRope({0, 0, 30});
    engine::GameObject* lid = Find("Lid");
    engine::RaycastHit hit = HitOn(lid, lid->GetNode().Position());
    // The collider struck belongs to Lid, the body to its parent Crate. The end must hang on the
    // body's object so that it moves with the body, while T1 still reports the object that was
    // struck.
    hit.bodyObject = Find("Crate");
    rope.AttachRopeFirst(rope.Att1(), hit);
    Step(60);
    EXPECT_EQ(rope.Att1()->GetNode().Parent(), &Find("Crate")->GetNode());
    EXPECT_NEAR(glm::length(rope.Att1()->GetNode().Position() - hit.point), 0.0f, 1e-3f)
        << "a thing that is not a character keeps the end where it struck";
    EXPECT_EQ(rope.T1(), lid);
}

}  // namespace
}  // namespace aimtest
