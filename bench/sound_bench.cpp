// The mixer's cost: 32 voices at pitches other than 1, so every voice resamples. The
// "audio_s" rate counter is seconds of audio mixed per second of CPU time; its inverse is
// the cost of one second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "sound/mixer.h"

namespace {

constexpr int kOutput = 48000;
constexpr int kBlock = 256;

engine::AudioClipPtr Tone(int channels, int frequency) {
    std::vector<float> samples(static_cast<std::size_t>(2 * frequency) * channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.1f * std::sin(0.05f * static_cast<float>(i / channels));
    return engine::AudioClip::Create("tone", frequency, channels, std::move(samples));
}

void MixVoices(benchmark::State& state, int channels, bool loop) {
    engine::Mixer mixer(kOutput);
    const engine::AudioClipPtr clip = Tone(channels, 44100);
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) {
        engine::Voice& v = *mixer.Get(mixer.Acquire());
        v.clip = clip;
        v.loop = loop;
        v.pitch = 0.6f + 0.8f * static_cast<float>(i) / static_cast<float>(voices) + 0.013f;
        v.volume = 0.5f;
        v.position = 997.0 * i;
    }
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        mixer.Render(out.data(), kBlock, {});
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock / kOutput, benchmark::Counter::kIsRate);
    state.counters["voices"] = static_cast<double>(mixer.ActiveVoices());
}

void BM_MixMono(benchmark::State& state) {
    MixVoices(state, 1, true);
}
void BM_MixStereo(benchmark::State& state) {
    MixVoices(state, 2, true);
}

}  // namespace

BENCHMARK(BM_MixMono)->Arg(32)->Arg(1);
BENCHMARK(BM_MixStereo)->Arg(32);
