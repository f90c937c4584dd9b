#pragma once
// The social network SDK. The game only initialises it, once, at its first level start;
// this platform has no network behind it, so initialising sets a flag and says so.
namespace engine::SocialSdk {
bool IsInitialized();
/// Sets the flag and logs "SocialSdk: initialised"; once it is set, does nothing.
void Initialize();
/// Clears the flag, for tests.
void ResetForTests();
}  // namespace engine::SocialSdk
