#include "render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <numbers>

namespace engine {
namespace {

constexpr int kAtlas = 512;
constexpr int kCell = 128;
constexpr int kSamples = 4;  // per axis, for smooth edges
constexpr float kPi = std::numbers::pi_v<float>;

// A picture as two functions of a point in -1..1 (y up): coverage and colour.
struct Picture {
    std::function<bool(glm::vec2)> inside;
    std::function<glm::vec4(glm::vec2)> color;  // alpha multiplies the coverage
};

glm::vec3 Rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f,
            static_cast<float>((hex >> 8) & 255) / 255.0f, static_cast<float>(hex & 255) / 255.0f};
}

// The classic heart curve, scaled to fill -1..1: inside where the polynomial is negative.
bool InHeart(glm::vec2 p, float grow) {
    const glm::vec2 q = (p - glm::vec2(0.0f, -0.08f)) * (1.22f / grow);
    const float a = q.x * q.x + q.y * q.y - 1.0f;
    return a * a * a - q.x * q.x * q.y * q.y * q.y <= 0.0f;
}

Picture Heart(int fillHex, int rimHex) {
    const glm::vec3 fill = Rgb(fillHex), rim = Rgb(rimHex);
    return {[](glm::vec2 p) { return InHeart(p, 1.0f); },
            [=](glm::vec2 p) {
                if (!InHeart(p, 0.86f)) return glm::vec4(rim, 1.0f);
                // Lighter at the top, with a soft shine on the left lobe.
                glm::vec3 c = glm::mix(fill * 0.82f, glm::min(fill * 1.18f, glm::vec3(1.0f)),
                                       glm::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f));
                const glm::vec2 d = (p - glm::vec2(-0.38f, 0.34f)) / glm::vec2(0.22f, 0.14f);
                const float shine = glm::clamp(1.0f - glm::dot(d, d), 0.0f, 1.0f);
                c = glm::mix(c, glm::vec3(1.0f), shine * 0.75f);
                return glm::vec4(c, 1.0f);
            }};
}

bool InStar(glm::vec2 p) {
    const float r = glm::length(p);
    float a = std::atan2(p.x, p.y);  // 0 at the top point
    const float sector = 2.0f * kPi / 5.0f;
    a = std::fmod(std::fmod(a, sector) + sector, sector) - sector * 0.5f;
    // Between an outer point (radius 0.95) and an inner corner (0.42): a straight edge.
    const float outer = 0.95f, inner = 0.42f;
    const glm::vec2 tip(0.0f, outer);
    const glm::vec2 corner(inner * std::sin(sector * 0.5f), inner * std::cos(sector * 0.5f));
    const glm::vec2 q(std::abs(r * std::sin(a)), r * std::cos(a));
    const glm::vec2 edge = corner - tip;
    return (q.x - tip.x) * edge.y - (q.y - tip.y) * edge.x <= 0.0f;
}

bool InRoundedRect(glm::vec2 p, float corner) {
    const glm::vec2 d = glm::max(glm::abs(p) - glm::vec2(0.98f - corner), glm::vec2(0.0f));
    return glm::length(d) <= corner;
}

// A cog of eight teeth round a hole: the settings control.
bool InGear(glm::vec2 p) {
    const float r = glm::length(p);
    if (r < 0.3f) return false;
    const float teeth = 8.0f;
    // Angle within one tooth's period, 0 at the tooth's middle, -0.5..0.5 of the period.
    float f = std::atan2(p.y, p.x) * teeth / (2.0f * kPi);
    f -= std::round(f);
    // Tapered teeth: full width at the root, narrower at the tip.
    const float halfWidth = glm::mix(0.27f, 0.19f, glm::clamp((r - 0.68f) / 0.28f, 0.0f, 1.0f));
    return r <= 0.68f || (r <= 0.96f && std::abs(f) <= halfWidth);
}

// Distance from p to the segment a-b.
float ToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// A hand pointing up with its index finger, the others curled into the palm: the
// gesture of a finger on the screen.
bool InHand(glm::vec2 p) {
    const bool palm = InRoundedRect((p - glm::vec2(0.08f, -0.42f)) / glm::vec2(0.46f, 0.42f), 0.5f);
    const bool index = ToSegment(p, {-0.2f, -0.2f}, {-0.2f, 0.78f}) <= 0.15f;
    const bool thumb = ToSegment(p, {-0.38f, -0.45f}, {-0.62f, -0.12f}) <= 0.13f;
    bool knuckles = false;
    for (int k = 0; k < 3; ++k)
        knuckles = knuckles ||
                   ToSegment(p, {0.07f + 0.17f * k, -0.2f}, {0.07f + 0.17f * k, 0.0f}) <= 0.11f;
    return palm || index || thumb || knuckles;
}

Picture Face(bool happy) {
    const glm::vec3 skin = happy ? Rgb(0xFFD23F) : Rgb(0xFF7A3D);
    const glm::vec3 ink = Rgb(0x5A2E0E);
    return {[](glm::vec2 p) { return glm::length(p) <= 0.96f; },
            [=](glm::vec2 p) {
                if (glm::length(p) > 0.86f) return glm::vec4(ink, 1.0f);
                for (float side : {-1.0f, 1.0f}) {
                    const glm::vec2 e =
                        (p - glm::vec2(0.32f * side, 0.2f)) / glm::vec2(0.11f, 0.17f);
                    if (glm::dot(e, e) <= 1.0f) return glm::vec4(ink, 1.0f);
                    if (!happy) {
                        // Brows slanting down toward the nose.
                        const glm::vec2 b = p - glm::vec2(0.32f * side, 0.47f);
                        const float along = b.x * side;
                        if (std::abs(b.y + along * 0.45f) < 0.06f && std::abs(along) < 0.22f)
                            return glm::vec4(ink, 1.0f);
                    }
                }
                const glm::vec2 m = p - glm::vec2(0.0f, happy ? 0.05f : -0.62f);
                const float r = glm::length(m);
                const bool lowerHalf = happy ? m.y < -0.2f : m.y > 0.12f;
                if (std::abs(r - 0.5f) < 0.07f && lowerHalf) return glm::vec4(ink, 1.0f);
                const float shade = glm::clamp(0.85f + p.y * 0.2f, 0.0f, 1.1f);
                return glm::vec4(glm::min(skin * shade, glm::vec3(1.0f)), 1.0f);
            }};
}

}  // namespace

const SpriteAtlas& SpriteAtlas::Default() {
    static const SpriteAtlas atlas;
    return atlas;
}

SpriteAtlas::SpriteAtlas() {
    _size = {kAtlas, kAtlas};
    _pixels.assign(static_cast<std::size_t>(kAtlas) * kAtlas * 4, 0);

    const auto white = [](glm::vec2) { return glm::vec4(1.0f); };
    struct Entry {
        const char* path;
        Picture picture;
        float border;
    };
    const Entry entries[] = {
        {"Sprites/HeartRed", Heart(0xFF3355, 0xB0102E), 0.0f},
        {"Sprites/HeartPink", Heart(0xFF7EC8, 0xC2307F), 0.0f},
        {"Sprites/HeartBlue", Heart(0x3FA4FF, 0x1452B8), 0.0f},
        {"Sprites/Heart", Heart(0xFFFFFF, 0xC8C8D2), 0.0f},
        {"Sprites/Circle", {[](glm::vec2 p) { return glm::length(p) <= 0.96f; }, white}, 0.0f},
        {"Sprites/Ring",
         {[](glm::vec2 p) { return std::abs(glm::length(p) - 0.8f) <= 0.16f; }, white},
         0.0f},
        {"Sprites/Star",
         {InStar,
          [](glm::vec2 p) {
              return glm::vec4(glm::mix(Rgb(0xFFB000), Rgb(0xFFE45C), p.y * 0.5f + 0.5f), 1.0f);
          }},
         0.0f},
        {"Sprites/Glow",
         {[](glm::vec2 p) { return glm::length(p) <= 1.0f; },
          [](glm::vec2 p) {
              const float f = glm::clamp(1.0f - glm::length(p), 0.0f, 1.0f);
              return glm::vec4(1.0f, 1.0f, 1.0f, f * f);
          }},
         0.0f},
        {"Sprites/RoundedRect",
         {[](glm::vec2 p) { return InRoundedRect(p, 0.6f); }, white},
         kCell * 0.4f},
        // A disc whose halves keep their shape when stretched: a pill of any length.
        {"Sprites/Pill",
         {[](glm::vec2 p) { return glm::length(p) <= 0.98f; }, white},
         (kCell - 4) * 0.5f},
        {"Sprites/Gear", {InGear, white}, 0.0f},
        {"Sprites/Smile", Face(true), 0.0f},
        {"Sprites/Angry", Face(false), 0.0f},
        {"Sprites/Hand", {InHand, white}, 0.0f},
    };

    int cell = 0;
    for (const Entry& e : entries) {
        const int cx = (cell % (kAtlas / kCell)) * kCell;
        const int cy = (cell / (kAtlas / kCell)) * kCell;
        ++cell;
        // Two pixels of margin, so that filtering never reaches a neighbour.
        const int inner = kCell - 4;
        for (int y = 0; y < inner; ++y) {
            for (int x = 0; x < inner; ++x) {
                int covered = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const glm::vec2 p((x + (sx + 0.5f) / kSamples) / inner * 2.0f - 1.0f,
                                          1.0f - (y + (sy + 0.5f) / kSamples) / inner * 2.0f);
                        covered += e.picture.inside(p) ? 1 : 0;
                    }
                const glm::vec2 centre((x + 0.5f) / inner * 2.0f - 1.0f,
                                       1.0f - (y + 0.5f) / inner * 2.0f);
                // Colour everywhere, also where coverage is 0, so filtered edges keep it.
                const glm::vec4 c = e.picture.color(centre);
                const float alpha = c.a * static_cast<float>(covered) / (kSamples * kSamples);
                std::uint8_t* px =
                    &_pixels[(static_cast<std::size_t>(cy + 2 + y) * kAtlas + cx + 2 + x) * 4];
                px[0] = static_cast<std::uint8_t>(std::lround(glm::clamp(c.r, 0.0f, 1.0f) * 255));
                px[1] = static_cast<std::uint8_t>(std::lround(glm::clamp(c.g, 0.0f, 1.0f) * 255));
                px[2] = static_cast<std::uint8_t>(std::lround(glm::clamp(c.b, 0.0f, 1.0f) * 255));
                px[3] = static_cast<std::uint8_t>(std::lround(glm::clamp(alpha, 0.0f, 1.0f) * 255));
            }
        }
        SpriteFrame f;
        f.path = e.path;
        f.uvMin = glm::vec2(cx + 2, cy + 2) / static_cast<float>(kAtlas);
        f.uvMax = glm::vec2(cx + 2 + inner, cy + 2 + inner) / static_cast<float>(kAtlas);
        f.pixels = glm::vec2(inner);
        f.border = e.border;
        _frames.push_back(f);
    }

    // The white patch: the last cell's corner, sampled at its middle only.
    const int wx = kAtlas - 8, wy = kAtlas - 8;
    for (int y = wy; y < kAtlas; ++y)
        for (int x = wx; x < kAtlas; ++x)
            std::fill_n(&_pixels[(static_cast<std::size_t>(y) * kAtlas + x) * 4], 4, 255);
    _white.path = "";
    _white.uvMin = _white.uvMax = glm::vec2(wx + 4, wy + 4) / static_cast<float>(kAtlas);
    _white.pixels = glm::vec2(1.0f);
}

const SpriteFrame* SpriteAtlas::Find(std::string_view path) const {
    for (const SpriteFrame& f : _frames)
        if (f.path == path) return &f;
    return nullptr;
}

}  // namespace engine
