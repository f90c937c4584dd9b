/*
 * Takes a fresh snapshot of the live scene on each call and keeps nothing between calls.
 */
#include "app/web/web_state.h"

#include <nlohmann/json.hpp>

#include "game/aim/rope.h"
#include "scene/world.h"
#include "ui/screen_text.h"

namespace heartstring {

std::string GameStateJson(HeadlessHost& host) {
    nlohmann::json state;
    state["frame"] = host.Frame();
    nlohmann::json texts = nlohmann::json::array();
    // Disabled and empty texts are left out, so the list holds only texts that can show something.
    for (const engine::ScreenText* text : engine::FindObjectsOfType<engine::ScreenText>())
        if (text->IsActiveAndEnabled() && !text->Text().empty()) texts.push_back(text->Text());
    state["texts"] = std::move(texts);
    nlohmann::json ropes = nlohmann::json::array();
    for (const game::Rope* rope : engine::FindObjectsOfType<game::Rope>()) {
        const engine::GameObject* first = rope->T1();
        const engine::GameObject* second = rope->T2();
        ropes.push_back(
            {{"first", first ? first->Name() : ""}, {"second", second ? second->Name() : ""}});
    }
    state["ropes"] = std::move(ropes);
    // An indent of -1 puts everything on one line. Invalid UTF-8 in a text or name becomes a
    // replacement character; the default handler would throw.
    return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace heartstring
