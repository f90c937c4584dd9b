#pragma once
// Procedural clips: a clip can be a function of time that poses a fixed list of bones,
// registered under the clip's name. A state that plays a clip of that name calls it every
// frame with the time into the clip and writes the rotations to the skeleton's bones.
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ProceduralClip {
    /// Names of the bones it poses, as the skeleton names them.
    std::vector<std::string> bones;
    /// Fills one local rotation per bone, in the order of `bones`, for the time in seconds
    /// into the clip (0 to its length). The rotations hold the bones' current ones on entry.
    std::function<void(float seconds, std::span<glm::quat> rotations)> sample;
};

namespace ClipRegistry {
/// Registers (or replaces) the clip of that name; a clip without a sampler is refused with
/// an error.
void Register(std::string name, ProceduralClip clip);
void Unregister(std::string_view name);
/// The clip of that name, or null. The clip stays usable even if it is replaced later.
std::shared_ptr<const ProceduralClip> Find(std::string_view name);
}  // namespace ClipRegistry

}  // namespace engine
