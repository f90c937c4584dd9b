// Checks the loudness of a recording of the game as a mastering engineer would: the peak
// stays under -1 dBFS and the integrated loudness (EBU R128 / ITU-R BS.1770: K-weighted,
// 400 ms blocks every 100 ms, gated at -70 LUFS and 10 LU under the ungated level) sits
// within 2 LU of a phone game's -16 LUFS.
//
// usage: mix_check WAV_FILE MIN_SECONDS
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/clip_decoders.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTargetLufs = -16.0;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting for any sample rate: a high shelf of +4 dB above
// about 1.7 kHz (the head), then a high-pass at about 38 Hz.
Biquad Shelf(double rate) {
    const double k = std::tan(kPi * 1681.974450955533 / rate), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0),
                 vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}
Biquad HighPass(double rate) {
    const double k = std::tan(kPi * 38.13547087602444 / rate), q = 0.5003270373238773;
    const double a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -200.0;
}

double IntegratedLoudness(const engine::DecodedAudio& audio) {
    const int channels = audio.channels;
    const std::size_t frames = audio.samples.size() / channels;
    // Sum over the channels of the squared K-weighted signal, per frame.
    std::vector<double> power(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        Biquad shelf = Shelf(audio.frequency), high = HighPass(audio.frequency);
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = high.Process(shelf.Process(audio.samples[i * channels + c]));
            power[i] += y * y;
        }
    }
    const std::size_t block = static_cast<std::size_t>(0.4 * audio.frequency);
    const std::size_t hop = static_cast<std::size_t>(0.1 * audio.frequency);
    std::vector<double> blocks;
    double running = 0;
    for (std::size_t i = 0; i < std::min(block, frames); ++i) running += power[i];
    for (std::size_t start = 0; start + block <= frames; start += hop) {
        if (start > 0) {
            // Slide by one hop: drop the hop that left, add the one that came in.
            for (std::size_t i = start - hop; i < start; ++i) running -= power[i];
            for (std::size_t i = start + block - hop; i < start + block; ++i) running += power[i];
        }
        blocks.push_back(std::max(running, 0.0) / block);
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (Lufs(b) > gate) sum += b, ++n;
        return n ? sum / n : 0.0;
    };
    const double relative = Lufs(gatedMean(-70.0)) - 10.0;
    return Lufs(gatedMean(std::max(relative, -70.0)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mix_check WAV_FILE MIN_SECONDS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    engine::DecodedAudio audio;
    std::string error;
    if (!engine::DecodeWav(bytes, audio, error) || audio.channels < 1 || audio.samples.empty()) {
        std::fprintf(stderr, "mix_check: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const double seconds =
        static_cast<double>(audio.samples.size()) / audio.channels / audio.frequency;
    float peak = 0;
    for (float s : audio.samples) peak = std::max(peak, std::abs(s));
    const double peakDb = 20 * std::log10(std::max(peak, 1e-9f));
    const double lufs = IntegratedLoudness(audio);
    std::printf("%.1f s, peak %.2f dBFS, integrated loudness %.1f LUFS\n", seconds, peakDb, lufs);
    int failures = 0;
    if (seconds < std::atof(argv[2])) {
        std::printf("FAILED: the recording is shorter than %s s\n", argv[2]);
        ++failures;
    }
    if (peakDb >= -1.0) {
        std::printf("FAILED: the peak reaches -1 dBFS\n");
        ++failures;
    }
    if (std::abs(lufs - kTargetLufs) > 2.0) {
        std::printf("FAILED: the loudness is more than 2 LU from %.0f LUFS\n", kTargetLufs);
        ++failures;
    }
    return failures ? 1 : 0;
}
