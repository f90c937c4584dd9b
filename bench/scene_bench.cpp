// Per-frame cost of many behaviours, the cost of cloning a template, and of loading a tree
// as deep as a file may nest.
#include <benchmark/benchmark.h>

#include <string>

#include "app/headless_host.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace {

// A behaviour with a little per-frame work, as most game behaviours have.
class Spinner final : public engine::Behaviour {
public:
    static const engine::TypeInfo& StaticType();
    void Update() override { _angle += _speed * 0.016f; }
    float _speed = 90.0f;
    float _angle = 0.0f;
    engine::Handle<engine::GameObject> _target;
};

const engine::TypeInfo& Spinner::StaticType() {
    return engine::DefineType<Spinner>("BenchSpinner", [](engine::FieldTable<Spinner>& t) {
        t.Field("_speed", &Spinner::_speed);
        t.Field("_target", &Spinner::_target);
    });
}

void BM_FrameWithBehaviours(benchmark::State& state) {
    heartstring::HeadlessHost host;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
    host.Step();  // everything starts
    for (auto _ : state) host.Step();
    state.counters["behaviours"] = count;
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CloneTemplate(benchmark::State& state) {
    heartstring::HeadlessHost host;
    // A 100-node tree: a root with 9 branches of 11 nodes, each carrying a behaviour that
    // refers to the root, so every clone remaps references.
    engine::GameObject* root = engine::GameObject::Create("Root");
    root->SetActive(false);
    int nodes = 1;
    for (int b = 0; b < 9; ++b) {
        engine::GameObject* parent = root;
        for (int d = 0; d < 11; ++d, ++nodes) {
            engine::GameObject* o = engine::GameObject::Create("Node");
            o->GetNode().SetParent(&parent->GetNode(), false);
            o->AddComponent<Spinner>()->_target = root;
            parent = o;
        }
    }
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        engine::Destroy(copy);
        host.GetWorld().EndOfFrame();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_CloneTemplate)->Unit(benchmark::kMicrosecond);

// A chain of `depth` objects, each the only child of the one above, against as many
// objects side by side: loading costs the same per object either way.
void BM_LoadTree(benchmark::State& state) {
    heartstring::HeadlessHost host;
    const int count = static_cast<int>(state.range(0));
    const bool deep = state.range(1) != 0;
    std::string text = R"({"objects": [{"name": "Root")";
    if (deep) {
        for (int i = 1; i < count; ++i) text += R"(, "children": [{"name": "Node")";
        for (int i = 1; i < count; ++i) text += "}]";
    } else {
        text += R"(, "children": [)";
        for (int i = 1; i < count; ++i) text += std::string(i > 1 ? "," : "") + R"({"name": "Node"})";
        text += "]";
    }
    text += "}]}";
    for (auto _ : state) {
        const engine::Template* t = host.GetWorld().LoadTemplateFromText("Tree", text);
        benchmark::DoNotOptimize(t);
        if (!t) state.SkipWithError("the tree did not load");
    }
    state.counters["objects"] = count;
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadTree)->ArgsProduct({{256}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
