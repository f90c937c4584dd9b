#pragma once
// Makes the screen control types known by name, for scene files.
namespace engine {
void RegisterUiTypes();
}  // namespace engine
