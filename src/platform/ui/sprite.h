#pragma once
// A sprite names a picture among the resources and the size it is drawn at. There are no
// textures yet: the renderer resolves the path when it draws.
#include <glm/vec2.hpp>

#include <string>

#include "scene/fields.h"

namespace engine {

struct Sprite {
    /// Resource path of the picture ("Sprites/HeartRed"); empty: no sprite.
    std::string path;
    /// Natural size in pixels of the reference resolution; zero when not given.
    glm::vec2 size{0.0f};

    bool IsSet() const { return !path.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

/// In files a sprite is its path ("Sprites/HeartRed"), null for none, or
/// {"path": "Sprites/HeartRed", "size": [64, 64]}.
template <>
struct FieldCodec<Sprite> {
    static bool Read(const nlohmann::json& j, Sprite& v, FieldReadContext& ctx);
    static void Write(const Sprite& v, nlohmann::json& j);
    static void Copy(const Sprite& s, Sprite& d, const CloneMap&) { d = s; }
};

}  // namespace engine
