#pragma once
// Authored data under the resource folder, loaded by path without extension
// ("Level1", "Scenes/Level"). Scene files and templates share one JSON format
// (docs/scene-format.md). A loaded template is kept as a stored tree of objects that never
// wakes; instantiating it clones that tree into the scene.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Node;

/// A loaded scene file or template: its stored roots (one for a template).
class Template {
public:
    const std::string& Path() const { return _path; }
    /// The stored root objects, in file order.
    const std::vector<GameObject*>& Roots() const { return _roots; }
    /// The single root of a template (null for a file with several roots).
    GameObject* Root() const { return _roots.size() == 1 ? _roots[0] : nullptr; }

private:
    friend class World;
    std::string _path;
    std::vector<GameObject*> _roots;
};

/// A field naming a template by resource path; loaded on first use.
struct TemplateRef {
    std::string path;
    bool IsSet() const { return !path.empty(); }
    /// The loaded template, or null (with an error logged) when it cannot be loaded.
    const Template* Get() const;
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

namespace Resources {
/// Folder that resource paths are relative to. Defaults to the game's resources.
void SetRoot(std::string folder);
const std::string& Root();
/// The game's own resource folder, found once (see FindDefaultRoot) from the variable
/// HEARTSTRING_RESOURCES, the program's folder and the source tree it was built from. A
/// host with resources of its own (a browser page) sets them with SetRoot instead.
const std::string& DefaultRoot();
/// The first of: `variable` when set (the HEARTSTRING_RESOURCES environment variable);
/// `program`/resources (a copy kept beside the program); `program`/../share/heartstring/
/// resources (an installed program); `builtIn` (the build tree's sources). `program` may be
/// empty when the system cannot name it.
std::string FindDefaultRoot(const char* variable, const std::filesystem::path& program,
                            const std::filesystem::path& builtIn);
/// File of a resource path: root + "/" + path + ".json". Refuses paths that climb out of
/// the folder (".." parts or absolute paths) by answering an empty string.
std::string FileOf(std::string_view path);
bool Exists(std::string_view path);
/// Loads (once) and answers the template at `path`, or null with an error logged that
/// names the file, object and field at fault. Nothing is kept of a file that fails.
const Template* LoadTemplate(std::string_view path);
/// The scenes of the build, in order, from "build.json" ({"scenes": ["Scenes/Level"]}).
std::vector<std::string> BuildScenes();
}  // namespace Resources

}  // namespace engine
