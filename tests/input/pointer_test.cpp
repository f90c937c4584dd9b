#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/device_pointer.h"
#include "input/pointer.h"

namespace engine {
namespace {

constexpr long long kMouse = DevicePointer::kMouse;

// The window's events between two frames, then the frame's sample.
class DevicePointerTest : public ::testing::Test {
  protected:
    DevicePointerTest() {
        Pointer::Reset();
        Pointer::SetSource(device);
    }
    ~DevicePointerTest() override { Pointer::Reset(); }

    /// Samples one frame and answers its state as "p" (pressed), "h" (held), "r" (released),
    /// "-" for none.
    std::string Frame() {
        Pointer::Sample(++_frame);
        const PointerState& s = Pointer::State();
        std::string out;
        if (s.pressed) out += "p";
        if (s.held) out += "h";
        if (s.released) out += "r";
        return out.empty() ? "-" : out;
    }
    std::vector<std::string> Frames(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(Frame());
        return out;
    }

    std::shared_ptr<DevicePointer> device = std::make_shared<DevicePointer>();
    long long _frame = 0;
};

using States = std::vector<std::string>;

TEST_F(DevicePointerTest, EveryChangeOfTheDownStateGetsAFrameOfItsOwn) {
    // A press held over frames, then released.
    device->Down(kMouse, {10, 20});
    EXPECT_EQ(Frames(2), (States{"ph", "h"}));
    device->Up(kMouse, {10, 20});
    EXPECT_EQ(Frames(2), (States{"r", "-"}));

    // Pressed and released between two frames: the tap still presses, then releases.
    device->Down(3, {5, 5});
    device->Up(3, {5, 5});
    EXPECT_EQ(Frames(3), (States{"ph", "r", "-"}));

    // Released and pressed again between two frames while held: a release, then a press.
    device->Down(kMouse, {1, 1});
    EXPECT_EQ(Frame(), "ph");
    device->Up(kMouse, {1, 1});
    device->Down(kMouse, {2, 2});
    EXPECT_EQ(Frames(3), (States{"r", "ph", "h"}));

    // Two whole taps between frames are both seen.
    device->Up(kMouse, {2, 2});
    EXPECT_EQ(Frame(), "r");
    device->Down(kMouse, {3, 3});
    device->Up(kMouse, {3, 3});
    device->Down(kMouse, {4, 4});
    device->Up(kMouse, {4, 4});
    EXPECT_EQ(Frames(5), (States{"ph", "r", "ph", "r", "-"}));
}

TEST_F(DevicePointerTest, PositionsFollowTheOwningContact) {
    device->Move(kMouse, {30, 40});  // the mouse moves with no button down
    Frame();
    EXPECT_EQ(Pointer::State().position, glm::vec2(30, 40));

    // The press reports where it happened; the next frame where the pointer is now.
    device->Down(7, {100, 200});
    device->Move(7, {110, 210});
    EXPECT_EQ(Frame(), "ph");
    EXPECT_EQ(Pointer::State().position, glm::vec2(100, 200));
    EXPECT_EQ(Frame(), "h");
    EXPECT_EQ(Pointer::State().position, glm::vec2(110, 210));

    // A second finger (or the mouse) changes nothing while the first is down.
    device->Down(8, {500, 500});
    device->Move(8, {510, 510});
    device->Move(kMouse, {520, 520});
    device->Up(8, {510, 510});
    EXPECT_EQ(Frame(), "h");
    EXPECT_EQ(Pointer::State().position, glm::vec2(110, 210));

    device->Up(7, {120, 220});
    EXPECT_EQ(Frame(), "r");
    EXPECT_EQ(Pointer::State().position, glm::vec2(120, 220));
}

TEST_F(DevicePointerTest, CancelReleasesAndALongStallKeepsTheNewestState) {
    device->Down(1, {10, 10});
    EXPECT_EQ(Frame(), "ph");
    device->Cancel();
    device->Cancel();
    EXPECT_EQ(Frames(2), (States{"r", "-"}));

    // Many taps while no frame ran (the app was paused): some are forgotten, but the
    // changes still alternate and the pointer ends down, as it is.
    for (int i = 0; i < 20; ++i) {
        device->Down(1, {float(i), 0});
        device->Up(1, {float(i), 0});
    }
    device->Down(1, {99, 0});
    std::vector<std::string> seen;
    for (std::string s = Frame(); s != "h"; s = Frame()) {
        seen.push_back(s);
        ASSERT_LT(seen.size(), 20u);
    }
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 == 0 ? "ph" : "r");
    EXPECT_EQ(seen.back(), "ph");
    EXPECT_EQ(Pointer::State().position, glm::vec2(99, 0));
}

}  // namespace
}  // namespace engine
