// Frames drawn on an offscreen window and read back: what the camera sees lands where it
// should, the sun casts shadows, ropes and particles show, the screen controls cover the
// 3D view in their order, and screenshots are written.
#include <GLES3/gl3.h>

#include <algorithm>
#include <filesystem>

#include "base/log.h"
#include "device/screen_capture.h"
#include "fx/particle_effect.h"
#include "render/lighting.h"
#include "render/rope_lines.h"
#include "render_fixture.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/image.h"
#include "ui/ui_rect.h"
#include "ui/ui_types.h"

namespace render_test {
namespace {

using engine::PrimitiveShape;

bool Near(glm::ivec4 a, glm::ivec4 b, int tolerance) {
    return glm::all(
        glm::lessThanEqual(glm::abs(glm::ivec3(a) - glm::ivec3(b)), glm::ivec3(tolerance)));
}
int Brightness(glm::ivec4 p) {
    return p.r + p.g + p.b;
}

TEST_F(RenderTest, MeshesAppearWhereTheCameraSeesThemInFrontOfTheSky) {
    engine::Camera* camera = MainCamera({0, 2, -6}, {0, 1, 0});
    engine::MeshRenderer* red = Shape(PrimitiveShape::Sphere, {-1.2f, 1, 0}, {1, 0, 0, 1});
    engine::MeshRenderer* blue = Shape(PrimitiveShape::Box, {1.2f, 1, 0}, {0, 0, 1, 1});
    // Behind the red ball: hidden by it.
    Shape(PrimitiveShape::Box, {-1.2f, 1, 3}, {0, 1, 0, 1}, glm::vec3(1.5f));
    Draw();
    const glm::ivec4 r = PixelAt(*camera, red->GetNode().Position());
    const glm::ivec4 b = PixelAt(*camera, blue->GetNode().Position());
    EXPECT_GT(r.r, 2 * std::max(r.g, r.b)) << r.r << "," << r.g << "," << r.b;
    EXPECT_GT(b.b, 2 * std::max(b.r, b.g)) << b.r << "," << b.g << "," << b.b;
    // The top row shows the sky: bluish and bright.
    const glm::ivec4 sky = Pixel(kSize.x / 2, 1);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(Brightness(sky), 450);
}

// Under a raised slab the ground lies in the sun's shadow; beside it, in the sun.
TEST_F(RenderTest, TheSunCastsShadowsOnTheGround) {
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->GetNode().LookAt({0, -1, 0.001f});  // straight down
    sun->AddComponent<engine::DirectionalLight>()->SetShadowStrength(0.8f);
    engine::Camera* camera = MainCamera({0, 8, -6}, {0, 0, 1});
    Shape(PrimitiveShape::Plane, {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, {30, 1, 30});
    Shape(PrimitiveShape::Box, {0, 1.5f, 1}, {1, 1, 1, 1}, {1.5f, 0.1f, 1.5f});
    Draw();
    // Seen past the slab's edge: look at ground points just outside it and under its middle
    // from an angle where the slab does not cover them.
    const glm::ivec4 shaded = PixelAt(*camera, {0, 0, 1.5f});
    const glm::ivec4 lit = PixelAt(*camera, {3, 0, 1.5f});
    EXPECT_LT(Brightness(shaded) + 60, Brightness(lit))
        << "shaded " << Brightness(shaded) << " lit " << Brightness(lit);
}

TEST_F(RenderTest, RopesFromTheirSourceAreDrawnAsTubes) {
    engine::Camera* camera = MainCamera({0, 1, -5}, {0, 1, 0});
    const int id = engine::RopeDrawing::AddSource([](engine::RopeLines& out) {
        const glm::vec3 points[] = {
            {-2, 1.5f, 0}, {-1, 1.1f, 0}, {0, 1, 0}, {1, 1.1f, 0}, {2, 1.5f, 0}};
        out.Add(points, 0.08f, {1, 0.8f, 0, 1});
    });
    Draw();
    engine::RopeDrawing::RemoveSource(id);
    const glm::ivec4 onRope = PixelAt(*camera, {0, 1, 0});
    EXPECT_GT(onRope.r, 150);
    EXPECT_GT(onRope.g, 100);
    EXPECT_LT(onRope.b, onRope.g / 2);
    Draw();  // source gone: sky again
    EXPECT_FALSE(Near(PixelAt(*camera, {0, 1, 0}), onRope, 30));
}

TEST_F(RenderTest, ParticlesAndContactShadowsShow) {
    engine::Camera* camera = MainCamera({0, 4, -6}, {0, 0.5f, 0});
    Shape(PrimitiveShape::Plane, {0, 0, 0}, {0.9f, 0.9f, 0.9f, 1}, {30, 1, 30});
    engine::GameObject* fx = engine::GameObject::Create("Sparks");
    fx->GetNode().SetPosition({-1.5f, 1.5f, 0});
    auto* effect = fx->AddComponent<engine::ParticleEffect>();
    engine::ParticleSettings s;
    s.color = {0, 1, 0, 1};
    s.startSize = 1.2f;
    s.speed = 0.0f;
    s.burstCount = 1;
    s.lifetime = 10.0f;
    effect->SetSettings(s);
    effect->Play();
    effect->Simulate(0.5f);
    engine::GameObject* feet = engine::GameObject::Create("Feet");
    feet->GetNode().SetPosition({1.5f, 0, 0});
    feet->AddComponent<engine::ContactShadow>()->SetRadius(0.8f);
    Draw();
    const glm::ivec4 spark = PixelAt(*camera, {-1.5f, 1.5f, 0});
    EXPECT_GT(spark.g, spark.r + 60);
    const glm::ivec4 patch = PixelAt(*camera, {1.5f, 0, 0});
    const glm::ivec4 ground = PixelAt(*camera, {0, 0, -2});
    EXPECT_LT(Brightness(patch) + 40, Brightness(ground));
}

TEST_F(RenderTest, ScreenControlsCoverTheViewInOrderAndWithTheirGroupAlpha) {
    engine::RegisterUiTypes();
    MainCamera({0, 1, -5}, {0, 1, 0});
    Shape(PrimitiveShape::Box, {0, 1, 0}, {0, 0, 1, 1}, glm::vec3(20.0f, 20.0f, 0.1f));
    engine::GameObject* canvas = engine::GameObject::Create("HUD");
    canvas->AddComponent<engine::Canvas>();
    auto panel = [&](glm::vec2 min, glm::vec2 max, glm::vec4 color) {
        engine::GameObject* o = engine::GameObject::Create("Panel");
        o->GetNode().SetParent(&canvas->GetNode(), false);
        auto* rect = o->AddComponent<engine::UiRect>();
        rect->SetAnchorMin(min);
        rect->SetAnchorMax(max);
        rect->SetSizeDelta({0, 0});
        o->AddComponent<engine::Image>()->SetColor(color);
        return o;
    };
    panel({0, 0}, {1, 0.5f}, {1, 0, 0, 1});  // lower half red
    panel({0.5f, 0}, {1, 1}, {0, 1, 0, 1});  // right half green, over the red
    engine::GameObject* faded = panel({0, 0.5f}, {0.5f, 1}, {1, 1, 1, 1});  // upper left white
    faded->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    Draw();
    EXPECT_TRUE(Near(Pixel(20, kSize.y - 20), {255, 0, 0, 255}, 2));  // red, lower left
    EXPECT_TRUE(Near(Pixel(kSize.x - 20, kSize.y - 20), {0, 255, 0, 255}, 2));
    const glm::ivec4 half = Pixel(20, 20);  // white at half alpha over the blue wall
    EXPECT_NEAR(half.r, 128, 20);
    EXPECT_GT(half.b, 200);
}

TEST_F(RenderTest, WithoutAMainCameraOnlyTheScreenIsDrawnAndThatIsSaidOnce) {
    Shape(PrimitiveShape::Sphere, {0, 0, 0}, {1, 0, 0, 1}, glm::vec3(100.0f));
    engine::LogCapture log;
    Draw();
    Draw();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no main camera"), 1);
    EXPECT_LT(Pixel(kSize.x / 2, kSize.y / 2).r, 250);  // the sky's colour, not the red ball
}

// Culling and instanced batches draw the picture that one call a mesh with nothing culled
// draws: turned, scaled, stretched, mirrored and see-through shapes, some out of view, one
// beyond the shadows.
TEST_F(RenderTest, CulledBatchesDrawTheSamePictureAsOneCallAMesh) {
    MainCamera({0, 3, -8}, {0, 1, 2});
    Shape(PrimitiveShape::Plane, {0, 0, 10}, {0.5f, 0.8f, 0.4f, 1}, {40, 1, 40});
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i % 4) * 1.6f - 2.4f;
        const float z = static_cast<float>(i / 4) * 2.5f;
        auto* r = Shape(static_cast<PrimitiveShape>(i % 5), {x, 0.6f, z},
                        {0.2f + 0.06f * i, 0.4f, 0.9f - 0.05f * i, 1}, {0.8f, 1.1f, 0.7f});
        r->GetNode().SetRotation(glm::quat(glm::radians(glm::vec3(10.0f * i, 25.0f * i, 0))));
    }
    Shape(PrimitiveShape::Capsule, {2.5f, 1.5f, 6}, {1, 0.5f, 0.2f, 1}, {0.6f, 2.5f, 0.6f});
    Shape(PrimitiveShape::Cone, {-2.5f, 1.2f, 6}, {0.9f, 0.9f, 0.2f, 1})
        ->GetNode()
        .SetLocalScale({-1, 1.5f, 1});  // inside out
    Shape(PrimitiveShape::Sphere, {0, 1.4f, 1}, {1, 1, 1, 0.5f}, glm::vec3(1.2f));
    Shape(PrimitiveShape::Box, {0, 1, -20}, {1, 0, 0, 1});  // behind the camera
    Shape(PrimitiveShape::Box, {30, 1, 5}, {1, 0, 0, 1});   // far off to the side
    // Far down the view, beyond the shadows' reach: drawn without reading the shadow map.
    Shape(PrimitiveShape::Box, {0, 6, 85}, {0.9f, 0.6f, 0.3f, 1}, glm::vec3(8.0f));

    const auto frame = [](bool now, engine::RenderStats& stats) {
        engine::RenderSettings rs;
        rs.samples = 1;
        rs.edgeFilter = false;
        rs.shadowMapSize = 512;
        rs.cull = rs.batch = now;
        auto renderer = engine::Renderer::Create(rs);
        std::vector<std::uint8_t> rgba;
        glm::ivec2 size;
        if (!renderer) return rgba;
        renderer->Render(kSize);
        renderer->ReadFrame(rgba, size);
        stats = renderer->Stats();
        return rgba;
    };
    engine::RenderStats before, now;
    const std::vector<std::uint8_t> a = frame(false, before), b = frame(true, now);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    int off = 0;
    for (std::size_t i = 0; i < a.size(); ++i) off += std::abs(a[i] - b[i]) > 3 ? 1 : 0;
    EXPECT_LE(off, static_cast<int>(a.size() / 2000)) << "bytes that differ";
    EXPECT_EQ(before.meshesDrawn, before.meshes);
    EXPECT_EQ(now.meshesDrawn, now.meshes - 2);
    EXPECT_EQ(before.beyondShadows, 0);
    EXPECT_GE(now.beyondShadows, 1);
    EXPECT_LT(now.drawCalls, before.drawCalls);
}

// The normals come from the model matrix in the shader: a mirrored shape (a negative scale)
// must be lit as its unmirrored twin, not from the inside, and a squashed one as its shape.
TEST_F(RenderTest, MirroredShapesAreLitAsTheirTwins) {
    MainCamera({0, 3, -8}, {0, 1, 2});
    Shape(PrimitiveShape::Plane, {0, 0, 10}, {0.5f, 0.8f, 0.4f, 1}, {40, 1, 40});
    const std::vector<std::pair<PrimitiveShape, glm::vec3>> shapes = {
        {PrimitiveShape::Sphere, {1.5f, 1.5f, 1.5f}},
        {PrimitiveShape::Box, {1.2f, 0.8f, 1.6f}},
        {PrimitiveShape::Cylinder, {1.0f, 2.0f, 1.0f}},
        {PrimitiveShape::Sphere, {2.5f, 0.6f, 1.0f}},  // squashed
    };
    std::vector<engine::MeshRenderer*> placed;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        placed.push_back(Shape(shapes[i].first, {static_cast<float>(i) * 2.2f - 3.3f, 1.2f, 2},
                               {0.8f, 0.5f, 0.3f, 1}, shapes[i].second));
    Draw();
    const std::vector<std::uint8_t> upright = _pixels;
    // Mirrored across x, and for one shape across z too (turned half round: not mirrored).
    for (std::size_t i = 0; i < placed.size(); ++i)
        placed[i]->GetNode().SetLocalScale(i == 2 ? glm::vec3(-1, 1, -1) : glm::vec3(-1, 1, 1));
    Draw();
    ASSERT_EQ(upright.size(), _pixels.size());
    int off = 0;
    for (std::size_t i = 0; i < upright.size(); ++i)
        off += std::abs(upright[i] - _pixels[i]) > 8 ? 1 : 0;
    EXPECT_LE(off, static_cast<int>(upright.size() / 500)) << "bytes that differ";
}

/// The picture in framebuffer `fbo` (0: the window's), rows from the top, alpha set to 255.
std::vector<std::uint8_t> FramebufferPixels(GLuint fbo, glm::ivec2 size) {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> rgba(bottomUp.size());
    for (int y = 0; y < size.y; ++y)
        std::copy_n(bottomUp.data() + row * (size.y - 1 - y), row, rgba.data() + row * y);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

/// Two pictures the same but for the driver's rounding of a colour into a target's own
/// format: no channel a step apart, and such steps on a pixel in a thousand at most.
::testing::AssertionResult SamePicture(const std::vector<std::uint8_t>& a,
                                       const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return ::testing::AssertionFailure() << "sizes differ";
    std::size_t steps = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(a[i] - b[i]);
        if (d > 1)
            return ::testing::AssertionFailure()
                   << "pixel " << i / 4 << " channel " << i % 4 << ": " << int(a[i]) << " against "
                   << int(b[i]);
        steps += static_cast<std::size_t>(d);
    }
    if (steps * 1000 > a.size() / 4)
        return ::testing::AssertionFailure() << steps << " channels a step apart";
    return ::testing::AssertionSuccess();
}

// The edge filter draws the frame straight into a window that has a depth buffer, and the
// picture a screenshot reads is made again from what made the frame: it must be the frame
// the window showed, controls over the world included, frame after frame. Into a
// framebuffer without depth the same frame is finished aside and copied.
TEST_F(RenderTest, AScreenshotReadsTheFrameTheWindowShows) {
    engine::RegisterUiTypes();
    MainCamera({0, 2, -6}, {0, 1, 0});
    Shape(PrimitiveShape::Plane, {0, 0, 0}, {0.5f, 0.8f, 0.4f, 1}, {30, 1, 30});
    Shape(PrimitiveShape::Sphere, {-1.2f, 1, 0}, {1, 0, 0, 1});
    engine::MeshRenderer* box = Shape(PrimitiveShape::Box, {1.2f, 1, 0}, {0, 0, 1, 1});
    box->GetNode().SetRotation(glm::quat(glm::radians(glm::vec3(20, 35, 0))));
    engine::GameObject* canvas = engine::GameObject::Create("HUD");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    panel->GetNode().SetParent(&canvas->GetNode(), false);
    auto* rect = panel->AddComponent<engine::UiRect>();
    rect->SetAnchorMin({0.1f, 0.6f});
    rect->SetAnchorMax({0.7f, 0.9f});
    rect->SetSizeDelta({0, 0});
    auto* image = panel->AddComponent<engine::Image>();
    image->SetColor({1, 1, 0.5f, 0.5f});

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint windowDepth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &windowDepth);
    ASSERT_GT(windowDepth, 0) << "the window was opened without a depth buffer";
    std::vector<std::uint8_t> window, first;
    for (int frame = 0; frame < 2; ++frame) {
        if (frame == 1) {  // the next frame differs in the world and on the screen
            box->GetNode().SetPosition({0.8f, 1.3f, 0});
            image->SetColor({0.2f, 0.4f, 1, 0.7f});
        }
        _renderer->Render(kSize);
        window = FramebufferPixels(0, kSize);
        ASSERT_TRUE(_renderer->ReadFrame(_pixels, _frameSize));
        EXPECT_TRUE(SamePicture(_pixels, window)) << "frame " << frame;
        if (frame == 0) first = window;
    }
    EXPECT_FALSE(SamePicture(first, window));
    // Reading again answers the same picture and leaves the bindings as they were.
    GLuint fbo = 0, color = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize.x, kSize.y);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_TRUE(_renderer->ReadFrame(_pixels, _frameSize));
    EXPECT_TRUE(SamePicture(_pixels, window));
    GLint drawBound = 0, readBound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBound);
    EXPECT_EQ(drawBound, static_cast<GLint>(fbo));
    EXPECT_EQ(readBound, static_cast<GLint>(fbo));
    // A target without depth: the same frame, copied into it.
    _renderer->Render(kSize, fbo);
    EXPECT_TRUE(SamePicture(FramebufferPixels(fbo, kSize), window));
    ASSERT_TRUE(_renderer->ReadFrame(_pixels, _frameSize));
    EXPECT_TRUE(SamePicture(_pixels, window));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
}

TEST_F(RenderTest, ScreenshotsWriteTheLastFrameAsPng) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "render_test_shot.png";
    std::filesystem::remove(file);
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(_renderer->WriteScreenshot(file, error));  // no frame yet
    EXPECT_FALSE(error.empty());
    MainCamera({0, 1, -5}, {0, 1, 0});
    Draw();
    ASSERT_TRUE(engine::ScreenCapture::Capture(file));  // through the device layer
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    EXPECT_FALSE(engine::ScreenCapture::Capture(file.parent_path() / "no-such-dir" / "x.png"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot write"), 1);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace render_test
