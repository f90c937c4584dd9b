#pragma once
// Writes objects back out as a scene or template file (docs/scene-format.md), for tools that
// build content in code and commit the result, such as a laid-out row of tiles.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;

/// The file's JSON for `roots` with their subtrees, in order. References between the
/// written objects become file ids; references to anything outside them are written as
/// null, each named in `outside` when given. Numbers are rounded to 5 decimals.
nlohmann::json WriteSceneJson(const std::vector<const GameObject*>& roots,
                              std::vector<std::string>* outside = nullptr);

/// Writes that JSON to `file`, one object per line at the top level; false with `error`
/// set when the file cannot be written.
bool SaveSceneFile(const std::vector<const GameObject*>& roots, const std::string& file,
                   std::string* error = nullptr);
/// Writes JSON made by WriteSceneJson (and perhaps touched up since) the same way.
bool SaveSceneJson(const nlohmann::json& scene, const std::string& file,
                   std::string* error = nullptr);

}  // namespace engine
