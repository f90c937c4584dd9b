// The window on a real X server (run under Xvfb by with_xvfb.sh): it opens, a mouse press
// sent to it reaches the pointer, and closing it as a window manager would ends the run
// with the quit notice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop_host.h"
#include "notice_probe.h"
#include "x11_events.h"

namespace render_test {
namespace {

TEST(X11WindowTest, OpensTakesPressesAndQuitsWhenClosed) {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under with_xvfb.sh";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    NoticeProbe::Seen() = {};
    heartstring::DesktopSettings d;
    d.window.size = {180, 320};
    d.render.samples = 1;
    d.render.shadowMapSize = 256;
    std::string error;
    auto host = heartstring::DesktopHost::Open({}, d, error);
    ASSERT_TRUE(host) << error;
    EXPECT_EQ(host->Window().Driver(), "x11");
    NoticeProbe::StaticType();
    engine::GameObject::Create("Probe")->AddComponent<NoticeProbe>();

    const unsigned long window = x11::WindowOf(host->Window().Handle());
    ASSERT_NE(window, 0u);

    for (int i = 0; i < 10; ++i) {  // let the window be mapped
        host->PumpEvents();
        host->RunFrame(1.0f / 60.0f);
    }
    ASSERT_TRUE(x11::SendButton(window, true, 60, 100));
    for (int i = 0; i < 30 && NoticeProbe::Seen().presses == 0; ++i) {
        SDL_Delay(10);
        host->PumpEvents();
        host->RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(NoticeProbe::Seen().presses, 1);
    EXPECT_NEAR(NoticeProbe::Seen().pressedAt.x, 60.5f, 1.0f);
    EXPECT_NEAR(NoticeProbe::Seen().pressedAt.y, 320 - 100 - 0.5f, 1.0f);
    ASSERT_TRUE(x11::SendButton(window, false, 60, 100));
    for (int i = 0; i < 30 && NoticeProbe::Seen().releases == 0; ++i) {
        SDL_Delay(10);
        host->PumpEvents();
        host->RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(NoticeProbe::Seen().releases, 1);
    EXPECT_EQ(NoticeProbe::Seen().quits, 0);

    ASSERT_TRUE(x11::SendClose(window));
    const long long frames = host->Run(600);  // ten seconds at most
    EXPECT_LT(frames, 600);
    EXPECT_TRUE(host->QuitRequested());
    EXPECT_EQ(NoticeProbe::Seen().quits, 1);
}

}  // namespace
}  // namespace render_test
