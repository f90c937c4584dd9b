#pragma once
// Test components. A Probe writes every hook it receives into one shared log as
// "<object name>.<hook>", so a test can read the exact order of a frame; a Linker carries
// one field of every authored kind, for loading and cloning.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/component.h"
#include "scene/enum_names.h"
#include "scene/game_object.h"
#include "scene/object.h"
#include "scene/resources.h"
#include "scene/type_registry.h"

namespace engine {
template <class Owner>
class FieldTable;
}  // namespace engine

namespace scenetest {

/// Makes the test component types known by name, for scene files.
void RegisterTestTypes();

/// Every hook any Probe saw, in order. "<name>.~" marks a probe being freed.
std::vector<std::string>& HookLog();
/// The entries of HookLog whose hook is one of `hooks` ("Update", ...); all when empty.
std::vector<std::string> Hooks(std::initializer_list<std::string_view> hooks = {});
/// Runs after every hook of every probe (after the probe's own `on`); empty by default.
std::function<void(class Probe&, std::string_view hook)>& AnyHook();
/// The hooks that probes on objects named `name` saw, in order, without the name.
std::vector<std::string> Of(std::string_view name);

class Probe : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    ~Probe() override;

    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start"); }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override { Hook(hasFocus ? "Focus" : "Blur"); }
    void OnApplicationPause(bool paused) override { Hook(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Hook("Quit"); }

    /// Runs right after the hook of that name is logged.
    std::map<std::string, std::function<void(Probe&)>, std::less<>> on;
    /// The hook of this name throws a std::runtime_error after it is logged.
    std::string throwIn;

    // Authored fields.
    int _value = 0;
    engine::Handle<engine::GameObject> _target;

  private:
    void Hook(std::string_view hook);
};

enum class Mode : unsigned char { Off, Slow, Fast };

/// A settings struct nested in a component's fields.
struct Leg {
    float _length = 1;
    engine::Handle<engine::GameObject> _foot;
    std::vector<engine::Handle<Probe>> _probes;
    static void Describe(engine::FieldTable<Leg>& t);
};

class Linker : public engine::Component {
  public:
    static const engine::TypeInfo& StaticType();

    bool _flag = false;
    int _count = 0;
    float _speed = 0;
    std::string _label;
    Mode _mode = Mode::Off;
    glm::vec3 _offset{0.0f};
    glm::quat _turn{1, 0, 0, 0};
    engine::Handle<engine::GameObject> _object;
    engine::Handle<Probe> _probe;
    std::vector<engine::Handle<engine::GameObject>> _list;
    Leg _leg;
    std::vector<Leg> _legs;
    engine::TemplateRef _prefab;
};

}  // namespace scenetest

namespace engine {
template <>
struct EnumNames<scenetest::Mode> {
    static constexpr const char* names[] = {"Off", "Slow", "Fast"};
};
}  // namespace engine
