// The characters' and props' looks: the bones the ragdoll and animations need, the sad
// look that follows the rain, clones, and the clips of the state machines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "anim/animator.h"
#include "anim/clip_registry.h"
#include "anim/skeleton.h"
#include "base/log.h"
#include "game/look/character_look.h"
#include "game/look/look_clips.h"
#include "game/look/look_types.h"
#include "game/look/prop_look.h"
#include "game/look/template_placer.h"
#include "render/mesh_renderer.h"
#include "render/render_types.h"
#include "scene/fields.h"
#include "scene/resources.h"
#include "scene/world.h"
#include "ui/ui_types.h"
#include "ui/world_text.h"

namespace look_test {
namespace {

using look::CharacterLook;
using look::LookKind;

// Builds characters, props and template placers from authored fields and checks the nodes,
// colours, clips and log messages that come out. Objects with fields to read are mostly made
// switched off, filled through the type's own field reader and then switched on, because these
// components build themselves as they wake. SetUp registers the UI, render and look types before a
// test makes its first object. No frames run here, so tests that need time to pass call LateUpdate
// or Advance themselves. The two placer tests also redirect the process-wide resource root to a
// temporary folder and put the old root back at the end.
class LookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::RegisterUiTypes();
        engine::RegisterRenderTypes();
        look::RegisterLookTypes();
    }
    // Wakes the look only after its kind and variant are in place; woken earlier, it would build
    // from its default fields. A failed read is reported with the reader's own error text, and the
    // object is still switched on and returned.
    CharacterLook* Character(LookKind kind, int variant = 0) {
        engine::GameObject* o = engine::GameObject::Create("Character");
        o->SetActive(false);  // fields first, then wake
        auto* l = o->AddComponent<CharacterLook>();
        engine::FieldReadContext ctx;
        // The enum goes in as its integer value under the field's authored name, just as a
        // template file would write it.
        nlohmann::json f = {{"_kind", static_cast<int>(kind)}, {"_variant", variant}};
        EXPECT_TRUE(l->Type().fields->Read(*l, f, ctx)) << ctx.error;
        o->SetActive(true);
        return l;
    }
    // Counts the node itself and its whole subtree, matching names exactly. A count says more than
    // a search: a bone built twice gives 2 and fails a check for 1, where a lookup by name would
    // be content with the first.
    static int CountNamed(const engine::Node& n, const std::string& name) {
        int count = n.Owner().Name() == name ? 1 : 0;
        for (const engine::Node* c : n.Children()) count += CountNamed(*c, name);
        return count;
    }
    // googletest constructs a new fixture for each test, so objects left over from one test are
    // not in the world of the next. Within one test they do pile up side by side, which is
    // harmless as long as searches start from the character's own node.
    engine::World _world;
};

TEST_F(LookTest, EveryKindHasTheBonesOfTheCharacterModels) {
    // The thirteen names must match to the letter, including the .L and .R endings, because bones
    // are looked up by name.
    const char* bones[] = {"spine",     "thigh.L",   "shin.L",      "foot.L",    "thigh.R",
                           "shin.R",    "foot.R",    "upper_arm.L", "forearm.L", "upper_arm.R",
                           "forearm.R", "spine.003", "spine.006"};
    for (LookKind kind : {LookKind::Man, LookKind::Woman, LookKind::Archer}) {
        CharacterLook* l = Character(kind);
        const engine::Node& root = l->GetNode();
        for (const char* b : bones) EXPECT_EQ(CountNamed(root, b), 1) << b;
        // The skeleton knows them and finds the chest for the aim.
        const auto* skeleton = l->GetComponent<engine::Skeleton>();
        // These two are assertions rather than expectations because the lines after them go
        // through the pointer and the chest handle.
        ASSERT_TRUE(skeleton);
        ASSERT_TRUE(skeleton->Chest().IsAlive());
        EXPECT_EQ(skeleton->Chest()->Name(), "spine.003");
        // Feet on the ground, head at a person's height.
        const float head = skeleton->Bone("spine.006")->GetNode().Position().y;
        // Heights are world positions, and the character was created without moving it. The foot
        // bone may sit between 0.01 and 0.11, so it is neither sunk into the ground nor floating
        // above it.
        const float foot = skeleton->Bone("foot.L")->GetNode().Position().y;
        EXPECT_NEAR(foot, 0.06f, 0.05f);
        EXPECT_GT(head, 1.3f);
        EXPECT_LT(head, 1.8f);
        EXPECT_GT(l->Parts().size(), 15u);
    }
    // Bow, arrow and wings belong to the archer's kind alone. The check on a man below shows that
    // the count really depends on the kind and is not met by parts that are built for everyone.
    CharacterLook* archer = Character(LookKind::Archer);
    for (const char* part : {"Bow", "Arrow", "wing.L", "wing.R"})
        EXPECT_EQ(CountNamed(archer->GetNode(), part), 1) << part;
    EXPECT_EQ(CountNamed(Character(LookKind::Man)->GetNode(), "Bow"), 0);
}

// Men and women read apart: a woman has a skirt (a cone at the hips) and warm colours, a
// man cool ones.
TEST_F(LookTest, MenAndWomenDifferInShapeAndColour) {
    // The colours change with the variant, so the rule has to hold for variants 0 to 3. The
    // variant number is printed when a colour check fails.
    for (int variant = 0; variant < 4; ++variant) {
        auto torso = [](CharacterLook* l) {
            const engine::Node* waist = l->GetNode().Find("spine/spine.001");
            return waist->Owner().GetComponent<engine::MeshRenderer>()->Color();
        };
        // Looks at the renderers on the spine object itself, not at those on its child bones, so
        // the skirt must be a component of that object for this to find it.
        auto hasSkirt = [](CharacterLook* l) {
            std::vector<engine::MeshRenderer*> parts;
            l->GetNode().Find("spine")->Owner().GetComponents(parts);
            for (auto* p : parts)
                if (p->Shape() == engine::PrimitiveShape::Cone) return true;
            return false;
        };
        CharacterLook* man = Character(LookKind::Man, variant);
        CharacterLook* woman = Character(LookKind::Woman, variant);
        EXPECT_FALSE(hasSkirt(man));
        EXPECT_TRUE(hasSkirt(woman));
        // The two checks compare different channels: a man's torso has more blue than red, a
        // woman's more red than green. Neither sets a fixed colour, so a palette can change as
        // long as these orders hold.
        EXPECT_GT(torso(man).b, torso(man).r) << variant;
        EXPECT_GT(torso(woman).r, torso(woman).g) << variant;
    }
}

// The look is sad exactly while the rain plays, whoever starts it: blue-grey all over with
// the cloud shown; when the rain stops (or its object is switched off), colours come back.
TEST_F(LookTest, ASadCharacterIsGreyUnderARainCloudWhileTheRainPlays) {
    CharacterLook* l = Character(LookKind::Woman);
    engine::ParticleEffect* rain = l->Rain();
    ASSERT_TRUE(rain);
    // The visible cloud is a child of the rain's object and is switched on and off separately from
    // the particles, which is why its own active flag is checked.
    const engine::Node* puffs = rain->GetNode().Find("Puffs");
    ASSERT_TRUE(puffs);
    // One part outside the limits is enough to fail. For example (0.40, 0.45, 0.55) passes: blue
    // leads green, green leads red, the spread is 0.15 and blue is below 0.75. A colour of (0.8,
    // 0.3, 0.3) fails because red exceeds green. The parts are read again on each call, so the
    // same lambda serves before and after a change of mood.
    auto grey = [&] {
        for (const look::LookPart& p : l->Parts()) {
            const glm::vec4 c = p.part->Color();
            // Blue leads a little, no other hue shows, and nothing is bright.
            if (!(c.b >= c.g && c.g >= c.r) || c.b - c.r > 0.25f || c.b > 0.75f) return false;
        }
        return true;
    };
    // Without this starting point the later grey checks would prove nothing, since a character
    // built grey would pass them too.
    EXPECT_FALSE(grey());
    EXPECT_FALSE(puffs->Owner().ActiveSelf());

    rain->Play();  // as the game's mood logic does
    // The look takes over the rain's state in LateUpdate, so it has to be called after each change
    // and before the colours are read.
    l->LateUpdate();
    EXPECT_EQ(l->ShownMood(), look::LookMood::Sad);
    EXPECT_TRUE(grey());
    EXPECT_TRUE(puffs->Owner().ActiveSelf());

    rain->GetGameObject().SetActive(false);  // pinned: the rain's object goes off
    l->LateUpdate();
    EXPECT_EQ(l->ShownMood(), look::LookMood::Happy);
    // The comparison is exact: colours must come back from the value stored with the part, not be
    // worked out backwards from the grey.
    for (const look::LookPart& p : l->Parts()) EXPECT_EQ(p.part->Color(), p.color);

    // From here the mood goes through SetMood instead of a direct Play. The rain's object has to
    // be on again first, because with it off the look has just returned to happy.
    rain->GetGameObject().SetActive(true);
    l->SetMood(look::LookMood::Sad);
    l->LateUpdate();
    EXPECT_TRUE(grey());
    l->SetMood(look::LookMood::Happy);
    l->LateUpdate();
    EXPECT_FALSE(grey());
}

// The original has already built its bones when it is copied, so the copy arrives with a finished
// set. Waking must not build a second one: there is still a single spine and the same number of
// parts.
TEST_F(LookTest, ACloneKeepsItsBonesAndItsOwnParts) {
    CharacterLook* original = Character(LookKind::Man, 1);
    CharacterLook* copy = engine::Instantiate(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(CountNamed(copy->GetNode(), "spine"), 1);
    ASSERT_EQ(copy->Parts().size(), original->Parts().size());
    for (std::size_t i = 0; i < copy->Parts().size(); ++i) {
        ASSERT_TRUE(copy->Parts()[i].part.IsAlive());
        // Being alive is not enough, since a handle still pointing at the original's part would be
        // alive as well. Lying under the copy's own node proves that the references were moved
        // over to the copy.
        EXPECT_TRUE(copy->Parts()[i].part->GetNode().IsChildOf(copy->GetNode()));
    }
    ASSERT_TRUE(copy->Rain());
    EXPECT_NE(copy->Rain(), original->Rain());
}

// Every state of both machines plays a registered clip, each entered by the trigger of its
// name; the six dances are six different moves.
TEST_F(LookTest, StateMachinesPlayRegisteredClipsAndTheDancesDiffer) {
    for (const engine::AnimatorController& c :
         {look::CharacterController(), look::ArcherController()}) {
        for (const engine::AnimatorState& s : c.states) {
            EXPECT_TRUE(engine::ClipRegistry::Find(s.clip)) << s.clip;
            bool triggered = false;
            // Only a transition with an empty `from` counts, so a state that can be entered just
            // from one particular state fails here.
            for (const auto& t : c.transitions)
                triggered |= t.from.empty() && t.to == s.name && t.trigger == s.name;
            EXPECT_TRUE(triggered) << s.name;
        }
    }
    std::set<std::string> names;
    for (const auto& s : look::CharacterController().states) names.insert(s.name);
    for (const char* n :
         {"idle", "dance1", "dance2", "dance3", "dance4", "dance5", "dance6", "sadWalking"})
        EXPECT_TRUE(names.count(n)) << n;
    names.clear();
    for (const auto& s : look::ArcherController().states) names.insert(s.name);
    for (const char* n : {"aim", "shot", "walk", "land", "fall", "ropeFly", "fly", "dance"})
        EXPECT_TRUE(names.count(n)) << n;

    // Poses start as identity rotations, one per bone of the clip (glm's constructor takes w
    // first), and the clip then writes its sample at time t into them.
    auto pose = [](const std::string& clip, float t) {
        auto c = engine::ClipRegistry::Find(clip);
        std::vector<glm::quat> q(c->bones.size(), glm::quat(1, 0, 0, 0));
        c->sample(t, q);
        return q;
    };
    // Starting b at a + 1 compares each pair once and no dance with itself, which makes 15 pairs.
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b) {
            // Sums 1 - |dot| over three moments and the bones. For unit quaternions the dot is the
            // cosine of half the angle between them, so equal poses add 0, and a single bone 60
            // degrees apart adds about 0.13, already over the limit. The absolute value is needed
            // because q and -q are the same rotation. Bones are paired by index, so the dance
            // clips must list them in the same order.
            float difference = 0.0f;
            for (float t : {0.1f, 0.35f, 0.6f}) {
                const auto pa = pose("Character/dance" + std::to_string(a), t);
                const auto pb = pose("Character/dance" + std::to_string(b), t);
                for (std::size_t i = 0; i < pa.size(); ++i)
                    difference += 1.0f - std::abs(glm::dot(pa[i], pb[i]));
            }
            EXPECT_GT(difference, 0.05f) << "dance" << a << " and dance" << b;
        }
}

TEST_F(LookTest, TheAnimatorMovesTheBonesOfABuiltCharacter) {
    CharacterLook* l = Character(LookKind::Man);
    auto* animator = l->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->CurrentState(), "idle");
    animator->SetTrigger("dance1");
    // Advancing by hand both takes the transition and poses the bones. The arm is measured 0.3 s
    // into the dance, so a change to the start of that clip can affect the check below.
    animator->Advance(0.3f);
    EXPECT_EQ(animator->CurrentState(), "dance1");
    // The point half a unit along the arm's own -y stands for the hand. With nothing rotated it
    // would lie 0.5 below the shoulder, so finding it above shows that the clip really turned the
    // bones.
    const engine::Node* arm = l->GetNode().Find("spine/spine.001/spine.003/upper_arm.R");
    ASSERT_TRUE(arm);
    // Arms up: the hand is above the shoulder.
    EXPECT_GT(arm->TransformPoint({0, -0.5f, 0}).y, arm->Position().y);
}

TEST_F(LookTest, PropsBuildTheirShapesAndTilesTheirLabel) {
    auto prop = [](look::PropKind kind, const char* label) {
        engine::GameObject* o = engine::GameObject::Create("Prop");
        o->SetActive(false);
        auto* p = o->AddComponent<look::PropLook>();
        engine::FieldReadContext ctx;
        nlohmann::json f = {{"_kind", static_cast<int>(kind)}, {"_label", label}};
        EXPECT_TRUE(p->Type().fields->Read(*p, f, ctx)) << ctx.error;
        o->SetActive(true);
        return p;
    };
    // Walks the enum by number from 0 to Arrow, which relies on Arrow being the last kind and on
    // there being no gaps. A kind added after Arrow is not covered until this bound is moved.
    for (int k = 0; k <= static_cast<int>(look::PropKind::Arrow); ++k) {
        look::PropLook* p = prop(static_cast<look::PropKind>(k), "");
        const engine::Node* built = p->GetNode().Find("Look");
        ASSERT_TRUE(built) << k;
        std::vector<engine::MeshRenderer*> shapes;
        built->Owner().GetComponentsInChildren(shapes);
        EXPECT_GE(shapes.size(), 1u) << k;
    }
    look::PropLook* tile = prop(look::PropKind::MultiplierTile, "x5");
    const engine::Node* label = tile->GetNode().Find("Look/Label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Owner().GetComponent<engine::WorldText>()->Text(), "x5");
    EXPECT_GT(label->Up().z, 0.99f);  // lies flat, reading away from the camera
}

// A template that places itself, directly or through another, is placed once round the loop
// and then refused with the chain named, instead of nesting copies until the stack runs out.
TEST_F(LookTest, ATemplateThatPlacesItselfIsRefusedWithItsChain) {
    // The process id in the folder name keeps test processes running at the same time from writing
    // over each other's templates.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("heartstring_look_cycle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Loop");
    // Produces a template with a single object that holds a placer, so placer("A", "Loop/B") is an
    // object A that places Loop/B as it wakes.
    auto placer = [](const char* name, const char* places) {
        return std::string(R"({"objects": [{"name": ")") + name +
               R"(", "components": [{"type": "TemplatePlacer", "fields": {"_template": ")" +
               places + "\"}}]}]}";
    };
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before a template is loaded.
    std::ofstream(folder / "Loop" / "A.json") << placer("A", "Loop/B");
    std::ofstream(folder / "Loop" / "B.json") << placer("B", "Loop/A");
    std::ofstream(folder / "Loop" / "Self.json") << placer("Self", "Loop/Self");
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(folder.string());
    engine::LogCapture log;

    struct Case {
        const char* path;
        const char* chain;
        const char* deepest;  // the last copy placed
    };
    // From Loop/A the holder places A, A places B, and B asks for A again and is refused, which
    // leaves Holder/A/B. Loop/Self is refused one step sooner, which leaves Holder/Self.
    for (const Case c : {Case{"Loop/A", "(Loop/A -> Loop/B -> Loop/A)", "Holder/A/B"},
                         Case{"Loop/Self", "(Loop/Self -> Loop/Self)", "Holder/Self"}}) {
        SCOPED_TRACE(c.path);
        log.Clear();
        engine::GameObject* holder = engine::GameObject::Create("Holder");
        holder->SetActive(false);
        auto* p = holder->AddComponent<look::TemplatePlacer>();
        engine::FieldReadContext ctx;
        EXPECT_TRUE(p->Type().fields->Read(*p, {{"_template", c.path}}, ctx)) << ctx.error;
        holder->SetActive(true);

        // Follows first children down to the last copy placed. Its path shows both that the loop
        // ran once and that it went no further.
        const engine::Node* n = &holder->GetNode();
        while (n->ChildCount() > 0) n = n->Child(0);
        EXPECT_EQ(n->Owner().Path(), c.deepest);
        // A single error means the refusal happened once, at the bottom, and was not repeated by
        // the placers above it.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_NE(log.Entries().back().message.find(c.chain), std::string::npos)
            << log.Entries().back().message;
    }
    engine::Resources::SetRoot(previousRoot);
    std::filesystem::remove_all(folder);
}

// `_fields` sets values on the placed copy, by component type; what cannot be set is logged
// with the placer and leaves the copy as its template has it.
TEST_F(LookTest, APlacerSetsFieldsOfTheCopyItPlaces) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("heartstring_look_fields_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Set");
    std::ofstream(folder / "Set" / "Sign.json")
        << R"({"objects": [{"name": "Sign", "children": [{"name": "Board", "components": [
              {"type": "WorldText", "fields": {"_text": "old"}}]}]}]})";
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(folder.string());
    engine::LogCapture log;
    // Each case gives the overrides, the text the sign should show afterwards and the number of
    // errors expected.
    const struct {
        const char* what;
        nlohmann::json fields;
        const char* text;
        int errors;
    } cases[] = {
        {"a field of a component below the root", {{"WorldText", {{"_text", "new"}}}}, "new", 0},
        {"a type the copy does not hold", {{"MeshRenderer", {{"_emission", 1}}}}, "old", 1},
        {"a field the type does not have", {{"WorldText", {{"_size", 2}}}}, "old", 1},
    };
    // Each pass places a fresh copy of the same template. The later cases expect "old" although
    // the first one set "new", so they also show that an override stays on its copy and does not
    // reach the template.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        engine::GameObject* holder = engine::GameObject::Create("Holder");
        holder->SetActive(false);
        auto* p = holder->AddComponent<look::TemplatePlacer>();
        engine::FieldReadContext ctx;
        ASSERT_TRUE(
            p->Type().fields->Read(*p, {{"_template", "Set/Sign"}, {"_fields", c.fields}}, ctx))
            << ctx.error;
        holder->SetActive(true);
        ASSERT_TRUE(p->Placed());
        const engine::Node* board = p->Placed()->GetNode().Find("Board");
        ASSERT_TRUE(board);
        EXPECT_EQ(board->Owner().GetComponent<engine::WorldText>()->Text(), c.text);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
    }
    // Anything but an object of objects is refused as the file loads.
    auto* p = engine::GameObject::Create("Bad")->AddComponent<look::TemplatePlacer>();
    engine::FieldReadContext ctx;
    // Here the value under the type name is the number 3 instead of an object of fields. Read
    // itself fails and names the type, before any template is placed.
    EXPECT_FALSE(p->Type().fields->Read(*p, {{"_fields", {{"WorldText", 3}}}}, ctx));
    EXPECT_NE(ctx.error.find("WorldText"), std::string::npos) << ctx.error;
    engine::Resources::SetRoot(previousRoot);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace look_test
