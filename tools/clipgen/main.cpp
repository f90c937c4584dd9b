// clipgen OUTPUT: synthesizes the game's sound clips under OUTPUT/Sounds, so that no
// recorded audio has to live in the repository. Run by the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "clipgen/clips.h"
#include "clipgen/ogg_encoder.h"
#include "sound/wav_writer.h"

namespace {

bool WriteOgg(const std::filesystem::path& file, const std::vector<float>& samples, int channels) {
    const std::vector<std::uint8_t> bytes = clipgen::EncodeOgg(samples, channels, clipgen::kRate);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (bytes.empty() || !out) {
        std::fprintf(stderr, "clipgen: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipgen OUTPUT_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path sounds = fs::path(argv[1]) / "Sounds";
    const fs::path english = sounds / "MultiLanguage" / "English";
    std::error_code ec;
    fs::create_directories(english, ec);
    if (ec) {
        std::fprintf(stderr, "clipgen: cannot create %s: %s\n", english.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    using Make = std::vector<float> (*)();
    const struct {
        const char* name;
        Make make;
        int channels;
    } wavs[] = {{"Tandrelle", clipgen::MakeTandrelle, 2},
                {"shoot", clipgen::MakeShoot, 1},
                {"Tension", clipgen::MakeTension, 1},
                {"Rubber", clipgen::MakeRubber, 1}};
    bool ok = true;
    for (const auto& clip : wavs)
        ok = engine::WriteWavFile((sounds / (std::string(clip.name) + ".wav")).string(),
                                  clipgen::kRate, clip.channels, clip.make()) &&
             ok;
    // The voice is kept as Ogg Vorbis, the way voice lines usually ship.
    ok = WriteOgg(english / "Yay.ogg", clipgen::MakeYay(), 1) && ok;
    return ok ? 0 : 1;
}
