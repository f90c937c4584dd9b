/*
 * Tests the animation state machine, the clips that pose bones and the skeletons that name them. A
 * controller describes states and transitions as data, and an Animator given one moves by
 * triggers: setting one only marks it, and a frame of the host or a direct call to Advance takes
 * it. The fixture owns a headless host and makes sure an animation system is present, since
 * stepping the host moves the animators through it. Some tests call Advance with exact seconds
 * instead of stepping frames.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

#include "anim/anim_system.h"
#include "anim/anim_types.h"
#include "anim/animator.h"
#include "anim/clip_registry.h"
#include "anim/skeleton.h"
#include "app/headless_host.h"
#include "base/log.h"
#include "scene/world.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The archer's machine in small: walk and aim loop, a shot plays once and returns to aim.
AnimatorController Archer() {
    AnimatorController c;
    c.name = "Archer";
    c.entryState = "walk";
    // Each row begins with the state's name, its clip, the length in seconds and whether it loops.
    // "dance" shares the "Walk" clip at another length, which the clip list test relies on.
    c.states = {{"walk", "Walk", 1.0f, true, 1.0f},
                {"aim", "Aim", 0.5f, true, 1.0f},
                {"shot", "Shot", 0.5f, false, 1.0f},
                {"dance", "Walk", 2.0f, true, 1.0f}};
    // A row begins with source, target and trigger. An empty source stands for any state, and the
    // shot's empty trigger lets it return to aim by itself once it has played.
    c.transitions = {{"", "aim", "aim", 1.0f},
                     {"", "walk", "walk", 1.0f},
                     {"aim", "shot", "shot", 1.0f},
                     {"shot", "aim", "", 1.0f},
                     {"walk", "dance", "dance", 1.0f}};
    return c;
}

class AnimTest : public ::testing::Test {
  protected:
    AnimTest() {
        if (!AnimSystem::Current()) _anim = AnimSystem::Install(host.Loop());
    }

    Animator* MakeAnimator(AnimatorController controller = Archer()) {
        auto* a = GameObject::Create("Archer")->AddComponent<Animator>();
        a->SetController(std::move(controller));
        return a;
    }

    heartstring::HeadlessHost host;
    // Declared after the host so that it is destroyed first, while the loop it was installed on
    // still exists.
    std::unique_ptr<AnimSystem> _anim;
};

TEST_F(AnimTest, TriggersMoveTheMachineBetweenStatesOnTheNextFrame) {
    Animator* a = MakeAnimator();
    EXPECT_EQ(a->CurrentState(), "walk");

    a->SetTrigger("aim");
    EXPECT_EQ(a->CurrentState(), "walk");  // taken by the frame, not by the call
    host.Step();
    EXPECT_EQ(a->CurrentState(), "aim");
    EXPECT_FALSE(a->IsTriggerSet("aim"));  // consumed

    // A reset trigger is not taken.
    a->SetTrigger("shot");
    a->ResetTrigger("shot");
    host.Step();
    EXPECT_EQ(a->CurrentState(), "aim");

    // The game's reset-then-set of the shot, then back to aim when the shot has played.
    a->ResetTrigger("shot");
    a->SetTrigger("shot");
    host.Step();
    EXPECT_EQ(a->CurrentState(), "shot");
    // A shot of 0.5 s is 30 frames. The frame that entered it added no time, so 29 more give 29/60
    // s, which is 29/30 of the length.
    host.Step(29);
    EXPECT_EQ(a->CurrentState(), "shot");
    EXPECT_NEAR(a->NormalizedTime(), 29.0f / 30.0f, 1e-4f);
    host.Step(2);
    EXPECT_EQ(a->CurrentState(), "aim");
}

TEST_F(AnimTest, AnyStateTransitionsComeFirstAndUnusedTriggersWait) {
    Animator* a = MakeAnimator();
    // "shot" has no way out of walk: it stays set until a state that takes it.
    a->SetTrigger("shot");
    host.Step(3);
    EXPECT_TRUE(a->IsTriggerSet("shot"));
    EXPECT_EQ(a->CurrentState(), "walk");

    // Both set in walk: the any-state one wins, one transition per frame.
    a->SetTrigger("dance");
    a->SetTrigger("aim");
    host.Step();
    EXPECT_EQ(a->CurrentState(), "aim");
    EXPECT_TRUE(a->IsTriggerSet("dance"));
    host.Step();
    EXPECT_EQ(a->CurrentState(), "shot");  // the waiting shot

    // An any-state transition into the current state starts it again.
    a->ResetTrigger("dance");
    a->SetTrigger("walk");
    host.Step();
    host.Step(10);
    a->SetTrigger("walk");
    host.Step();
    EXPECT_EQ(a->CurrentState(), "walk");
    // Without a restart the state would be 11 frames old, about 0.18 s.
    EXPECT_NEAR(a->StateTime(), 0.0f, 1e-6f);
}

TEST_F(AnimTest, StateTimeLoopsCountOnAndOneShotsStopAtTheEnd) {
    Animator* a = MakeAnimator();
    a->Advance(2.5f);
    EXPECT_EQ(a->CurrentState(), "walk");
    // The walk lasts 1 s, so 2.5 s is two and a half rounds; the whole rounds are counted, not
    // wrapped away.
    EXPECT_NEAR(a->NormalizedTime(), 2.5f, 1e-5f);

    AnimatorController once = Archer();
    // Without this the shot would go back to aim at its end, and the stop at full length could not
    // be seen.
    once.transitions.clear();
    once.entryState = "shot";
    a->SetController(once);
    a->Advance(0.2f);
    // 0.2 s of a 0.5 s shot is 0.4; the 5 s that follow are cut off at 1.
    EXPECT_NEAR(a->NormalizedTime(), 0.4f, 1e-5f);
    a->Advance(5.0f);
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.0f);
    a->Play("dance");
    EXPECT_EQ(a->CurrentState(), "dance");
    EXPECT_FLOAT_EQ(a->StateTime(), 0.0f);
}

TEST_F(AnimTest, DisabledAnimatorsHoldTheirStateUntilEnabledAgain) {
    Animator* a = MakeAnimator();
    host.Step(6);
    const float held = a->StateTime();
    EXPECT_NEAR(held, 6 * kFrame, 1e-5f);
    a->SetEnabled(false);
    // A trigger set while disabled is kept and taken by the first frame after enabling.
    a->SetTrigger("aim");
    host.Step(5);
    EXPECT_EQ(a->CurrentState(), "walk");
    EXPECT_FLOAT_EQ(a->StateTime(), held);

    a->SetEnabled(true);
    host.Step();
    EXPECT_EQ(a->CurrentState(), "aim");

    a->GetGameObject().SetActive(false);  // switched off with its object too
    a->SetTrigger("walk");
    host.Step();
    EXPECT_EQ(a->CurrentState(), "aim");
}

TEST_F(AnimTest, BadNamesAreReportedOnceAndChangeNothing) {
    LogCapture log;
    AnimatorController c = Archer();
    // The target does not exist, so the transition is dropped, and with it the only use of the
    // trigger "lost".
    c.transitions.push_back({"walk", "nowhere", "lost", 1.0f});
    c.transitions.push_back({"", "walk", "", 1.0f});  // from any state without a trigger
    c.entryState = "missing";
    Animator* a = MakeAnimator(c);
    EXPECT_EQ(log.Count(LogLevel::Error, "unknown state 'nowhere'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "from any state needs a trigger"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "no entry state 'missing'"), 1);
    EXPECT_EQ(a->CurrentState(), "walk");  // the first state

    a->SetTrigger("dance7");
    a->SetTrigger("dance7");
    a->SetTrigger("lost");  // only its dropped transition used it
    EXPECT_EQ(log.Count(LogLevel::Warning, "Animator[Archer]: no trigger 'dance7'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no trigger 'lost'"), 1);
    a->Play("nowhere");
    EXPECT_EQ(log.Count(LogLevel::Error, "no state 'nowhere'"), 1);
    host.Step(60);
    EXPECT_EQ(a->CurrentState(), "walk");
}

TEST_F(AnimTest, ClipsListEachClipOnceWithItsLength) {
    Animator* a = MakeAnimator();
    EXPECT_EQ(a->Name(), "Archer");
    const std::vector<AnimationClipInfo> clips = a->Clips();
    ASSERT_EQ(clips.size(), 3u);  // "Walk" serves two states; the first one's length counts
    EXPECT_EQ(clips[0].name, "Walk");
    EXPECT_FLOAT_EQ(clips[0].length, 1.0f);
    EXPECT_EQ(clips[1].name, "Aim");
    EXPECT_FLOAT_EQ(clips[1].length, 0.5f);
    EXPECT_EQ(clips[2].name, "Shot");
    EXPECT_EQ(a->Controller().Clips().size(), 3u);
}

TEST_F(AnimTest, ProceduralClipsPoseTheirBonesFromTheClipTime) {
    // The arm swings about x by 90 degrees per second of clip time.
    ClipRegistry::Register("Walk", {{"arm", "absent"}, [](float t, std::span<glm::quat> r) {
                                        // Rotations are written by position in the name list, so
                                        // slot 0 is the arm. No node here is called "absent": slot
                                        // 1 checks that a missing bone does not disturb the
                                        // others.
                                        r[0] = glm::angleAxis(glm::radians(90.0f * t),
                                                              glm::vec3(1, 0, 0));
                                        r[1] = glm::quat(0, 1, 0, 0);
                                    }});
    GameObject* body = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("arm");
    arm->GetNode().SetParent(&body->GetNode(), false);
    body->AddComponent<Skeleton>();
    auto* a = body->AddComponent<Animator>();
    a->SetController(Archer());

    auto armAngle = [&] { return glm::degrees(glm::angle(arm->GetNode().LocalRotation())); };
    a->Advance(0.25f);
    EXPECT_NEAR(armAngle(), 22.5f, 1e-3f);
    a->Advance(1.0f);  // 1.25 s into a 1 s loop
    // 1.25 s wraps to 0.25 s for the clip, and 0.25 times 90 is 22.5 degrees again.
    EXPECT_NEAR(armAngle(), 22.5f, 1e-3f);

    a->SetTrigger("aim");  // "Aim" has no registered clip: the bone keeps its pose
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentState(), "aim");
    EXPECT_NEAR(armAngle(), 22.5f, 1e-3f);
    // The registry does not belong to the host, so a clip left in it could pose bones in later
    // tests.
    ClipRegistry::Unregister("Walk");
    EXPECT_EQ(ClipRegistry::Find("Walk"), nullptr);

    LogCapture log;
    ClipRegistry::Register("Broken", {{"arm"}, nullptr});
    EXPECT_EQ(ClipRegistry::Find("Broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Broken"), 1);
}

TEST_F(AnimTest, SkeletonsFindBonesByNameAndAnswerTheChest) {
    LogCapture log;
    GameObject* body = GameObject::Create("Body");
    auto child = [](GameObject* parent, const char* name) {
        GameObject* o = GameObject::Create(name);
        o->GetNode().SetParent(&parent->GetNode(), false);
        return o;
    };
    GameObject* spine = child(body, "spine");
    GameObject* chest = child(spine, "spine.003");
    // A depth-first search meets the bone inside the spine first; a breadth-first one would reach
    // this direct child of the body earlier and return it.
    GameObject* later = child(body, "spine.003");  // same name, found later: not a bone
    auto* skeleton = body->AddComponent<Skeleton>();
    auto* a = body->AddComponent<Animator>();

    EXPECT_EQ(skeleton->Bone("spine.003").Get(), chest);
    EXPECT_NE(skeleton->Bone("spine.003").Get(), later);
    EXPECT_FALSE(a->Chest().IsSet());  // the humanoid map names no chest yet
    HumanoidMap map;
    map.chest = "spine.003";
    map.head = "spine.006";
    skeleton->SetHumanoid(map);
    EXPECT_EQ(a->Chest().Get(), chest);
    // A bone the map leaves out is null without a warning; the head, mapped to a name that no node
    // has, is reported.
    EXPECT_EQ(skeleton->HumanBoneNode(HumanBone::Hips).Get(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_FALSE(skeleton->HumanBoneNode(HumanBone::Head).IsSet());
    EXPECT_EQ(log.Count(LogLevel::Warning, "'spine.006', which is missing"), 1);

    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    EXPECT_FALSE(bare->Chest().IsSet());
    EXPECT_EQ(log.Count(LogLevel::Warning, "no skeleton"), 1);
}

TEST_F(AnimTest, MachinesAndSkeletonsLoadFromFilesAndCloneWithTheirBones) {
    RegisterAnimTypes();
    // The bone is called "chest" while its node is called "Torso"; the reference 2 joins them
    // through the child's id. The humanoid map names the bone, not the node.
    const char* text = R"({"objects": [{"name": "Woman", "components": [
        {"type": "Skeleton", "fields": {"_bindHierarchy": false,
            "_bones": [{"name": "chest", "node": {"ref": 2}}], "_humanoid": {"chest": "chest"}}},
        {"type": "Animator", "fields": {"_controller": {"name": "Woman", "entryState": "idle",
            "states": [{"name": "idle", "clip": "Idle", "length": 2}, {"name": "dance1", "clip": "Dance1"}],
            "transitions": [{"to": "dance1", "trigger": "dance1"}], "triggers": ["sadWalking"]}}}],
      "children": [{"id": 2, "name": "Torso"}]}]})";
    const Template* t = host.GetWorld().LoadTemplateFromText("woman", text);
    ASSERT_NE(t, nullptr);
    GameObject* first = Instantiate(*t);
    GameObject* second = Instantiate(*t);
    auto* a = second->GetComponent<Animator>();
    EXPECT_EQ(a->CurrentState(), "idle");
    // Each copy's reference must lead to its own Torso; the next check would catch both copies
    // sharing one.
    EXPECT_EQ(a->Chest().Get(), &second->GetNode().Find("Torso")->Owner());
    EXPECT_NE(a->Chest().Get(), first->GetComponent<Animator>()->Chest().Get());

    LogCapture log;
    a->SetTrigger("sadWalking");  // declared: no warning, though nothing takes it
    a->SetTrigger("dance1");
    host.Step();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(a->CurrentState(), "dance1");
    // The trigger went to the second copy only, so the first keeps its state though both came from
    // one template.
    EXPECT_EQ(first->GetComponent<Animator>()->CurrentState(), "idle");
}

}  // namespace
}  // namespace engine
