// A rope hanging between two fixed points comes to rest on the catenary of its length.
#include <gtest/gtest.h>

#include <cmath>

#include "rope_fixture.h"

namespace rope_test {
namespace {

// y(x) = a·cosh((x − x0)/a) + c through both ends, with arc length `length` between them.
struct Catenary {
    double a = 1, x0 = 0, c = 0;
    double operator()(double x) const { return a * std::cosh((x - x0) / a) + c; }
};

// Needs x1 < x2 and a length greater than the straight distance between the ends; otherwise no
// such curve exists.
Catenary Solve(double x1, double y1, double x2, double y2, double length) {
    const double span = x2 - x1, rise = y2 - y1;
    // For a catenary this root equals 2a·sinh(span / 2a), which leaves a as the only unknown.
    const double chord = std::sqrt(length * length - rise * rise);
    // 2a·sinh(span / 2a) falls from infinity toward `span` as a grows.
    double lo = 1e-4, hi = 1e4;
    for (int i = 0; i < 200; ++i) {
        // Halves the bracket by ratio, as it spans eight powers of ten. For span 2 and length 3
        // the first guess is a = 1, giving 2.35; that is below 3, so a must be smaller and hi
        // becomes 1.
        const double a = std::sqrt(lo * hi);
        (2 * a * std::sinh(span / (2 * a)) > chord ? lo : hi) = a;
    }
    Catenary k;
    k.a = std::sqrt(lo * hi);
    // Level ends put the lowest point midway; a positive rise moves it left, toward the lower end.
    k.x0 = 0.5 * (x1 + x2) - k.a * std::atanh(rise / length);
    // Fixed by the left end alone, so the test's check at the right end is a real test of a and
    // x0.
    k.c = y1 - k.a * std::cosh((x1 - k.x0) / k.a);
    return k;
}

struct CatenaryCase {
    const char* name;
    float span, rise, length;
};

class CatenaryTest : public RopeTest, public ::testing::WithParamInterface<CatenaryCase> {};

TEST_P(CatenaryTest, SettlesOnTheCatenaryOfItsLength) {
    const CatenaryCase& k = GetParam();
    const glm::vec3 left(-0.5f * k.span, 5.0f, 0.0f), right(0.5f * k.span, 5.0f + k.rise, 0.0f);
    engine::RopeBlueprint bp;
    bp.restLength = k.length;
    bp.resolution = 20.0f;
    bp.damping = 2.0f;
    engine::RopeActor* rope = Rope(Anchor("Left", left), Anchor("Right", right), bp);
    Step(300);

    const Catenary curve = Solve(left.x, left.y, right.x, right.y, k.length);
    EXPECT_NEAR(curve(right.x), right.y, 1e-4) << "the curve passes through both ends";
    float worst = 0.0f;
    for (const glm::vec3& p : rope->Positions()) {
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        // The gap is measured straight up and down, which is never less than the true distance to
        // the curve.
        worst = std::max(worst, static_cast<float>(std::abs(p.y - curve(p.x))));
    }
    EXPECT_LT(worst, 0.003f * k.length) << "largest gap to the curve: " << worst << " m";
    EXPECT_LT(MaxSpeed(*rope), 0.02f) << "at rest";
    EXPECT_NEAR(rope->Length(), k.length, 1e-3f * k.length);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ropes, CatenaryTest,
                         ::testing::Values(CatenaryCase{"Slack", 2.0f, 0.0f, 3.0f},
                                           CatenaryCase{"NearlyTaut", 2.9f, 0.0f, 3.0f},
                                           CatenaryCase{"UnevenEnds", 2.0f, 0.8f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rope_test
