#pragma once
// A world with a renderer on an offscreen window (SDL's offscreen driver, through EGL), so
// that render tests need no display; and helpers to build small scenes and read pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/gl_window.h"
#include "base/screen.h"
#include "camera/camera.h"
#include "render/mesh_renderer.h"
#include "render/renderer.h"
#include "scene/world.h"

namespace render_test {

class RenderTest : public ::testing::Test {
  protected:
    static constexpr glm::ivec2 kSize{180, 320};

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        heartstring::WindowSettings ws;
        ws.size = kSize;
        ws.vsync = false;
        std::string error;
        _window = heartstring::GlWindow::Open(ws, error);
        ASSERT_TRUE(_window) << error;
        engine::Screen::SetSize(glm::vec2(kSize));
        _world = std::make_unique<engine::World>();
        engine::RenderSettings rs;
        rs.samples = 1;
        rs.shadowMapSize = 512;
        _renderer = engine::Renderer::Create(rs);
        ASSERT_TRUE(_renderer);
    }
    void TearDown() override {
        _renderer.reset();
        _world.reset();
        _window.reset();
        engine::Screen::SetSize({720.0f, 1280.0f});
    }

    /// A main camera at `position` looking at `target`.
    engine::Camera* MainCamera(glm::vec3 position, glm::vec3 target) {
        engine::GameObject* o = engine::GameObject::Create("Main Camera");
        o->SetTag("MainCamera");
        o->GetNode().SetPosition(position);
        o->GetNode().LookAt(target);
        return o->AddComponent<engine::Camera>();
    }
    engine::MeshRenderer* Shape(engine::PrimitiveShape shape, glm::vec3 at, glm::vec4 color,
                                glm::vec3 size = glm::vec3(1.0f)) {
        engine::GameObject* o = engine::GameObject::Create("Shape");
        o->GetNode().SetPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->SetShape(shape);
        r->SetColor(color);
        r->SetSize(size);
        return r;
    }
    /// Draws one frame and reads it back.
    void Draw() {
        _renderer->Render(kSize);
        ASSERT_TRUE(_renderer->ReadFrame(_pixels, _frameSize));
    }
    /// The pixel at (x, y) from the top-left, as 0..255 values.
    glm::ivec4 Pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * _frameSize.x + x) * 4;
        return {_pixels[i], _pixels[i + 1], _pixels[i + 2], _pixels[i + 3]};
    }
    /// The pixel under a world point.
    glm::ivec4 PixelAt(const engine::Camera& camera, glm::vec3 world) const {
        const glm::vec3 s = camera.WorldToScreenPoint(world);
        return Pixel(static_cast<int>(s.x), _frameSize.y - 1 - static_cast<int>(s.y));
    }
    void Save(const std::string& file) const {
        std::string error;
        EXPECT_TRUE(_renderer->WriteScreenshot(file, error)) << error;
    }

    std::unique_ptr<heartstring::GlWindow> _window;
    std::unique_ptr<engine::World> _world;
    std::unique_ptr<engine::Renderer> _renderer;
    std::vector<std::uint8_t> _pixels;
    glm::ivec2 _frameSize{0};
};

}  // namespace render_test
