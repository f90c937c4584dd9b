#include "game/look/look_clips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "anim/clip_registry.h"
#include "scene/node.h"

namespace look {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The bones a clip turns; the ones a character lacks (wings) are skipped by the animator.
enum B {
    Pelvis,
    Waist,
    Chest,
    Head,
    UpperArmL,
    ForearmL,
    UpperArmR,
    ForearmR,
    ThighL,
    ShinL,
    ThighR,
    ShinR,
    WingL,
    WingR,
    kBones
};
const std::vector<std::string> kBoneNames = {
    "spine",     "spine.001", "spine.003", "spine.006", "upper_arm.L", "forearm.L", "upper_arm.R",
    "forearm.R", "thigh.L",   "shin.L",    "thigh.R",   "shin.R",      "wing.L",    "wing.R"};

// Euler angles in degrees per bone. Conventions of the rest pose (arms hanging, facing +z):
// +x tilts a bone's lower end backward (a knee bends with +x, an elbow with -x, an arm or
// leg swings forward with -x); +z raises the right arm sideways, -z the left one.
struct Pose {
    glm::vec3 e[kBones] = {};
    glm::vec3& operator[](B b) { return e[b]; }
};

using PoseFn = void (*)(float t, Pose& p);

float Wave(float t, float period, float phase = 0.0f) {
    return std::sin(2.0f * kPi * (t / period + phase));
}
// 0..1 over the first `length` seconds, eased in and out.
float Ease(float t, float length) {
    const float x = std::clamp(t / length, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}
// Both arms resting down at the sides, a little away from the body.
void ArmsDown(Pose& p) {
    p[UpperArmL].z = -8.0f;
    p[UpperArmR].z = 8.0f;
}
void Bounce(Pose& p, float t, float period, float depth) {
    const float b = 0.5f + 0.5f * Wave(t, period);
    p[ThighL].x = p[ThighR].x = -depth * b;
    p[ShinL].x = p[ShinR].x = 2.0f * depth * b;
    p[Pelvis].x = 0.0f;
}
void Flap(Pose& p, float t, float period, float amount) {
    const float f = Wave(t, period);
    p[WingL].y = -10.0f + f * amount;
    p[WingR].y = 10.0f - f * amount;
    p[WingL].z = -f * amount * 0.4f;
    p[WingR].z = f * amount * 0.4f;
}

void Idle(float t, Pose& p) {
    ArmsDown(p);
    const float breathe = Wave(t, 2.0f);
    p[Chest].x = -2.0f * breathe;
    p[Head].z = 3.0f * Wave(t, 4.0f);
    p[UpperArmL].z -= 2.0f * breathe;
    p[UpperArmR].z += 2.0f * breathe;
    Flap(p, t, 2.0f, 4.0f);
}

// Arms high, waving side to side, hips swaying.
void Dance1(float t, Pose& p) {
    const float w = Wave(t, 0.6f);
    p[UpperArmL].z = -150.0f + 18.0f * w;
    p[UpperArmR].z = 150.0f + 18.0f * w;
    p[ForearmL].z = -15.0f * w;
    p[ForearmR].z = -15.0f * w;
    p[Pelvis].z = 8.0f * w;
    p[Chest].z = -10.0f * w;
    p[Head].z = 6.0f * w;
    Bounce(p, t, 0.3f, 12.0f);
}

// Disco: the right hand points up and down across the body, the left rests on the hip.
void Dance2(float t, Pose& p) {
    const float w = Wave(t, 0.8f);
    p[UpperArmR].z = 95.0f + 55.0f * w;
    p[UpperArmR].x = -25.0f;
    p[UpperArmL].z = -45.0f;
    p[ForearmL].x = -70.0f;
    p[ForearmL].y = 60.0f;
    p[Pelvis].z = -10.0f * w;
    p[Chest].z = 8.0f * w;
    p[Head].y = 20.0f * w;
    p[ThighR].z = 10.0f + 6.0f * w;
    Bounce(p, t, 0.4f, 8.0f);
}

// The twist: hips and shoulders turn against each other, elbows bent, knees low.
void Dance3(float t, Pose& p) {
    const float w = Wave(t, 0.5f);
    p[Pelvis].y = 25.0f * w;
    p[Chest].y = -40.0f * w;
    p[UpperArmL].z = -35.0f;
    p[UpperArmR].z = 35.0f;
    p[UpperArmL].x = 20.0f * w;
    p[UpperArmR].x = -20.0f * w;
    p[ForearmL].x = p[ForearmR].x = -85.0f;
    p[ThighL].x = p[ThighR].x = -25.0f;
    p[ShinL].x = p[ShinR].x = 45.0f;
    p[Chest].x = 10.0f;
}

// The robot: stiff moves that snap from one pose to the next.
void Dance4(float t, Pose& p) {
    const int step = static_cast<int>(std::floor(t / 0.25f)) % 4;
    const float a = (step == 0 || step == 3) ? 1.0f : -1.0f;
    const float b = step < 2 ? 1.0f : -1.0f;
    p[UpperArmL].z = -80.0f;
    p[UpperArmR].z = 80.0f;
    p[ForearmL].z = a > 0 ? -90.0f : 0.0f;
    p[ForearmR].z = a > 0 ? 0.0f : 90.0f;
    p[ForearmL].x = a > 0 ? 0.0f : -90.0f;
    p[ForearmR].x = a > 0 ? -90.0f : 0.0f;
    p[Head].y = 35.0f * b;
    p[Chest].y = 10.0f * b;
    p[ThighL].x = b > 0 ? -20.0f : 0.0f;
    p[ShinL].x = b > 0 ? 30.0f : 0.0f;
    p[ThighR].x = b > 0 ? 0.0f : -20.0f;
    p[ShinR].x = b > 0 ? 0.0f : 30.0f;
}

// Jumping jacks: arms and legs open and close together.
void Dance5(float t, Pose& p) {
    const float open = 0.5f + 0.5f * Wave(t, 0.7f);
    p[UpperArmL].z = -(15.0f + 145.0f * open);
    p[UpperArmR].z = 15.0f + 145.0f * open;
    p[ThighL].z = -3.0f - 17.0f * open;
    p[ThighR].z = 3.0f + 17.0f * open;
    p[ShinL].z = 3.0f + 12.0f * open;
    p[ShinR].z = -3.0f - 12.0f * open;
    p[Head].x = -8.0f * open;
    p[Chest].x = -4.0f * open;
}

// Clap and sway: hands meet in front of the chest while the body rocks.
void Dance6(float t, Pose& p) {
    const float sway = Wave(t, 1.2f);
    const float clap = 0.5f + 0.5f * Wave(t, 0.4f);
    p[UpperArmL].x = p[UpperArmR].x = -70.0f;
    p[UpperArmL].y = -35.0f * clap;
    p[UpperArmR].y = 35.0f * clap;
    p[ForearmL].x = p[ForearmR].x = -40.0f;
    p[Pelvis].z = 10.0f * sway;
    p[Chest].z = -6.0f * sway;
    p[Head].z = -10.0f * sway;
    p[Head].x = -6.0f * clap;
    p[ThighL].z = -6.0f + 6.0f * sway;
    p[ThighR].z = 6.0f + 6.0f * sway;
}

// A slow, slumped walk: chest and head hang forward, arms barely swing.
void SadWalking(float t, Pose& p) {
    const float w = Wave(t, 1.4f);
    p[Chest].x = 16.0f;
    p[Head].x = 22.0f;
    p[ThighL].x = 24.0f * w;
    p[ThighR].x = -24.0f * w;
    p[ShinL].x = std::max(0.0f, 35.0f * Wave(t, 1.4f, 0.2f));
    p[ShinR].x = std::max(0.0f, -35.0f * Wave(t, 1.4f, 0.2f));
    ArmsDown(p);
    p[UpperArmL].x = -8.0f * w;
    p[UpperArmR].x = 8.0f * w;
    p[Pelvis].y = 4.0f * w;
}

void Walk(float t, Pose& p) {
    const float w = Wave(t, 0.8f);
    p[ThighL].x = 32.0f * w;
    p[ThighR].x = -32.0f * w;
    p[ShinL].x = std::max(0.0f, 45.0f * Wave(t, 0.8f, 0.2f));
    p[ShinR].x = std::max(0.0f, -45.0f * Wave(t, 0.8f, 0.2f));
    ArmsDown(p);
    p[UpperArmL].x = -28.0f * w;
    p[UpperArmR].x = 28.0f * w;
    p[ForearmL].x = p[ForearmR].x = -20.0f;
    p[Pelvis].y = 6.0f * w;
    p[Chest].y = -8.0f * w;
    Flap(p, t, 0.8f, 5.0f);
}

// Bow held out in front with the left arm, string drawn back to the chin with the right.
void Aim(float t, Pose& p) {
    p[UpperArmL].x = -88.0f;
    p[UpperArmL].y = 10.0f;
    p[UpperArmR].x = -85.0f;
    p[UpperArmR].y = -50.0f;
    p[ForearmR].x = -10.0f;
    p[ForearmR].y = -110.0f;
    p[Chest].y = 12.0f;
    p[Head].y = -10.0f;
    p[ThighL].x = -10.0f;
    p[ThighR].x = 10.0f;
    Flap(p, t, 1.6f, 6.0f);
}

// The string is let go: the drawing hand flies back, the bow arm kicks up.
void Shot(float t, Pose& p) {
    Aim(t, p);
    const float k = Ease(t, 0.12f) * (1.0f - Ease(t - 0.15f, 0.2f) * 0.5f);
    p[UpperArmL].x -= 12.0f * k;
    p[UpperArmR].y -= 40.0f * k;
    p[ForearmR].y += 70.0f * k;
    p[Chest].x = -6.0f * k;
}

// Touch-down: knees give, arms out for balance, then up again.
void Land(float t, Pose& p) {
    const float k = std::sin(std::clamp(t / 0.7f, 0.0f, 1.0f) * kPi);
    p[ThighL].x = p[ThighR].x = -55.0f * k;
    p[ShinL].x = p[ShinR].x = 90.0f * k;
    p[Chest].x = 25.0f * k;
    p[UpperArmL].z = -8.0f - 60.0f * k;
    p[UpperArmR].z = 8.0f + 60.0f * k;
    Flap(p, t, 0.35f, 25.0f * k);
}

// Falling over backward, limbs thrown out.
void Fall(float t, Pose& p) {
    const float k = Ease(t, 0.8f);
    p[Pelvis].x = -70.0f * k;
    p[Chest].x = -20.0f * k;
    p[Head].x = -25.0f * k;
    p[UpperArmL].z = -8.0f - 120.0f * k;
    p[UpperArmR].z = 8.0f + 120.0f * k;
    p[ThighL].x = -40.0f * k;
    p[ThighR].x = -20.0f * k;
    p[ShinL].x = 30.0f * k;
    p[WingL].y = -40.0f * k;
    p[WingR].y = 40.0f * k;
}

// Hanging from the rope overhead, legs swinging.
void RopeFly(float t, Pose& p) {
    const float w = Wave(t, 1.0f);
    p[UpperArmL].x = p[UpperArmR].x = -165.0f;
    p[UpperArmL].z = -10.0f;
    p[UpperArmR].z = 10.0f;
    p[ForearmL].x = p[ForearmR].x = -10.0f;
    p[ThighL].x = -20.0f + 15.0f * w;
    p[ThighR].x = -10.0f - 15.0f * w;
    p[ShinL].x = p[ShinR].x = 25.0f;
    Flap(p, t, 0.5f, 15.0f);
}

// Gliding: leaning into the flight, head up, arms out and a little back, legs trailing;
// the wings are held spread (their beats are the flight's own).
void Fly(float t, Pose& p) {
    const float w = Wave(t, 1.6f);
    p[Pelvis].x = 38.0f;
    p[Chest].x = -14.0f;
    p[Head].x = -22.0f;
    p[UpperArmL].z = -38.0f - 4.0f * w;
    p[UpperArmR].z = 38.0f + 4.0f * w;
    p[UpperArmL].x = p[UpperArmR].x = 22.0f;
    p[ForearmL].x = p[ForearmR].x = -18.0f;
    p[ThighL].x = 14.0f + 4.0f * w;
    p[ThighR].x = 4.0f - 4.0f * w;
    p[ShinL].x = 30.0f;
    p[ShinR].x = 45.0f;
    p[WingL].y = -8.0f;
    p[WingR].y = 8.0f;
}

// The archer's victory dance: a hop from foot to foot, fists pumping, wings fluttering.
void ArcherDance(float t, Pose& p) {
    const float w = Wave(t, 0.5f);
    p[UpperArmL].z = -120.0f - 30.0f * w;
    p[UpperArmR].z = 120.0f - 30.0f * w;
    p[ForearmL].z = -40.0f;
    p[ForearmR].z = 40.0f;
    p[ThighL].x = w > 0 ? -35.0f * w : 0.0f;
    p[ShinL].x = w > 0 ? 60.0f * w : 0.0f;
    p[ThighR].x = w < 0 ? 35.0f * w : 0.0f;
    p[ShinR].x = w < 0 ? -60.0f * w : 0.0f;
    p[Pelvis].z = 6.0f * w;
    p[Head].z = -8.0f * w;
    Flap(p, t, 0.25f, 20.0f);
}

struct ClipDef {
    const char* name;
    PoseFn fn;
    float length;
    bool loop;
};

const ClipDef kCharacterClips[] = {
    {"idle", Idle, 4.0f, true},     {"dance1", Dance1, 1.2f, true},
    {"dance2", Dance2, 1.6f, true}, {"dance3", Dance3, 1.0f, true},
    {"dance4", Dance4, 1.0f, true}, {"dance5", Dance5, 1.4f, true},
    {"dance6", Dance6, 2.4f, true}, {"sadWalking", SadWalking, 1.4f, true},
};
const ClipDef kArcherClips[] = {
    {"walk", Walk, 0.8f, true},  {"aim", Aim, 1.6f, true},
    {"shot", Shot, 0.4f, false}, {"land", Land, 0.7f, false},
    {"fall", Fall, 1.0f, false}, {"ropeFly", RopeFly, 1.0f, true},
    {"fly", Fly, 1.6f, true},    {"dance", ArcherDance, 1.0f, true},
};

std::string ClipName(const char* owner, const char* clip) {
    return std::string(owner) + "/" + clip;
}

engine::ProceduralClip Make(PoseFn fn) {
    engine::ProceduralClip clip;
    clip.bones = kBoneNames;
    clip.sample = [fn](float t, std::span<glm::quat> rotations) {
        Pose p;
        fn(t, p);
        const std::size_t n = std::min<std::size_t>(rotations.size(), kBones);
        for (std::size_t i = 0; i < n; ++i) rotations[i] = engine::EulerToQuat(p.e[i]);
    };
    return clip;
}

template <int N>
engine::AnimatorController Controller(
    const char* owner, const ClipDef (&clips)[N], const char* entry,
    std::initializer_list<std::pair<const char*, const char*>> exits) {
    engine::AnimatorController c;
    c.name = owner;
    c.entryState = entry;
    for (const ClipDef& d : clips) {
        c.states.push_back({d.name, ClipName(owner, d.name), d.length, d.loop, 1.0f});
        c.transitions.push_back({"", d.name, d.name, 1.0f});
    }
    // One-shot moves hand back to a looping state when they are done.
    for (const auto& [from, to] : exits) c.transitions.push_back({from, to, "", 1.0f});
    return c;
}

}  // namespace

void RegisterLookClips() {
    for (const ClipDef& d : kCharacterClips)
        engine::ClipRegistry::Register(ClipName("Character", d.name), Make(d.fn));
    for (const ClipDef& d : kArcherClips)
        engine::ClipRegistry::Register(ClipName("Archer", d.name), Make(d.fn));
}

const std::vector<std::string>& LookClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ClipDef& d : kCharacterClips) n.push_back(ClipName("Character", d.name));
        for (const ClipDef& d : kArcherClips) n.push_back(ClipName("Archer", d.name));
        return n;
    }();
    return names;
}

engine::AnimatorController CharacterController() {
    return Controller("Character", kCharacterClips, "idle", {});
}

engine::AnimatorController ArcherController() {
    return Controller("Archer", kArcherClips, "walk", {{"shot", "aim"}, {"land", "walk"}});
}

}  // namespace look
