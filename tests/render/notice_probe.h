#pragma once
// A behaviour that writes down what the host tells the game: pointer presses and releases
// as the frames see them, and the focus, pause and quit notices.
#include <glm/vec2.hpp>

#include <vector>

#include "input/pointer.h"
#include "scene/component.h"
#include "scene/fields.h"

namespace render_test {

struct Notices {
    int presses = 0, releases = 0, quits = 0;
    glm::vec2 pressedAt{0.0f}, releasedAt{0.0f};
    std::vector<bool> pauses, focus;
};

class NoticeProbe final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType() {
        return engine::DefineType<NoticeProbe>("RenderTestNoticeProbe");
    }
    static Notices& Seen() {
        static Notices n;
        return n;
    }
    void Update() override {
        const engine::PointerState& p = engine::Pointer::State();
        if (p.pressed) {
            ++Seen().presses;
            Seen().pressedAt = p.position;
        }
        if (p.released) {
            ++Seen().releases;
            Seen().releasedAt = p.position;
        }
    }
    void OnApplicationQuit() override { ++Seen().quits; }
    void OnApplicationPause(bool paused) override { Seen().pauses.push_back(paused); }
    void OnApplicationFocus(bool hasFocus) override { Seen().focus.push_back(hasFocus); }
};

}  // namespace render_test
