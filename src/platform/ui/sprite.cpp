/*
 * Converts a sprite to and from its three JSON forms, choosing the shortest one that loses nothing
 * when writing.
 */
#include "ui/sprite.h"

namespace engine {

bool FieldCodec<Sprite>::Read(const nlohmann::json& j, Sprite& v, FieldReadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (j.is_string()) {
        v = {j.get<std::string>(), glm::vec2(0.0f)};
        return true;
    }
    if (!j.is_object()) return ctx.Fail("a sprite path, null or {\"path\", \"size\"}", j);
    // Filled aside and moved into v only at the end, so a failing entry leaves the caller's sprite
    // untouched.
    Sprite s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = true;
        if (it.key() == "path")
            ok = FieldCodec<std::string>::Read(it.value(), s.path, ctx);
        else if (it.key() == "size")
            ok = FieldCodec<glm::vec2>::Read(it.value(), s.size, ctx);
        else
            ok = ctx.Fail("only \"path\" and \"size\" in a sprite", j);
        if (!ok) return false;
    }
    v = std::move(s);
    return true;
}

void FieldCodec<Sprite>::Write(const Sprite& v, nlohmann::json& j) {
    // A sprite with a size but no path falls through to the object form, since null would drop the
    // size.
    if (!v.IsSet() && v.size == glm::vec2(0.0f)) {
        j = nullptr;
    } else if (v.size == glm::vec2(0.0f)) {
        j = v.path;
    } else {
        j = nlohmann::json::object();
        j["path"] = v.path;
        FieldCodec<glm::vec2>::Write(v.size, j["size"]);
    }
}

}  // namespace engine
