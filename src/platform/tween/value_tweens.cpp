// Tweens of a value read and written through a getter and a setter (see tween.h).
#include <glm/gtc/quaternion.hpp>

#include "base/log.h"
#include "tween/tween.h"
#include "tween/tween_record.h"

namespace engine::Tween::detail {
namespace {

// Takes a V back out of the four floats a record stores. A quaternion lies there as x, y, z, w,
// while glm's constructor takes w first.
template <class V>
V Unpack(const glm::vec4& v) {
    if constexpr (std::is_same_v<V, float>)
        return v.x;
    else if constexpr (std::is_same_v<V, glm::vec2>)
        return glm::vec2(v);
    else if constexpr (std::is_same_v<V, glm::vec3>)
        return glm::vec3(v);
    else if constexpr (std::is_same_v<V, glm::vec4>)
        return v;
    else
        return glm::quat(v.w, v.x, v.y, v.z);
}

template <class V>
struct ValueTrack {
    // Reads the start value only when the tween begins, so changes made to the target while it
    // waits still count. A relative end is made absolute in place (from 3 with a relative 2 gives
    // 5), so this must run once per tween or the start is added again.
    static void Begin(TweenRecord& t, Object* target) {
        t.from = Pack(reinterpret_cast<Getter<V>>(t.getter)(*target));
        if (!t.relative) return;
        // Rotations combine by multiplying, and the order matters: the relative turn stands on the
        // right, so it happens about the axes of the starting rotation.
        if constexpr (std::is_same_v<V, glm::quat>)
            t.to = Pack(Unpack<glm::quat>(t.from) * Unpack<glm::quat>(t.to));
        else
            t.to += t.from;
    }
    static void Apply(TweenRecord& t, Object* target, float time) {
        const float e = EvaluateEase(t.ease, time);
        V value;
        // Back and elastic eases overshoot: slerp and mix both carry on past the ends.
        if constexpr (std::is_same_v<V, glm::quat>)
            value = glm::slerp(Unpack<glm::quat>(t.from), Unpack<glm::quat>(t.to), e);
        else
            value = Unpack<V>(t.from + (t.to - t.from) * e);
        reinterpret_cast<Setter<V>>(t.setter)(*target, value);
    }
    static float Distance(const TweenRecord& t) {
        // Rotations cover their angle, in degrees.
        if constexpr (std::is_same_v<V, glm::quat>) {
            const glm::quat a = Unpack<glm::quat>(t.from);
            const glm::quat b = Unpack<glm::quat>(t.to);
            // q and -q are the same rotation, hence the absolute value; the cap keeps rounding
            // from pushing acos out of its domain. A dot of 0.7071 gives 45 degrees, doubled to
            // 90.
            const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
            return glm::degrees(2.0f * std::acos(d));
        } else {
            return glm::length(t.to - t.from);
        }
    }
    static constexpr TweenTrack kTrack{&Begin, &Apply, &Distance};
};

const TweenTrack& TrackOf(ValueKind kind) {
    switch (kind) {
        case ValueKind::Float:
            return ValueTrack<float>::kTrack;
        case ValueKind::Vec2:
            return ValueTrack<glm::vec2>::kTrack;
        case ValueKind::Vec3:
            return ValueTrack<glm::vec3>::kTrack;
        case ValueKind::Vec4:
            return ValueTrack<glm::vec4>::kTrack;
        case ValueKind::Quat:
            break;
    }
    // Quat lands here by its break, so the function returns a track on every path.
    return ValueTrack<glm::quat>::kTrack;
}

}  // namespace

// Logs an error and answers an empty handle when no system is current or an accessor is missing.
// Otherwise it fills in the accessors and the end value; the start is left for the track's Begin
// to read.
TweenHandle StartValue(const Object& target, ValueKind kind, ErasedFunction get, ErasedFunction set,
                       const glm::vec4& to, float seconds) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Error("Tween: there is no tween system; the tween is not made");
        return {};
    }
    if (!get || !set) {
        Log::Error("Tween: a value tween needs both a getter and a setter");
        return {};
    }
    TweenHandle handle;
    TweenRecord* t = system->Create(TrackOf(kind), &target, seconds, handle);
    t->getter = get;
    t->setter = set;
    t->to = to;
    return handle;
}

}  // namespace engine::Tween::detail
