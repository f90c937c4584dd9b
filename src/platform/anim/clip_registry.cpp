/*
 * Holds the registered clips in one static vector, searched by name. Each clip is a shared
 * constant object, so replacing or unregistering it only drops the registry's reference, and
 * whoever holds the old one can finish with it.
 */
#include "anim/clip_registry.h"

#include "base/log.h"

namespace engine {
namespace {
struct Entry {
    std::string name;
    std::shared_ptr<const ProceduralClip> clip;
};
std::vector<Entry>& Clips() {
    static std::vector<Entry> clips;
    return clips;
}
}  // namespace

void ClipRegistry::Register(std::string name, ProceduralClip clip) {
    // The animator calls `sample` without checking it, and calling an empty std::function throws.
    if (!clip.sample) {
        Log::Error("ClipRegistry: clip '" + name + "' has no sampling function");
        return;
    }
    auto shared = std::make_shared<const ProceduralClip>(std::move(clip));
    for (Entry& e : Clips()) {
        if (e.name == name) {
            e.clip = std::move(shared);
            return;
        }
    }
    Clips().push_back({std::move(name), std::move(shared)});
}

void ClipRegistry::Unregister(std::string_view name) {
    auto& clips = Clips();
    std::erase_if(clips, [&](const Entry& e) { return e.name == name; });
}

std::shared_ptr<const ProceduralClip> ClipRegistry::Find(std::string_view name) {
    for (const Entry& e : Clips())
        if (e.name == name) return e.clip;
    return nullptr;
}

}  // namespace engine
