/*
 * Sets up the world a scene test runs in, with an empty resource folder, registered test types and
 * a headless host on that folder, and offers helpers that write resource files and create objects.
 */
#include "scene/fixture.h"

#include <unistd.h>

#include <fstream>

namespace scenetest {

SceneTest::SceneTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs of the same test out of each other's folders.
    folder =
        std::filesystem::temp_directory_path() / ("heartstring-" + std::to_string(getpid()) + "-" +
                                                  test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RegisterTestTypes();
    HookLog().clear();
    AnyHook() = nullptr;
    heartstring::HostSettings settings;
    settings.resourceRoot = folder.string();
    host = std::make_unique<heartstring::HeadlessHost>(settings);
}

SceneTest::~SceneTest() {
    // The host goes before the folder it reads its resources from.
    host.reset();
    AnyHook() = nullptr;
    std::error_code ec;
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::filesystem::remove_all(folder, ec);
}

void SceneTest::WriteResource(const std::string& path, const std::string& json) {
    const std::filesystem::path file = folder / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
}

engine::GameObject* SceneTest::Make(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create(name);
    if (parent) o->GetNode().SetParent(&parent->GetNode(), false);
    return o;
}

Probe* SceneTest::AddProbe(const std::string& name, engine::GameObject* parent) {
    return Make(name, parent)->AddComponent<Probe>();
}

}  // namespace scenetest
