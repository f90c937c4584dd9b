// A thin rope dragged onto thin colliders at the game's speeds is stopped by them: segments
// collide, not just particles, so a bar thinner than the spacing does not slip between two
// particles, and a fast segment is caught at the surface instead of jumping through, up to
// the 35 m/s at which the game flings a rope's ends at what a shot hit. Rope colliders of a
// phase the rope passes let it through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rope/rope_collider.h"
#include "rope_fixture.h"

namespace rope_test {
namespace {

enum class Obstacle { Plate, Bar };

struct CollisionCase {
    const char* name;
    Obstacle obstacle;
    float speed;               // m/s
    float resolution = 10.0f;  // particles per m
};

class CollisionTest : public RopeTest, public ::testing::WithParamInterface<CollisionCase> {
  protected:
    // A rope 3 m long hanging from two ends 2 m apart, 2 m above a 2 cm thick obstacle at
    // the origin; the ends are pulled down past it at `speed` and then held 0.6 m below it,
    // so that the rope's middle must drape over it.
    // Answers the largest winding of the rope round the obstacle over the whole run (see
    // Winding): below zero while the rope stays on top of it.
    float DragOver(float speed, engine::RopeActor*& rope, float resolution = 10.0f) {
        engine::RopeBlueprint bp;
        bp.restLength = 3.0f;
        bp.radius = 0.01f;
        // At 10 per m, 10 cm between particles: five times the obstacle's thickness. A
        // finer rope folds more sharply round the bar, and its light particles are flung on
        // harder past the fold.
        bp.resolution = resolution;
        engine::RopeCollider* left = Anchor("Left", {-1, 2, 0});
        engine::RopeCollider* right = Anchor("Right", {1, 2, 0});
        rope = Rope(left, right, bp);
        Step(60);  // hanging, well above the obstacle
        float most = -1e9f;
        float y = 2.0f;
        for (int f = 0; f < 120; ++f) {
            y = std::max(-0.6f, y - speed / 60.0f);
            left->GetNode().SetPosition({-1, y, 0});
            right->GetNode().SetPosition({1, y, 0});
            Step();
            most = std::max(most, Winding(*rope));
        }
        return most;
    }

    // The angle the rope turns through round the obstacle's middle (the z axis), from its
    // first end to its second, in radians; positive anticlockwise. Over the top it is
    // negative, hanging below it positive, and it changes sign only when a segment crosses
    // the middle: slack swinging to and fro under the obstacle, as a rope slung hard does,
    // leaves it as it was.
    static float Winding(const engine::RopeActor& rope) {
        const auto p = rope.Positions();
        float sum = 0.0f;
        for (std::size_t i = 0; i + 1 < p.size(); ++i)
            sum += std::atan2(p[i].x * p[i + 1].y - p[i].y * p[i + 1].x,
                              p[i].x * p[i + 1].x + p[i].y * p[i + 1].y);
        return sum;
    }

    // Height of the rope where it crosses x = 0 (its lowest crossing).
    static float CrossingHeight(const engine::RopeActor& rope) {
        const auto p = rope.Positions();
        float lowest = 1e9f;
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            const glm::vec3 a = p[i], b = p[i + 1];
            if ((a.x < 0.0f) == (b.x < 0.0f) || a.x == b.x) continue;
            const float t = -a.x / (b.x - a.x);
            lowest = std::min(lowest, a.y + (b.y - a.y) * t);
        }
        return lowest;
    }

    engine::GameObject* Build(Obstacle obstacle) {
        if (obstacle == Obstacle::Plate)
            return &Block("Plate", {0, 0, 0}, {1, 0.02f, 1})->GetGameObject();
        engine::GameObject* bar = engine::GameObject::Create("Bar");
        auto* capsule = bar->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.01f);
        // Long enough that the rope, swinging across it, cannot slide off its end.
        capsule->SetHeight(4.0f);
        capsule->SetDirection(2);
        return bar;
    }
};

TEST_P(CollisionTest, RopeDrapesOverAThinColliderInsteadOfPassingIt) {
    const CollisionCase& k = GetParam();
    Build(k.obstacle);
    engine::RopeActor* rope = nullptr;
    const float winding = DragOver(k.speed, rope, k.resolution);
    // Never through the obstacle; at the end resting on its top (the rope's axis one rope
    // radius above it, give or take where the particles lie).
    EXPECT_LT(winding, 0.0f) << "the rope passed the obstacle";
    EXPECT_GT(CrossingHeight(*rope), 0.01f) << "resting on top";
    EXPECT_LT(CrossingHeight(*rope), 0.05f) << "resting on top";
    EXPECT_LT(Stretch(*rope), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Ropes, CollisionTest,
                         ::testing::Values(CollisionCase{"PlateAt5", Obstacle::Plate, 5},
                                           CollisionCase{"PlateAt15", Obstacle::Plate, 15},
                                           CollisionCase{"PlateAt35", Obstacle::Plate, 35},
                                           CollisionCase{"BarAt5", Obstacle::Bar, 5},
                                           CollisionCase{"BarAt15", Obstacle::Bar, 15},
                                           CollisionCase{"BarAt25", Obstacle::Bar, 25},
                                           CollisionCase{"BarAt35", Obstacle::Bar, 35},
                                           CollisionCase{"FineRopeOnBarAt35", Obstacle::Bar, 35,
                                                         20}),
                         [](const auto& info) { return std::string(info.param.name); });

using PhaseTest = CollisionTest;

TEST_F(PhaseTest, RopePassesCollidersOfAPhaseItPasses) {
    Build(Obstacle::Plate)->AddComponent<engine::RopeCollider>()->SetPhase(1);
    engine::RopeActor* rope = nullptr;
    DragOver(15.0f, rope);
    EXPECT_LT(CrossingHeight(*rope), -0.5f) << "hanging below, as if nothing were there";
}

}  // namespace
}  // namespace rope_test
