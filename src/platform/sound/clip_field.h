#pragma once
// Clip and mixer-group fields for components' field tables. A clip is written as its
// resource path ("Sounds/shoot") and read back through SoundResources; mixer groups are
// made at run time, so files can only leave them empty (null).
#include "scene/fields.h"
#include "sound/audio_clip.h"
#include "sound/audio_mixer_group.h"
#include "sound/sound_resources.h"

namespace engine {

template <>
struct FieldCodec<AudioClipPtr> {
    static bool Read(const nlohmann::json& j, AudioClipPtr& v, FieldReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) return ctx.Fail("a clip's resource path or null", j);
        AudioClipPtr clip = SoundResources::LoadClip(j.get<std::string>());
        if (!clip) return ctx.Fail("the resource path of a clip that loads", j);
        v = std::move(clip);
        return true;
    }
    static void Write(const AudioClipPtr& v, nlohmann::json& j) {
        if (!v)
            j = nullptr;
        else
            j = v->ResourcePath().empty() ? v->Name() : v->ResourcePath();
    }
    static void Copy(const AudioClipPtr& s, AudioClipPtr& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<std::shared_ptr<AudioMixerGroup>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<AudioMixerGroup>& v,
                     FieldReadContext& ctx) {
        if (!j.is_null()) return ctx.Fail("null (mixer groups are made at run time)", j);
        v = nullptr;
        return true;
    }
    static void Write(const std::shared_ptr<AudioMixerGroup>& v, nlohmann::json& j) {
        if (v)
            j = v->Name();
        else
            j = nullptr;
    }
    static void Copy(const std::shared_ptr<AudioMixerGroup>& s, std::shared_ptr<AudioMixerGroup>& d,
                     const CloneMap&) {
        d = s;
    }
};

}  // namespace engine
