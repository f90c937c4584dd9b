#pragma once
// Makes the game's component types known by name, for scene and level files.
namespace game {
void RegisterGameplayTypes();
}  // namespace game
