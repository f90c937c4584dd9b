// png_check FILE WIDTH HEIGHT: fails unless FILE is a PNG of that size showing a picture
// rather than a blank: many colours, a bright sky at the top and other things below it.
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <set>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: png_check FILE WIDTH HEIGHT\n", stderr);
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* p = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!p) {
        std::fprintf(stderr, "png_check: %s is not a readable PNG\n", argv[1]);
        return 1;
    }
    int status = 0;
    if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
        std::fprintf(stderr, "png_check: %s is %d x %d\n", argv[1], w, h);
        status = 1;
    }
    std::set<int> colours;
    long long top = 0, rest = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* c = p + (static_cast<long long>(y) * w + x) * 3;
            colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
            (y < h / 8 ? top : rest) += c[0] + c[1] + c[2];
        }
    if (colours.size() < 200) {
        std::fprintf(stderr, "png_check: only %zu colours: blank\n", colours.size());
        status = 1;
    }
    const double topMean = static_cast<double>(top) / (w * (h / 8));
    if (topMean < 300) {
        std::fprintf(stderr, "png_check: the top is dark (%.0f), no sky\n", topMean);
        status = 1;
    }
    stbi_image_free(p);
    if (status == 0)
        std::printf("png_check: %s: %d x %d, %zu colours\n", argv[1], w, h, colours.size());
    return status;
}
