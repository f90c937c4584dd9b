#include "app/program.h"

#include "app/bot.h"
#include "base/log.h"
#include "clipgen/clips.h"
#include "input/pointer.h"
#include "save/save_file.h"
#include "save/save_folder.h"
#include "sdk/global_constants.h"
#include "sound/sound_resources.h"

namespace heartstring {

bool ChooseSaveFolder(const Options& o, const std::string& fallback, HostSettings& settings,
                      std::string& error) {
    std::string saveError;
    if (o.saveDir) {
        if (!engine::SaveFolder::Prepare(*o.saveDir, &saveError)) {
            error = "--save-dir: " + saveError;
            return false;
        }
        settings.saveDir = *o.saveDir;
        return true;
    }
    settings.saveDir = fallback;
    if (!engine::SaveFolder::Prepare(settings.saveDir, &saveError))
        engine::Log::Error("heartstring: " + saveError + "; progress will not be kept");
    return true;
}

bool ChooseStartScene(const Options& o, HostSettings& settings, std::string& error) {
    if (!o.scene) return true;
    std::string why;
    settings.startScene = ScenePath(*o.scene, why);
    if (settings.startScene.empty()) {
        error = "--scene: " + why;
        return false;
    }
    return true;
}

bool StoreStartLevel(const Options& o, std::string& error) {
    if (!o.level) return true;
    // Into the save itself, before the storage module opens it with the first scene.
    auto save = engine::SaveFile::Open(LumetraSDK::GlobalConstants::LocalSaveFilePath);
    if (!save || !save->Save(LumetraSDK::GlobalConstants::CurrentLevel, *o.level) ||
        !save->Sync()) {
        error = "--level: cannot store the level in the save";
        return false;
    }
    return true;
}

void InstallBot(const Options& o) {
    // The bot takes the pointer over, from the scripted one or from the mouse.
    if (o.bot) engine::Pointer::SetSource(std::make_shared<BotPlayer>());
}

void ProvideGeneratedClips() {
    for (const clipgen::ClipRecipe& recipe : clipgen::Recipes()) {
        const std::string path = recipe.path;
        const std::string name = path.substr(path.rfind('/') + 1);
        engine::AudioClipPtr clip =
            engine::AudioClip::Create(name, clipgen::kRate, recipe.channels, recipe.make(), path);
        if (clip) engine::SoundResources::Provide(path, std::move(clip));
        else engine::Log::Error("heartstring: the clip " + path + " could not be made");
    }
}

}  // namespace heartstring
