/*
 * Pins down the rotation conventions and the parent-child arithmetic of transforms. Angles are in
 * degrees, +Z is forward, and a positive yaw turns +Z towards +X. The maths tests compare helpers
 * with known directions, while the transform tests load small JSON scenes and check world and
 * local poses against each other.
 */
#include <gtest/gtest.h>

#include "engine/math.h"
#include "engine/world.h"
#include "testing/harness.h"

using namespace engine;

namespace {

void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Roll about Z leaves +Z where it is, so only the read-back shows it. For {10, 20, 30}, the X turn
// tips forward to (0, -0.1736, 0.9848); the Y turn then gives x = 0.9848 * sin 20 = 0.3368 and z =
// 0.9848 * cos 20 = 0.9254. Angles read back wrapped: -90 as 270, 450 as 90.
TEST(Maths, EulerAnglesApplyZThenXThenYAndReadBackIn0To360) {
    struct Case {
        Vec3 euler;
        Vec3 forward;   // where +Z ends up
        Vec3 readBack;  // what the angles read back as
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 90, 0}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 270, 0}},
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {30, 0, 0}},
        {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {330, 0, 0}},
        {{0, 0, 45}, {0, 0, 1}, {0, 0, 45}},
        {{10, 20, 30}, {0.3368241f, -0.1736482f, 0.9254166f}, {10, 20, 30}},
        {{0, 450, 0}, {1, 0, 0}, {0, 90, 0}},
    };
    for (const auto& c : cases) {
        const Quat q = fromEuler(c.euler);
        const std::string what = "euler " + std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," + std::to_string(c.euler.z);
        expectNear(q * kForward, c.forward, what);
        // Looser than for directions, as these are degrees recovered from a float quaternion.
        expectNear(toEuler(q), c.readBack, what, 1e-2f);
    }
}

TEST(Maths, AnglesAndTurnsTowardATarget) {
    EXPECT_FLOAT_EQ(angleBetween(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.0f);
    EXPECT_FLOAT_EQ(angleBetween(Vec3(0, 0, 0), Vec3(0, 0, 1)), 0.0f) << "degenerate vectors give 0";
    EXPECT_NEAR(angleBetween(fromEuler({0, 10, 0}), fromEuler({0, 70, 0})), 60.0f, 1e-3);
    EXPECT_FLOAT_EQ(angleBetween(identityRotation(), identityRotation()), 0.0f);
    const Quat from = identityRotation();
    const Quat to = fromEuler({0, 90, 0});
    // The rotations are 90 degrees apart: a step of 30 covers a third, and a step of 100 stops at
    // the target.
    EXPECT_NEAR(angleBetween(rotateTowards(from, to, 30), from), 30.0f, 1e-3);
    EXPECT_EQ(rotateTowards(from, to, 100), to) << "lands exactly on the target";
    expectNear(lookRotation({0, 0, -1}) * kForward, {0, 0, -1}, "look back");
    // Forward is parallel to the usual up axis here, so up cannot settle the roll.
    expectNear(lookRotation({0, 1, 0}) * kForward, {0, 1, 0}, "look straight up");
    EXPECT_EQ(lookRotation({0, 0, 0}), identityRotation());
    // 0.9 + 0.5 would overshoot, so the result stops at 1.
    EXPECT_FLOAT_EQ(moveTowards(0.9f, 1.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(moveTowards(0.5f, 0.0f, 0.125f), 0.375f);
    EXPECT_NEAR(signedAngle({0, 0, 1}, {1, 0, 0}, kUp), 90.0f, 1e-4);
    EXPECT_NEAR(signedAngle({0, 0, 1}, {-1, 0, 0}, kUp), -90.0f, 1e-4);
}

TEST(Transforms, WorldPosesFollowTheParentChain) {
    engine::testing::Harness h;
    h.load(R"({"entities": [{"name": "Parent", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
               "children": [{"name": "Child", "position": [0, 0, 1]}]}]})");
    Transform& child = h.entity("Parent/Child").transform();
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by 10.
    expectNear(child.position(), {12, 0, 0}, "scaled and turned by the parent");
    expectNear(child.forward(), {1, 0, 0}, "forward turns with the parent");
    child.setPosition({10, 0, -4});
    // The reverse path: the offset (0, 0, -4) turned back is (4, 0, 0), and halved by the scale is
    // (2, 0, 0).
    expectNear(child.localPosition(), {2, 0, 0}, "a world write becomes a local pose");
    child.setRotation(identityRotation());
    expectNear(child.localEulerAngles(), {0, 270, 0}, "local rotation undoes the parent's");
    expectNear(child.inverseTransformPoint(child.transformPoint({1, 2, 3})), {1, 2, 3}, "round trip");

    h.entity("Parent/Child").setParent(nullptr);
    expectNear(child.position(), {10, 0, -4}, "leaving the parent keeps the world pose");
    expectNear(child.lossyScale(), {2, 2, 2}, "and the world scale");
}

TEST(Transforms, TurnsAboutOwnOrWorldAxes) {
    engine::testing::Harness h;
    h.load(R"({"entities": [{"name": "A", "rotation": [0, 0, 90]}]})");
    Transform& t = h.entity("A").transform();
    const std::uint64_t before = t.revision();
    t.turn({0, 90, 0}, Space::World);
    expectNear(t.forward(), {1, 0, 0}, "world yaw");
    t.turn({0, 90, 0}, Space::Self);  // own up points along world -X after the roll
    // The world yaw has since carried that up axis to +Z, so a quarter turn about it takes forward
    // from +X to +Y.
    expectNear(t.forward(), {0, 1, 0}, "own yaw after a roll", 1e-3f);
    EXPECT_GT(t.revision(), before);
    t.lookAt({0, 0, -5});
    expectNear(t.forward(), {0, 0, -1}, "look at");
}

TEST(Transforms, AnEntityCannotBecomeItsOwnDescendant) {
    engine::testing::Harness h;
    h.load(R"({"entities": [{"name": "A", "children": [{"name": "B"}]}]})");
    // The refusal is logged and the tree stays as it was; a cycle would leave the parent chain
    // without an end.
    h.entity("A").setParent(&h.entity("A/B"));
    EXPECT_TRUE(h.log().contains(LogLevel::Error, "cannot become a child"));
    EXPECT_EQ(h.entity("A/B").parent(), &h.entity("A"));
}

}  // namespace
