#pragma once
// Small helpers of the audio library: logging of caught errors, and three calculations.
#include <exception>
#include <string>
#include <string_view>

#include "base/log.h"

namespace Korvane::Audio {

class Utils {
  public:
    Utils() = delete;

    /// Logs `error` as an exception, wrapped in a CatchedException that starts with
    /// `prefix`.
    static void LogException(const std::exception& error, std::string_view prefix);

    /// Where the screen's aspect ratio (width over height) lies between the two aspects:
    /// 0 at the smaller or below, 1 at the larger or above. 0 when the scene has no main
    /// camera (the object tagged "MainCamera").
    static float GetAspectDelta(float min_aspect = 4.0f / 3.0f, float max_aspect = 16.0f / 9.0f);

    /// True on a draw from [0, 1] above 0.5.
    static bool RandomBool();

    /// Length in seconds of the first clip named exactly `name` among the controller's
    /// clips, in order; 0 with an error when there is none. `Controller` offers Name() and
    /// Clips(), a range of items with `.name` and `.length` (seconds).
    template <class Controller>
    static float GetClipLength(const Controller& controller, std::string_view name) {
        for (const auto& clip : controller.Clips())
            if (clip.name == name) return clip.length;
        engine::Log::Error("Animator[" + std::string(controller.Name()) +
                           " have no clip with name: " + std::string(name));
        return 0;
    }
};

}  // namespace Korvane::Audio
