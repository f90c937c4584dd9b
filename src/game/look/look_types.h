#pragma once
// Makes the look's component types known by name and registers its animation clips.
namespace look {
void RegisterLookTypes();
}  // namespace look
