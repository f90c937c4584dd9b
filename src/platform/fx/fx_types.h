#pragma once
// Makes the particle effect types known by name, for scene files.
namespace engine {
void RegisterFxTypes();
}  // namespace engine
