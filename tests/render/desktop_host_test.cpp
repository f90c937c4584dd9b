// The window host on SDL's offscreen driver: the window's events as the game sees them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop_host.h"
#include "loop/time.h"
#include "notice_probe.h"
#include "scene/world.h"

namespace render_test {
namespace {

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(0.0f); }
    void Open(float fixedFrameSeconds) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        NoticeProbe::Seen() = {};
        _host.reset();
        heartstring::DesktopSettings d;
        d.fixedFrameSeconds = fixedFrameSeconds;
        d.window.size = {180, 320};
        d.window.vsync = false;
        d.render.samples = 1;
        d.render.shadowMapSize = 256;
        std::string error;
        _host = heartstring::DesktopHost::Open({}, d, error);
        ASSERT_TRUE(_host) << error;
        NoticeProbe::StaticType();
        engine::GameObject::Create("Probe")->AddComponent<NoticeProbe>();
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(_host->Window().Handle());
        return e;
    }
    void Frame() {
        _host->PumpEvents();
        _host->RunFrame(1.0f / 60.0f);
    }
    std::unique_ptr<heartstring::DesktopHost> _host;
};

// SDL counts points down from the top; the game counts pixels up from the bottom.
TEST_F(DesktopHostTest, MouseAndTouchReachThePointerOnceEach) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 40, 100));
    Frame();
    EXPECT_EQ(NoticeProbe::Seen().presses, 1);
    EXPECT_NEAR(NoticeProbe::Seen().pressedAt.x, 40.5f, 1e-3f);
    EXPECT_NEAR(NoticeProbe::Seen().pressedAt.y, 320 - 100 - 0.5f, 1e-3f);
    // The mouse events SDL makes up from a touch are dropped; the touch itself counts.
    Push(Mouse(SDL_MOUSEBUTTONUP, 50, 110));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_EQ(NoticeProbe::Seen().releases, 1);
    Frame();
    EXPECT_EQ(NoticeProbe::Seen().presses, 1);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    Push(finger);
    Frame();
    EXPECT_EQ(NoticeProbe::Seen().presses, 2);
    EXPECT_NEAR(NoticeProbe::Seen().pressedAt.x, 45.0f, 1e-3f);
    EXPECT_NEAR(NoticeProbe::Seen().pressedAt.y, 80.0f, 1e-3f);
}

TEST_F(DesktopHostTest, MinimiseAndRestorePauseAndResumeAndFocusIsPassedOn) {
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    Frame();
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    EXPECT_EQ(NoticeProbe::Seen().pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(NoticeProbe::Seen().focus, (std::vector<bool>{false, true}));
}

TEST_F(DesktopHostTest, ClosingTheWindowEndsTheRunWithOneQuitNotice) {
    Frame();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(_host->Run(), 0);
    EXPECT_TRUE(_host->QuitRequested());
    EXPECT_EQ(NoticeProbe::Seen().quits, 1);
    _host.reset();  // no second notice on the way out
    EXPECT_EQ(NoticeProbe::Seen().quits, 1);
}

// Pictures name moments of the game: with a fixed step, however long the frames take to draw,
// 90 frames are one and a half seconds of game time.
TEST_F(DesktopHostTest, AFixedStepAdvancesTheGameByTheStepWhateverTheClockSays) {
    Open(1.0f / 60.0f);
    const double before = engine::Time::GameTime();
    EXPECT_EQ(_host->Run(90), 90);
    EXPECT_NEAR(engine::Time::GameTime() - before, 1.5, 1e-4);
}

TEST_F(DesktopHostTest, TheOverlayKeyTogglesTheDeveloperOverlay) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F3;
    Push(key);
    Frame();
    EXPECT_TRUE(_host->OverlayShown());
    Frame();
    EXPECT_GT(_host->Renderer().Stats().drawCalls, 0);
    Push(key);
    Frame();
    EXPECT_FALSE(_host->OverlayShown());
}

}  // namespace
}  // namespace render_test
