#pragma once
// Eases: the classic Penner curves, mapping the time fraction of a tween (0 to 1) to the
// fraction of the way it has covered. Back and elastic curves overshoot on purpose.
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of eases, for tables that cover them all.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// What a tween uses when it names no ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Fraction of the way covered at time fraction `t` (clamped to 0..1); 0 at 0 and 1 at 1.
float EvaluateEase(Ease ease, float t);

/// "OutQuad"; the name EaseFromName reads back.
std::string_view EaseName(Ease ease);

/// The ease of that name, ignoring case, '-' and '_' ("OutQuad", "out-quad", "out_quad").
/// An unknown name is logged and gives the default ease.
Ease EaseFromName(std::string_view name);

}  // namespace engine
