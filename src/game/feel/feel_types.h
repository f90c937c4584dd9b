#pragma once
// Makes the feel's component types known by name, for the level scene to use.
namespace feel {
void RegisterFeelTypes();
}  // namespace feel
