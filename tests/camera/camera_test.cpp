/*
 * Checks how a camera maps between world and screen, and how a director moves the main camera
 * among virtual cameras. Each test gets its own headless host with a portrait screen, and objects
 * are created through the engine as in the game. A screen point holds pixels counted from the
 * bottom left and, as its third value, the depth along the view direction. The director tests
 * switch virtual cameras through their objects, step frames, and read the result from the main
 * camera's position. Frames last a sixtieth of a second, so frame counts stand for blend times.
 */
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "app/headless_host.h"
#include "base/log.h"
#include "base/screen.h"
#include "camera/camera_director.h"
#include "camera/virtual_camera.h"
#include "loop/time.h"
#include "scene/game_object.h"
#include "scene/node.h"

namespace engine {
namespace {

// Compares by the distance between the two points, so one tolerance covers all three axes
// together. It is in world units or in pixels, depending on what is compared.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    EXPECT_LT(glm::length(a - b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                             << b.x << ", " << b.y << ", " << b.z << ")";
}

class CameraTest : public ::testing::Test {
  protected:
    // Makes an untagged camera, so it does not become the main camera until a test tags its
    // object. The angles are in degrees.
    Camera& NewCamera(const glm::vec3& position, const glm::vec3& euler = glm::vec3(0.0f)) {
        GameObject* o = GameObject::Create("Camera");
        o->GetNode().SetPosition(position);
        o->GetNode().SetEulerAngles(euler);
        return *o->AddComponent<Camera>();
    }

    heartstring::HeadlessHost host;  // a 720 x 1280 screen
};

TEST_F(CameraTest, ScreenPointsOfACameraLookingDownZ) {
    ASSERT_EQ(Screen::Size(), glm::vec2(720, 1280));
    const Camera& camera = NewCamera({0, 0, 0});
    // 60 degrees high: at depth 10 the screen's top edge is 10 tan 30 up, its right edge
    // that times the aspect 720 / 1280 across.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    // A point straight ahead lands in the middle of the screen, with its distance as the depth.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {360, 640, 10});
    ExpectNear(camera.WorldToScreenPoint({0, top, 10}), {360, 1280, 10});
    // 0.5625 is 720 / 1280, so this is the right edge; the negative height puts it at the bottom,
    // where y is 0.
    ExpectNear(camera.WorldToScreenPoint({top * 0.5625f, -top, 10}), {720, 0, 10});
    // A point behind the camera is still projected, and its negative depth is how a caller can
    // tell.
    EXPECT_NEAR(camera.WorldToScreenPoint({1, 1, -5}).z, -5.0f, 1e-5f);

    const Camera& turned = NewCamera({0, 0, 0}, {0, 180, 0});
    // Half a turn about the vertical axis makes the point at -10 the one ahead, with a positive
    // depth.
    ExpectNear(turned.WorldToScreenPoint({0, 0, -10}), {360, 640, 10});
}

TEST_F(CameraTest, WorldToScreenToWorldRoundTrips) {
    struct Pose {
        glm::vec3 position, euler;
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}}, {{3, 4, -10}, {20, -35, 10}}, {{0, 10, 0}, {90, 0, 0}}};
    const glm::vec3 inFront[] = {{1, 2, 8}, {-3, 0.5f, 20}, {0.1f, -0.1f, 0.5f}, {40, -30, 200}};
    for (const Pose& pose : poses) {
        const Camera& camera = NewCamera(pose.position, pose.euler);
        const Node& node = camera.GetNode();
        for (const glm::vec3& local : inFront) {
            // The points are given in the camera's own space, where z is the depth, and then
            // carried into the world by the pose. That is why the screen depth can be compared
            // with local z.
            const glm::vec3 world = node.Position() + node.Rotation() * local;
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            // An error of a fraction of a pixel spreads with distance, so the tolerance grows with
            // depth: 0.02 units at depth 20, 0.2 at 200.
            ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f * local.z);
        }
        // The other direction, starting from a pixel and a depth.
        const glm::vec3 pixel(100, 1200, 7);
        ExpectNear(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(pixel)), pixel);
    }
}

TEST_F(CameraTest, TheRayThroughAPixelStartsOnTheNearPlaneAndHitsWhatThePixelShows) {
    Camera& camera = NewCamera({2, 3, -4}, {15, 30, 0});
    const glm::vec2 pixel(500, 300);
    const ScreenRay ray = camera.ScreenPointToRay(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The start of the ray projects back onto the same pixel, at the depth of the near plane.
    ExpectNear(camera.WorldToScreenPoint(ray.origin), {pixel, camera.NearClipPlane()});
    const glm::vec3 shown = camera.ScreenToWorldPoint({pixel, 25.0f});
    // With a unit direction this is the distance along the ray to the spot nearest the shown
    // point. The two coincide only if the ray really passes through it.
    const float along = glm::dot(shown - ray.origin, ray.direction);
    ExpectNear(ray.PointAt(along), shown);
}

TEST_F(CameraTest, TheMainCameraIsTheOneOnTheObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    NewCamera({0, 0, 0});  // untagged
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& main = NewCamera({0, 0, 0});
    main.GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &main);
    // The tag alone is not enough, since a camera on an inactive object is not found.
    main.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, BadSettingsAreRefused) {
    LogCapture log;
    Camera& camera = NewCamera({0, 0, 0});
    camera.SetFieldOfView(0.0f);
    camera.SetFieldOfView(180.0f);
    camera.SetClipPlanes(1.0f, 0.5f);
    EXPECT_EQ(camera.FieldOfView(), 60.0f);
    EXPECT_EQ(camera.NearClipPlane(), 0.3f);
    VirtualCamera* virtualCamera = GameObject::Create("Virtual")->AddComponent<VirtualCamera>();
    virtualCamera->SetBlendTime(-1.0f);
    EXPECT_EQ(virtualCamera->BlendTime(), 1.0f);
    // One error for each refused call: a field of view of 0, one of 180, a far plane nearer than
    // the near one, and a negative blend time. The values checked above are those in place before
    // the calls.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

// A main camera with its director, and virtual cameras switched on and off by their objects.
class DirectorTest : public CameraTest {
  protected:
    // The camera starts at -50, a place no virtual camera in these tests uses, so any position
    // checked later must have come from the director.
    DirectorTest() {
        Camera& camera = NewCamera({0, 0, -50});
        camera.GetGameObject().SetTag("MainCamera");
        director = camera.GetGameObject().AddComponent<CameraDirector>();
    }

    VirtualCamera& NewVirtual(const glm::vec3& position, int priority, float blendSeconds,
                              bool active = true) {
        GameObject* o = GameObject::Create("Virtual");
        o->GetNode().SetPosition(position);
        // The object is switched before the component is added, so a camera asked for as inactive
        // does not begin as a candidate.
        o->SetActive(active);
        VirtualCamera* v = o->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        v->SetBlendTime(blendSeconds);
        return *v;
    }
    static void Switch(VirtualCamera& v, bool on) { v.GetGameObject().SetActive(on); }
    glm::vec3 Shown() const { return Camera::Main()->GetNode().Position(); }
    void Step(int frames = 1) { host.Step(frames); }

    CameraDirector* director = nullptr;
};

TEST_F(DirectorTest, TheHighestPriorityWinsAndEachBlendTakesItsTime) {
    VirtualCamera& walk = NewVirtual({0, 0, 0}, 10, 0.5f);
    // This one stays on through most of the test but loses to every other camera, so it shows only
    // once they are all off.
    VirtualCamera& low = NewVirtual({0, 0, -10}, 5, 0.0f);
    VirtualCamera& aim = NewVirtual({10, 0, 0}, 20, 1.0f, false);

    Step();  // the first camera is cut to
    ExpectNear(Shown(), {0, 0, 0});
    EXPECT_EQ(director->ActiveCamera(), &walk);

    Switch(aim, true);
    Step();
    ExpectNear(Shown(), {0, 0, 0});  // the blend starts from what was shown
    // The step before only started the blend, so these 30 frames are 0.5 s of the one-second
    // blend.
    Step(30);
    ExpectNear(Shown(), {5, 0, 0});  // in-out: half way at half time
    Step(30);
    ExpectNear(Shown(), {10, 0, 0});
    EXPECT_FALSE(director->IsBlending());

    // Back to the walking camera, over its own 0.5 s.
    Switch(aim, false);
    // One frame to start and 15 to move make 0.25 s, half of the walking camera's 0.5 s. The blend
    // time comes from the camera being blended to.
    Step(16);
    ExpectNear(Shown(), {5, 0, 0});
    Step(15);
    ExpectNear(Shown(), {0, 0, 0});

    // Turned back half way: the camera goes on from where it stands, with no jump.
    Switch(aim, true);
    // One frame to start and 30 to move bring the aiming camera's one-second blend half way.
    Step(31);
    ExpectNear(Shown(), {5, 0, 0});
    Switch(aim, false);
    Step();
    ExpectNear(Shown(), {5, 0, 0});
    // The new blend runs from 5 to 0 over the walking camera's full 0.5 s, although only half the
    // distance is left.
    Step(30);
    ExpectNear(Shown(), {0, 0, 0});

    // An equal priority switched on later wins; the lower one never shows.
    VirtualCamera& cinematic = NewVirtual({0, 5, 0}, 10, 0.0f);
    // A blend time of zero cuts to the new camera within one frame.
    Step();
    ExpectNear(Shown(), {0, 5, 0});
    EXPECT_EQ(director->ActiveCamera(), &cinematic);
    Switch(cinematic, false);
    Switch(walk, false);
    Step();
    EXPECT_EQ(director->ActiveCamera(), &low);

    // With none left the camera stays where it is.
    Switch(low, false);
    const glm::vec3 before = Shown();
    Step(10);
    ExpectNear(Shown(), before);
    EXPECT_EQ(director->ActiveCamera(), nullptr);
}

TEST_F(DirectorTest, AVirtualCameraFollowsItsTargetAndLooksAtIt) {
    GameObject* player = GameObject::Create("Player");
    VirtualCamera& follow = NewVirtual({0, 0, 0}, 10, 0.0f);
    follow.SetFollow(player);
    follow.SetFollowOffset({0, 2, -5});
    follow.SetLookAt(player);

    Step();
    // The target stands at the origin, so the camera's place is the offset itself.
    ExpectNear(Shown(), {0, 2, -5});
    player->GetNode().SetPosition({0, 0, 10});
    Step();
    ExpectNear(Shown(), {0, 2, 5});
    // From (0, 2, 5) to the player at (0, 0, 10) is (0, -2, 5). The camera looks straight at the
    // player, who therefore appears in the middle of the screen at a depth of about 5.39.
    ExpectNear(Camera::Main()->GetNode().Forward(), glm::normalize(glm::vec3(0, -2, 5)));
    ExpectNear(Camera::Main()->WorldToScreenPoint(player->GetNode().Position()),
               {360, 640, glm::length(glm::vec3(0, 2, 5))});
}

TEST_F(DirectorTest, InTheFixedStepTheCameraMovesOnlyWhenAStepRuns) {
    for (const bool inFixedStep : {false, true}) {
        VirtualCamera& first = NewVirtual({0, 0, 0}, 100, 0.0f);
        Step();
        director->SetUpdateInFixedStep(inFixedStep);
        // A frozen game runs frames but no fixed steps.
        Time::SetTimeScale(0.0f);
        VirtualCamera& second = NewVirtual({10, 0, 0}, 200, 0.0f);
        Step();
        // Without the fixed step the cut happens even in a frozen game; with it, the first
        // camera's view stays until time runs again.
        ExpectNear(Shown(), inFixedStep ? glm::vec3(0, 0, 0) : glm::vec3(10, 0, 0));
        Time::SetTimeScale(1.0f);
        Step();
        ExpectNear(Shown(), {10, 0, 0});
        // Both are switched off so that the camera with priority 200 does not beat the next pass's
        // camera with priority 100.
        Switch(first, false);
        Switch(second, false);
    }
}

}  // namespace
}  // namespace engine
