#pragma once
// Makes the animation types known by name, for scene files.
namespace engine {
void RegisterAnimTypes();
}  // namespace engine
