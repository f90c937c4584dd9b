// Per-frame cost of many running tweens: node moves, plain numbers, and a mix of every
// node tween, advanced by the tween system alone and as part of whole frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/headless_host.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "tween/node_tweens.h"
#include "tween/tween.h"
#include "tween/tween_system.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

enum Kind { kMoves, kNumbers, kMixed };

// Endless yoyo tweens never end, so every iteration advances the same `count` tweens.
void StartTweens(int count, Kind kind, float* sink) {
    const std::vector<glm::vec3> waypoints{{0, 5, 5}, {0, 0, 10}};
    for (int i = 0; i < count; ++i) {
        engine::TweenHandle h;
        if (kind == kNumbers) {
            h = engine::Tween::Number(0.0f, 1.0f, 1.0f, [sink](float v) { *sink += v; });
        } else {
            engine::Node& node = engine::GameObject::Create("Tweened")->GetNode();
            const float x = static_cast<float>(i % 100);
            switch (kind == kMoves ? 0 : i % 5) {
                case 0:
                    h = engine::Tween::Move(node, {x, 1, 2}, 1.0f);
                    break;
                case 1:
                    h = engine::Tween::LocalRotate(node, {0, 90, 0}, 1.0f);
                    break;
                case 2:
                    h = engine::Tween::Scale(node, 2.0f, 1.0f);
                    break;
                case 3:
                    h = engine::Tween::PunchScale(node, glm::vec3(0.3f), 1.0f);
                    break;
                default:
                    h = engine::Tween::Path(node, waypoints, 1.0f);
                    break;
            }
        }
        h.SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void Report(benchmark::State& state, int count) {
    state.counters["tweens"] = count;
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AdvanceTweens(benchmark::State& state) {
    heartstring::HeadlessHost host;
    engine::TweenSystem tweens;
    tweens.Install(host.Loop());
    const int count = static_cast<int>(state.range(0));
    float sink = 0;
    StartTweens(count, static_cast<Kind>(state.range(1)), &sink);
    host.Step();  // every tween has read its start
    for (auto _ : state) tweens.Advance(kFrame, kFrame);
    benchmark::DoNotOptimize(sink);
    Report(state, count);
}
BENCHMARK(BM_AdvanceTweens)
    ->ArgNames({"count", "kind"})
    ->Args({10000, kMoves})
    ->Args({10000, kNumbers})
    ->Args({10000, kMixed})
    ->Unit(benchmark::kMicrosecond);

// The whole headless frame around the same 10,000 moves.
void BM_FrameWithMoveTweens(benchmark::State& state) {
    heartstring::HeadlessHost host;
    engine::TweenSystem tweens;
    tweens.Install(host.Loop());
    const int count = static_cast<int>(state.range(0));
    StartTweens(count, kMoves, nullptr);
    host.Step();
    for (auto _ : state) host.Step();
    Report(state, count);
}
BENCHMARK(BM_FrameWithMoveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
