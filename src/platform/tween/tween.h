#pragma once
// The tweening library's entry points: tweens of any value, of plain numbers, delayed
// calls, and stopping every tween of a target. Tweens of nodes are in node_tweens.h.
//
// A module adds a tween of its own values with To: a getter and a setter (plain functions
// or lambdas without captures) reading and writing the value on the target object. The
// target's life decides the tween's: when it dies the tween stops silently. For example
// a fade of a screen group:
//
//   TweenHandle DoFade(CanvasGroup& group, float alpha, float seconds) {
//       return Tween::To<float>(
//           group, [](Object& o) { return static_cast<CanvasGroup&>(o).Alpha(); },
//           [](Object& o, const float& a) { static_cast<CanvasGroup&>(o).SetAlpha(a); },
//           alpha, seconds);
//   }
//
// Values may be float, glm::vec2, vec3, vec4 (colours) or glm::quat (turned the shortest
// way). The start value is read when the tween starts, after its delay.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/object.h"
#include "tween/tween_handle.h"
#include "tween/tween_system.h"

namespace engine::Tween {

template <class V>
using Getter = V (*)(Object& target);
template <class V>
using Setter = void (*)(Object& target, const V& value);

namespace detail {
enum class ValueKind { Float, Vec2, Vec3, Vec4, Quat };

template <class V>
constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<V, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<V, glm::vec2>)
        return ValueKind::Vec2;
    else if constexpr (std::is_same_v<V, glm::vec3>)
        return ValueKind::Vec3;
    else if constexpr (std::is_same_v<V, glm::vec4>)
        return ValueKind::Vec4;
    else {
        static_assert(std::is_same_v<V, glm::quat>, "tweens animate float, vec2-4 or quat");
        return ValueKind::Quat;
    }
}

inline glm::vec4 Pack(float v) {
    return {v, 0.0f, 0.0f, 0.0f};
}
inline glm::vec4 Pack(const glm::vec2& v) {
    return {v, 0.0f, 0.0f};
}
inline glm::vec4 Pack(const glm::vec3& v) {
    return {v, 0.0f};
}
inline glm::vec4 Pack(const glm::vec4& v) {
    return v;
}
inline glm::vec4 Pack(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

using ErasedFunction = void (*)();
TweenHandle StartValue(const Object& target, ValueKind kind, ErasedFunction get, ErasedFunction set,
                       const glm::vec4& to, float seconds);
}  // namespace detail

/// Tweens a value of `target` from where it is to `to` over `seconds`.
template <class V>
TweenHandle To(const Object& target, Getter<V> get, Setter<V> set, const V& to, float seconds) {
    return detail::StartValue(
        target, detail::KindOf<V>(), reinterpret_cast<detail::ErasedFunction>(get),
        reinterpret_cast<detail::ErasedFunction>(set), detail::Pack(to), seconds);
}

/// Tweens a plain number from `from` to `to` over `seconds`, calling `onStep` with the
/// current value at every update (the last call gets `to`, or `from` after an even
/// number of yoyo runs).
TweenHandle Number(float from, float to, float seconds, std::function<void(float)> onStep);

/// Calls `callback` once, `seconds` from now (game time unless set unscaled).
TweenHandle Delay(float seconds, std::function<void()> callback);

/// Stops every tween of `target` (see TweenSystem::KillAll); 0 when there is no system.
int KillAll(const Object& target, bool complete = false);

}  // namespace engine::Tween
