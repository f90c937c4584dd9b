/*
 * Builds the small level the aim tests play in and the helpers that act on it. The constructor
 * makes a private resource folder and a headless host reading from it; LoadLevel writes the scene
 * there and loads it, Land steps until the player has spawned, and the pointer helpers then aim
 * and shoot. Pointer positions are worked out for the next frame, so no frame may run between
 * asking for one and tapping.
 */
#include "aim_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "camera/camera.h"
#include "physics/collider.h"
#include "scene/resources.h"
#include "scene/world.h"

namespace aimtest {
namespace {

// Every layer but the interface (5) and the player (8).
constexpr const char* kAimLayers = "4294967007";

// Objects refer to each other by id, so extra objects need ids not used here. The comma before
// them is added below, so extra must be complete JSON objects without a leading or trailing comma.
// The targets are on layer 9, inside the aim mask.
std::string LevelJson(const std::string& extra) {
    std::ostringstream s;
    s << R"({ "format": 1, "objects": [
  { "id": 1, "name": "Player", "tag": "Player", "layer": 8,
    "components": [
      { "type": "RigidBody", "fields": { "_isKinematic": true, "_useGravity": false } },
      { "type": "BoxCollider", "fields": { "_center": [0, 1, 0], "_size": [1, 2, 1] } },
      { "type": "CharacterFly", "enabled": false },
      { "type": "CharacterAim", "fields": {
          "_targetRaycastPoint": { "ref": 2 }, "_camera": { "ref": 3 },
          "_layerMask": )"
      << kAimLayers << R"(,
          "_aimCamera": { "ref": 4 }, "_aim": { "ref": 5 }, "_arrow": { "ref": 8 },
          "_bow": { "ref": 9 }, "_ropeTemplate": { "template": "Templates/Rope" },
          "_attachment": { "ref": 7 }, "_rigidbody": { "ref": 1 },
          "_lavaCamera": { "ref": 10 }, "_cinematicCamera": { "ref": 11 },
          "_finishGroup": { "ref": 12 }, "_characterFly": { "ref": 1 },
          "finishPoint": { "ref": 13 } } } ],
    "children": [
      { "id": 3, "name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -5],
        "components": [{ "type": "Camera" }] },
      { "id": 7, "name": "Attachment", "layer": 8, "position": [0, 1.2, 0.3],
        "components": [{ "type": "RopeCollider" }] },
      { "id": 14, "name": "Hand", "position": [0.3, 1.2, 0.3], "children": [
        { "id": 8, "name": "Arrow", "position": [0, -0.05, 0.05],
          "components": [{ "type": "MeshRenderer" }, { "type": "MeshRenderer" }] },
        { "id": 9, "name": "Bow", "components": [{ "type": "MeshRenderer" }] } ] } ] },
  { "id": 2, "name": "Aim Point", "position": [0, 1.5, 6] },
  { "id": 4, "name": "Aim Camera" },
  { "id": 5, "name": "Aim Marker" },
  { "id": 10, "name": "Lava Camera", "active": false },
  { "id": 11, "name": "Cinematic Camera" },
  { "id": 12, "name": "Finish Panel",
    "components": [{ "type": "FinishGroup", "fields": { "_characterAim": { "ref": 1, "index": 0 } } }] },
  { "id": 13, "name": "Finish", "position": [0, 0, 100] },
  { "id": 20, "name": "Woman", "layer": 9, "position": [-2, 1, 20],
    "components": [{ "type": "BoxCollider", "fields": { "_size": [1.2, 2, 1] } },
                   { "type": "Target", "fields": { "_gender": 1 } }] },
  { "id": 21, "name": "Man", "layer": 9, "position": [2, 1, 20],
    "components": [{ "type": "BoxCollider", "fields": { "_size": [1.2, 2, 1] } },
                   { "type": "Target", "fields": { "_gender": 0 } }] },
  { "id": 30, "name": "HUD", "layer": 5,
    "components": [{ "type": "Canvas", "fields": { "_referenceResolution": [720, 1280] } }],
    "children": [
      { "name": "Corner Button", "layer": 5,
        "components": [
          { "type": "UiRect", "fields": { "_anchorMin": [0, 0], "_anchorMax": [0, 0],
              "_pivot": [0, 0], "_anchoredPosition": [0, 0], "_sizeDelta": [100, 100] } },
          { "type": "Image" }, { "type": "Button" }] } ] })";
    if (!extra.empty()) s << ",\n" << extra;
    s << "\n] }\n";
    return s.str();
}

// Searches depth first, a child before its own children, and returns the first match or null. The
// starting node itself is not tested. A dead owner is passed over, but the nodes below it are
// still searched.
engine::GameObject* FindIn(const engine::Node& node, const std::string& name) {
    for (const engine::Node* child : node.Children()) {
        if (child->Owner().IsAlive() && child->Owner().Name() == name) return &child->Owner();
        if (engine::GameObject* found = FindIn(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Process id, suite and test name together keep tests that run side by side out of each other's
// folders.
AimTest::AimTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("heartstring-aim-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" +
              test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Templates");
    // The game's own rope template, so that the tests play the rope the game ships.
    std::filesystem::copy_file(
        std::filesystem::path(engine::Resources::DefaultRoot()) / "Templates" / "Rope.json",
        folder / "Templates" / "Rope.json");
    heartstring::HostSettings settings;
    settings.resourceRoot = folder.string();
    host = std::make_unique<heartstring::HeadlessHost>(settings);
}

AimTest::~AimTest() {
    // The host goes first, while the folder it reads from still exists.
    host.reset();
    std::error_code ec;
    // The error_code form, because an exception leaving a destructor would end the whole test
    // program.
    std::filesystem::remove_all(folder, ec);
}

void AimTest::LoadLevel(const std::string& extraObjects) {
    std::filesystem::create_directories(folder / "Scenes");
    // The temporary stream closes at the end of this statement, so the text is fully written
    // before the load reads it.
    std::ofstream(folder / "Scenes" / "AimLevel.json") << LevelJson(extraObjects);
    // A failure here returns from LoadLevel alone; the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(host->LoadScene("Scenes/AimLevel"));
}

void AimTest::Land() {
    // One frame past three seconds at sixty frames a second, by when the player must have spawned.
    Step(181);
    ASSERT_TRUE(Aim().IsSpawned());
}

engine::GameObject* AimTest::Find(const std::string& name) const {
    for (engine::GameObject* root : host->GetWorld().Roots()) {
        if (root->Name() == name) return root;
        if (engine::GameObject* found = FindIn(root->GetNode(), name)) return found;
    }
    return nullptr;
}

game::CharacterAim& AimTest::Aim() const {
    return *Player().GetComponent<game::CharacterAim>();
}

game::Target& AimTest::TargetNamed(const std::string& name) const {
    return *Find(name)->GetComponent<game::Target>();
}

// Finds the pixel to press so that the aim line passes through a world point, which must lie ahead
// of the camera. It follows the line from the eye to the aim plane, then undoes the move the press
// makes. With the player at the origin, not aiming, and the frame's small walk left out, the
// target at (2, 1, 20) gives depth 11, wanted (0.88, 2.12, 6) and ray (0.08, -0.08, 1).
glm::vec2 AimTest::PointerToward(const glm::vec3& world) const {
    const engine::Camera& camera = *Find("Main Camera")->GetComponent<engine::Camera>();
    // Where the camera and the aim point will be in the next frame.
    const float speed =
        Aim().IsAiming() ? game::CharacterAim::kAimWalkSpeed : game::CharacterAim::kWalkSpeed;
    const glm::vec3 eye = camera.GetNode().Position() + glm::vec3(0, 0, speed / 60.0f);
    const float aimZ = Player().GetNode().Position().z + speed / 60.0f + 6.0f;
    const glm::vec3 start = Aim().IsAiming()
                                ? glm::vec3(AimPoint().Position().x, AimPoint().Position().y, aimZ)
                                : glm::vec3(0.0f, 3.0f, aimZ);
    const float depth = aimZ - eye.z;
    const glm::vec3 wanted = eye + (world - eye) * (depth / (world.z - eye.z));
    // The press frame moves the aim point from `start` by depth times the ray direction
    // through the pointer's pixel.
    const glm::vec3 ray((wanted.x - start.x) / depth, (wanted.y - start.y) / depth, 1.0f);
    // The ray is a direction, so the present camera position serves here although eye is the next
    // frame's.
    const glm::vec3 pixel = camera.WorldToScreenPoint(camera.GetNode().Position() + ray);
    return glm::vec2(pixel);
}

// Writes the press and the release into the pointer's script and runs no frame; the caller has to
// step.
void AimTest::Tap(glm::vec2 at, int holdFrames) {
    const long long f = NextFrame();
    host->Pointer().At(f, true, at).At(f + holdFrames, false, at);
}

void AimTest::ShootAt(const glm::vec3& world) {
    Tap(PointerToward(world));
    Step(2);
}

game::Rope& AimTest::MakeRope(const glm::vec3& position) {
    engine::GameObject* holder = engine::GameObject::Create("Rope Holder");
    holder->GetNode().SetPosition(position);
    const engine::Template* tpl = host->GetWorld().LoadTemplate("Templates/Rope");
    EXPECT_NE(tpl, nullptr);
    engine::GameObject* rope = engine::Instantiate(*tpl, &holder->GetNode());
    // Switched on here, so the rope is active whatever state the template stores.
    rope->SetActive(true);
    return *rope->GetComponent<game::Rope>();
}

// Makes a hit by hand, without a physics query. A null object leaves collider and body at their
// defaults, for a hit that has just a point.
engine::RaycastHit HitOn(engine::GameObject* object, const glm::vec3& point) {
    engine::RaycastHit hit;
    hit.point = point;
    if (object) {
        hit.collider = object->GetComponent<engine::Collider>();
        hit.bodyObject = object;
    }
    return hit;
}

}  // namespace aimtest
