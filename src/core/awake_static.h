#pragma once
// Functions to run once, automatically, when the game has loaded its first scene (RunAll,
// for the host to call then). Register from a static initializer:
//
//   static const bool registered = Korvane::Audio::AwakeStaticAttribute::Register(&Warm);
namespace Korvane::Audio {

class AwakeStaticAttribute {
  public:
    AwakeStaticAttribute() = delete;

    /// Adds `fn` to the functions to run; answers true so it can initialize a static.
    static bool Register(void (*fn)());
    /// Runs, in the order registered, every function that has not run yet.
    static void RunAll();
    /// Does nothing; a start-up function may call it to say it ran.
    template <class T>
    static void Done() {}
};

}  // namespace Korvane::Audio
