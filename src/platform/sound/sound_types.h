#pragma once
namespace engine {
/// Makes the sound module's component types known by name, for scene files.
void RegisterSoundTypes();
}  // namespace engine
