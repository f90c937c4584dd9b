// Scene and template files: every value form of the format, and the errors of bad files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/fixture.h"
#include "scene/resources.h"
#include "scene/world.h"

namespace scenetest {
namespace {

using engine::GameObject;

// One object of each kind of key and one field of each kind of value. Rig refers to Hand
// (defined later in the file) and to itself.
const char* const kRig = R"({
  "format": 1,
  "objects": [{
    "id": 1, "name": "Rig", "tag": "Player", "layer": 8,
    "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "components": [{"type": "TestLinker", "fields": {
      "_flag": true, "_count": -3, "_speed": 2.5, "_label": "bow", "_mode": 2,
      "_offset": [0.5, 0, -1], "_turn": [0, 0, 0.70710678, 0.70710678],
      "_object": {"ref": 2}, "_probe": {"ref": 2, "index": 1},
      "_list": [{"ref": 1}, null, {"ref": 2}],
      "_leg": {"_length": 3, "_foot": {"ref": 2}, "_probes": [{"ref": 2}, {"ref": 2, "index": 1}]},
      "_legs": [{"_length": 4}, {"_foot": {"ref": 1}}],
      "_prefab": {"template": "Parts/Arrow"}
    }}],
    "children": [{
      "id": 2, "name": "Hand", "active": false, "rotation": [0, 0, 0, 1],
      "components": [
        {"type": "TestProbe", "fields": {"_value": 5, "_target": {"ref": 1}}},
        {"type": "TestProbe", "enabled": false, "fields": {"_target": null}}
      ]
    }]
  }]
})";

// Loads the rig as a template and compares each field with the value in the text above.
// Parts/Arrow is written first because the rig's prefab field must name a template that exists.
TEST_F(SceneTest, ATemplateFileReadsEveryValueForm) {
    WriteResource("Parts/Arrow", R"({"format": 1, "objects": [{"name": "Arrow"}]})");
    WriteResource("Rig", kRig);
    const engine::Template* t = World().LoadTemplate("Rig");
    // The last log message is shown when loading fails; the test for an empty log is needed
    // because back() on an empty list is undefined.
    ASSERT_NE(t, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().message);
    EXPECT_EQ(World().LoadTemplate("Rig"), t);  // loaded once
    GameObject* rig = t->Root();
    ASSERT_NE(rig, nullptr);
    GameObject& hand = rig->GetNode().Child(0)->Owner();

    EXPECT_EQ(rig->Name(), "Rig");
    EXPECT_EQ(rig->Tag(), "Player");
    EXPECT_EQ(rig->Layer(), 8);
    EXPECT_EQ(rig->GetNode().LocalPosition(), glm::vec3(1, 2, 3));
    // Three numbers are Euler angles in degrees, and four, as in Hand's rotation and the _turn
    // field, are a quaternion with w last. The angle is compared with a tolerance because it may
    // not come back as exactly 90.
    EXPECT_NEAR(rig->GetNode().LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(rig->GetNode().LocalScale(), glm::vec3(2));
    EXPECT_EQ(hand.Path(), "Rig/Hand");
    EXPECT_FALSE(hand.ActiveSelf());
    // Hand's description has no tag key, so this is the default.
    EXPECT_EQ(hand.Tag(), "Untagged");

    const Linker& l = *rig->GetComponent<Linker>();
    std::vector<Probe*> probes;
    // Collects both of Hand's probes in file order, so probes[1] is the one that "index": 1 names
    // and the one switched off by "enabled": false.
    hand.GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_TRUE(l._flag);
    EXPECT_EQ(l._count, -3);
    EXPECT_FLOAT_EQ(l._speed, 2.5f);
    EXPECT_EQ(l._label, "bow");
    EXPECT_EQ(l._mode, Mode::Fast);
    EXPECT_EQ(l._offset, glm::vec3(0.5f, 0, -1));
    const glm::vec3 turned = l._turn * glm::vec3(1, 0, 0);  // 90 degrees about z
    EXPECT_NEAR(turned.x, 0, 1e-5);
    EXPECT_NEAR(turned.y, 1, 1e-5);
    EXPECT_EQ(l._object.Get(), &hand);
    EXPECT_EQ(l._probe.Get(), probes[1]);
    ASSERT_EQ(l._list.size(), 3u);
    EXPECT_EQ(l._list[0].Get(), rig);
    // A null in the list keeps its place as an unset reference, so the items after it do not move
    // up.
    EXPECT_FALSE(l._list[1].IsSet());
    EXPECT_EQ(l._list[2].Get(), &hand);
    EXPECT_FLOAT_EQ(l._leg._length, 3);
    EXPECT_EQ(l._leg._foot.Get(), &hand);
    EXPECT_EQ(l._leg._probes.size(), 2u);
    EXPECT_EQ(l._leg._probes[1].Get(), probes[1]);
    ASSERT_EQ(l._legs.size(), 2u);
    EXPECT_FLOAT_EQ(l._legs[0]._length, 4);
    EXPECT_FALSE(l._legs[0]._foot.IsSet());
    EXPECT_FLOAT_EQ(l._legs[1]._length, 1);  // left out: keeps its default
    EXPECT_EQ(l._legs[1]._foot.Get(), rig);
    EXPECT_EQ(l._prefab.path, "Parts/Arrow");
    // The field stores the path as text, and Get() answers the template behind it.
    ASSERT_NE(l._prefab.Get(), nullptr);
    EXPECT_EQ(l._prefab.Get()->Root()->Name(), "Arrow");
    EXPECT_EQ(probes[0]->_value, 5);
    EXPECT_EQ(probes[0]->_target.Get(), rig);
    EXPECT_TRUE(probes[0]->Enabled());
    EXPECT_FALSE(probes[1]->Enabled());
    // The same table prints an object for debugging.
    const std::string dump = engine::DescribeObject(*rig);
    // A reference is printed as the path of its object, here Rig/Hand, and not as the id used in
    // the file.
    EXPECT_NE(dump.find("\"_label\": \"bow\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"object\": \"Rig/Hand\""), std::string::npos) << dump;

    // Stored objects are data: they never wake and are not part of the scene.
    EXPECT_TRUE(rig->IsAsset());
    EXPECT_FALSE(rig->ActiveInHierarchy());
    EXPECT_TRUE(HookLog().empty());
    EXPECT_TRUE(World().Roots().empty());
    EXPECT_EQ(World().Find("Rig"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// "[[[...]]]", `depth` arrays deep.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Arm with a chain of `depth` objects below it, each the only child of the one above.
std::string Chain(int depth) {
    std::string text = R"({"name": "Arm")";
    for (int i = 0; i < depth; ++i) text += R"(, "children": [{"name": "L")";
    for (int i = 0; i < depth; ++i) text += "}]";
    return text + "}";
}

// Each case replaces the same file with one that has a single fault. Loading must answer null,
// leave the object count alone and log exactly one error that says where the fault is.
TEST_F(SceneTest, ABadFileNamesFileObjectAndFieldAndBuildsNothing) {
    WriteResource("Parts/Arrow", R"({"objects": [{"name": "Arrow"}]})");
    // Wraps one object description as Root/Arm, next to an object with id 1 that carries
    // a probe, so references and component indices have something to name.
    auto inArm = [](const std::string& arm) {
        // The arm is placed below Root so that messages have to give the full path 'Root/Arm'.
        // Root has id 1 and one probe, which makes id 1 a valid target, index 1 on it out of
        // range, and a second id 1 a duplicate.
        return R"({"format": 1, "objects": [{"id": 1, "name": "Root",
                   "components": [{"type": "TestProbe"}], "children": [)" +
               arm + "]}]}";
    };
    auto armWith = [&](const std::string& component) {
        return inArm(R"({"id": 2, "name": "Arm", "components": [)" + component + "]}");
    };
    // The fragments are searched for separately and in no fixed order, so the wording between them
    // may change without breaking the test.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> fragments;  // each must appear in the one error logged
    };
    // The deep cases are sized to hit one limit each. The wrappers around a field value open 8
    // brackets, so 1000 more make 1008, which passes the 1024 limit and reaches the type check.
    // Chain(255) opens 5 + 2 * 255 = 515 brackets, also allowed, but with Root and Arm it is 257
    // levels of children, one too many. Chain(5000) opens about 10000 brackets and is stopped by
    // the bracket limit first. Keep these sums in mind when changing the wrappers or the limits.
    const Case cases[] = {
        {"bad JSON", R"({"format": 1, "objects": [)", {"Bad.json", "not valid JSON", "line 1"}},
        {"no objects array", R"({"format": 1, "things": []})", {"Bad.json", "\"objects\""}},
        {"unknown format",
         R"({"format": 2, "objects": []})",
         {"Bad.json", "'format'", "expected 1", "found number 2"}},
        {"unknown component type",
         armWith(R"({"type": "Nope"})"),
         {"Bad.json", "object 'Root/Arm'", "component 'Nope'", "no component type"}},
        {"unknown field",
         armWith(R"({"type": "TestProbe", "fields": {"_nope": 1}})"),
         {"object 'Root/Arm'", "component 'TestProbe'", "field '_nope'", "no such field",
          "_value"}},
        {"wrong value type",
         armWith(R"({"type": "TestProbe", "fields": {"_value": "five"}})"),
         {"object 'Root/Arm'", "field '_value'", "expected an integer", "found string \"five\""}},
        {"wrong value in a nested struct",
         armWith(R"({"type": "TestLinker", "fields": {"_leg": {"_length": "long"}}})"),
         {"object 'Root/Arm'", "field '_leg'", "'_length'", "expected a number",
          "found string \"long\""}},
        {"wrong item in a list",
         armWith(R"({"type": "TestLinker", "fields": {"_list": [{"ref": 1}, 5]}})"),
         {"object 'Root/Arm'", "field '_list'[1]", "expected a reference", "found number 5"}},
        {"reference to a missing id",
         armWith(R"({"type": "TestProbe", "fields": {"_target": {"ref": 99}}})"),
         {"object 'Root/Arm'", "field '_target'", "expected the id of an object in this file",
          "found object {\"ref\":99}"}},
        {"component index out of range",
         armWith(R"({"type": "TestLinker", "fields": {"_probe": {"ref": 1, "index": 1}}})"),
         {"object 'Root/Arm'", "field '_probe'", "carrying the referenced component"}},
        {"duplicate id",
         inArm(R"({"id": 1, "name": "Arm"})"),
         {"object 'Root/Arm'", "id 1 is used twice"}},
        {"layer out of range",
         inArm(R"({"name": "Arm", "layer": 32})"),
         {"object 'Root/Arm'", "'layer'", "expected a layer in 0..31", "found number 32"}},
        {"bad position",
         inArm(R"({"name": "Arm", "position": [1, 2]})"),
         {"object 'Root/Arm'", "'position'", "expected an array of 3 numbers", "found array"}},
        {"unknown object key",
         inArm(R"({"name": "Arm", "colour": "red"})"),
         {"object 'Root/Arm'", "unknown key 'colour'"}},
        {"missing template path",
         armWith(R"({"type": "TestLinker", "fields": {"_prefab": {"template": "Parts/Bow"}}})"),
         {"object 'Root/Arm'", "field '_prefab'", "expected the path of an existing template",
          "Parts/Bow"}},
        {"enum value past its last",
         armWith(R"({"type": "TestLinker", "fields": {"_mode": 3}})"),
         {"object 'Root/Arm'", "field '_mode'", "expected one of 0 (Off), 1 (Slow), 2 (Fast)",
          "found number 3"}},
        {"negative enum value",
         armWith(R"({"type": "TestLinker", "fields": {"_mode": -1}})"),
         {"field '_mode'", "expected one of 0 (Off)", "found number -1"}},
        // Damage that used to crash or hang: a message quotes a short flat excerpt of a bad
        // value, and a file nesting deeper than anything a scene needs is refused at once.
        {"field value nested 1000 deep",
         armWith(R"({"type": "TestProbe", "fields": {"_value": )" + Nested(1000) + "}}"),
         {"object 'Root/Arm'", "field '_value'", "expected an integer", "found array [[[[", "..."}},
        {"children nested 1000 deep in arrays",
         inArm(R"({"name": "Arm", "children": )" + Nested(1000) + "}"),
         {"object 'Root/Arm', children", "expected an object description", "found array [[[["}},
        {"field value nested 100000 deep",
         armWith(R"({"type": "TestProbe", "fields": {"_value": )" + Nested(100000) + "}}"),
         {"Bad.json", "brackets nest deeper than 1024 levels"}},
        {"children 257 levels deep",
         inArm(Chain(255)),
         {"object 'Root'", "children nest deeper than 256 levels"}},
        {"children 5000 levels deep",
         inArm(Chain(5000)),
         {"Bad.json", "brackets nest deeper than 1024 levels"}},
    };
    // Taken once before the loop, so objects left behind by any case would make that case and the
    // later ones fail.
    const int objectsBefore = World().ObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the count below would add up the errors of earlier cases.
        log.Clear();
        WriteResource("Bad", c.text);
        // The name is the same each time, so a failed load must not be remembered: the next case
        // has to read the new text.
        EXPECT_EQ(World().LoadTemplate("Bad"), nullptr);
        EXPECT_EQ(World().ObjectCount(), objectsBefore);
        // Fatal on purpose, since the next line takes the last log entry and needs one to exist.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        const std::string& message = log.Entries().back().message;
        for (const std::string& f : c.fragments)
            EXPECT_NE(message.find(f), std::string::npos) << "no \"" << f << "\" in: " << message;
        // Quoting a value nested 1000 deep in full would take 2000 characters, so this bound holds
        // only if the message cuts the excerpt short.
        EXPECT_LT(message.size(), 400u) << message;
    }
    // Faults found late, after some objects were described correctly, must not have woken or
    // destroyed anything that logs a hook.
    EXPECT_EQ(Hooks({"Awake", "OnEnable", "OnDisable", "OnDestroy"}), std::vector<std::string>{});

    // The same from text, for tools: the message comes back too.
    std::string error;
    // Index 4 is the unknown field case, so a new case placed before it would change what is
    // tested here. The given name stands at the front of the message where a file name would
    // otherwise be.
    EXPECT_EQ(World().LoadTemplateFromText("Inline", cases[4].text, &error), nullptr);
    EXPECT_NE(error.find("Inline: object 'Root/Arm'"), std::string::npos) << error;
    EXPECT_EQ(World().ObjectCount(), objectsBefore);
}

// The largest tree that is still accepted, one level below the refused case with 257, so the two
// tests together pin the limit from both sides.
TEST_F(SceneTest, TreesUpToTheDepthLimitLoad) {
    // Root, Arm and 254 more: 256 levels.
    WriteResource("Deep", R"({"objects": [{"name": "Root", "children": [)" + Chain(254) + "]}]}");
    const engine::Template* t = World().LoadTemplate("Deep");
    ASSERT_NE(t, nullptr);
    // Starts at 1 for the root and adds one for each step down. Following the first child is
    // enough because no object in the chain has more than one.
    int depth = 1;
    const engine::Node* n = &t->Root()->GetNode();
    for (; n->ChildCount() > 0; n = n->Child(0)) ++depth;
    EXPECT_EQ(depth, 256);
    // Each of the 254 lower objects adds "/L", two characters, so the path has 8 + 508 = 516. This
    // shows that the names survived all the way down.
    EXPECT_EQ(n->Owner().Path().size(), std::string("Root/Arm").size() + 254 * 2);
}

// A path that leaves the resource folder, by ".." or by starting at the file system root, fails
// like a missing one: a null template and one logged error.
TEST_F(SceneTest, MissingAndClimbingPathsAreRefused) {
    EXPECT_EQ(World().LoadTemplate("Nowhere"), nullptr);
    EXPECT_EQ(World().LoadTemplate("../Outside"), nullptr);
    EXPECT_EQ(World().LoadTemplate("/etc/passwd"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    // The refusal already happens when the path is turned into a file name, and an empty result
    // stands for it. A good path gets the resource folder in front and .json behind.
    EXPECT_TRUE(engine::Resources::FileOf("../x").empty());
    EXPECT_EQ(engine::Resources::FileOf("Scenes/Level"), folder.string() + "/Scenes/Level.json");
}

// Checks the build list on files of its own first, then switches to the default resources and
// loads the real first scene.
TEST_F(SceneTest, TheBuildListAndTheGameSceneLoad) {
    WriteResource("build", R"({"scenes": ["Scenes/First", "Scenes/Second"]})");
    EXPECT_EQ(engine::Resources::BuildScenes(),
              (std::vector<std::string>{"Scenes/First", "Scenes/Second"}));
    // The same file now holds a string where a list belongs. The result is an empty list, which
    // also shows that the earlier good list was not kept.
    WriteResource("build", R"({"scenes": "Scenes/First"})");
    EXPECT_TRUE(engine::Resources::BuildScenes().empty());

    // From here on resources come from the default root and no longer from the test's folder, so
    // the bad build list written above does not affect the first scene.
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    ASSERT_TRUE(host->LoadFirstScene());
    GameObject* camera = World().FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // Tied to the scene file itself: moving the main camera there means changing this position
    // too. Finding it by tag keeps the check independent of its name and its place in the tree.
    EXPECT_EQ(camera->GetNode().Position(), glm::vec3(0, 6, -11));
    EXPECT_NE(World().FindWithTag("Player"), nullptr);
    // Counts only errors that mention "Scenes/", because the bad build list has already put one
    // error in the same log.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Scenes/"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "build.json"), 1);  // the bad list above
}

}  // namespace
}  // namespace scenetest
