/*
 * Checks materials, particle systems, lights, sprites and the main camera against one small scene
 * that is loaded anew for each test. The tests change components directly and read the result
 * back, stepping frames just where time matters, as for particles. Materials are looked up by name
 * in the presentation system's resources, so a test can compare what a renderer holds with what
 * everyone shares. The camera test works out its expected points from the field of view and the
 * screen size.
 */
#include "presentation/camera.h"
#include "presentation/light.h"
#include "presentation/particle_system.h"
#include "presentation/renderer.h"
#include "presentation/sprite_renderer.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

class Effects : public PresentationTest {
protected:
    // Stone and Rock name the same material, which lets the tests tell a shared change from a
    // private one. Star plays on load and Core does not. Side is a second camera without the tag.
    Effects() {
        h.load(R"({"entities": [
          {"name": "Stone", "components": [{"type": "Renderer", "materials": ["Stone"]}, {"type": "Light", "intensity": 2}]},
          {"name": "Rock", "components": [{"type": "Renderer", "materials": ["Stone"]}]},
          {"name": "Star", "components": [{"type": "ParticleSystem", "duration": 1, "loop": false, "startLifetime": 0.5}]},
          {"name": "Core", "components": [{"type": "ParticleSystem", "playOnEnable": false, "startColor": "#FF000080"}]},
          {"name": "Rune", "components": [{"type": "SpriteRenderer", "sprite": "Dot", "color": [1, 1, 1, 0]}]},
          {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]},
          {"name": "Side", "components": [{"type": "Camera"}]}]})");
    }
    engine::Renderer& renderer(std::string_view path) { return h.component<engine::Renderer>(path); }
    engine::ParticleSystem& particles(std::string_view path) { return h.component<engine::ParticleSystem>(path); }
};

TEST_F(Effects, AMaterialInstanceBelongsToItsRendererWhileTheSharedOneReachesEveryone) {
    const auto shared = system.resources().material("Stone");
    EXPECT_EQ(renderer("Stone").sharedMaterial(0), shared);
    EXPECT_EQ(renderer("Rock").sharedMaterial(0), shared);
    // Asking for material() rather than sharedMaterial() is what makes the renderer's own copy, so
    // the shared handles are compared before this line.
    const auto instance = renderer("Stone").material(0);
    ASSERT_NE(instance, shared);
    EXPECT_EQ(instance->name(), "Stone (Instance)");
    EXPECT_EQ(renderer("Stone").material(0), instance) << "the instance is made once";
    EXPECT_EQ(instance->color("_EmissionColor"), (engine::Color{1, 0.5f, 0, 1})) << "copied from the shared material";
    instance->setFloat("_EmissionStrength", 0.7f);
    EXPECT_FLOAT_EQ(shared->floatValue("_EmissionStrength"), 0) << "an instance leaves the shared material alone";
    renderer("Rock").setMaterial(0, instance);
    EXPECT_EQ(renderer("Rock").material(0), instance) << "a given instance is not copied again: stone and rock glow together";
    // Made through the shared handle and read back through a new lookup by name, which shows that
    // both reach the same object.
    shared->setMainTexture(system.resources().texture("Emoji"));
    EXPECT_EQ(system.resources().material("Stone")->mainTexture()->name, "Emoji") << "a shared change reaches everyone naming it";
    // Stone has a single material in slot 0. A slot out of range gives null and a warning.
    EXPECT_EQ(renderer("Stone").material(3), nullptr);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "has no material slot 3"));
    EXPECT_FLOAT_EQ(instance->floatValue("_Unset"), 0);
}

TEST_F(Effects, ParticlesPlayForTheirDurationAndReplayWhenSwitchedOffAndOn) {
    auto& star = particles("Star");
    auto& core = particles("Core");
    EXPECT_TRUE(star.isPlaying()) << "plays on enable";
    EXPECT_FALSE(core.isPlaying());
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(core.startColor, (engine::Color{1, 0, 0, 128 / 255.0f}));
    // Four frames of 0.25 s use up the duration of 1 s. The last particles live for another 0.5 s,
    // so the system counts as playing until two more frames have passed.
    h.step(4, 0.25);
    EXPECT_TRUE(star.isPlaying());
    EXPECT_FALSE(star.isEmitting()) << "emission ends with the duration";
    h.step(2, 0.25);
    EXPECT_FALSE(star.isPlaying()) << "... and the last particles after their lifetime";
    // No frame is stepped between off and on: the restart from time 0 takes place in the switch
    // itself.
    h.entity("Star").setActive(false);
    h.entity("Star").setActive(true);
    EXPECT_TRUE(star.isPlaying());
    EXPECT_FLOAT_EQ(star.time(), 0);
    core.play();
    h.step(2, 0.25);
    core.play();
    EXPECT_FLOAT_EQ(core.time(), 0.5f) << "play on a playing system goes on";
    core.stop();
    EXPECT_FALSE(core.isPlaying());
    core.setDuration(0.9f);
    EXPECT_FLOAT_EQ(core.duration(), 0.9f);
    // A duration of 0 is raised to the minimum of 0.05.
    core.setDuration(0);
    EXPECT_FLOAT_EQ(core.duration(), 0.05f);
}

TEST_F(Effects, LightsAndSprites) {
    auto& light = h.component<engine::Light>("Stone");
    // Negative intensities are clamped to 0, and a NaN must not show up in the value read back.
    light.setIntensity(-3);
    EXPECT_FLOAT_EQ(light.intensity(), 0);
    light.setIntensity(NAN);
    EXPECT_FLOAT_EQ(light.intensity(), 0);
    auto& rune = h.component<engine::SpriteRenderer>("Rune");
    EXPECT_EQ(rune.sprite->size, engine::Vec2(8, 8));
    EXPECT_FLOAT_EQ(rune.color.a, 0);
}

TEST_F(Effects, TheMainCameraTurnsScreenPointsIntoWorldPoints) {
    auto* eye = system.mainCamera();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(&eye->entity(), &h.entity("Eye")) << "the camera tagged MainCamera";
    h.entity("Eye").transform().setPosition({1, 2, 3});
    // Half of a vertical field of view of 60 degrees, which the scene leaves at its default. At
    // distance 1 the view reaches about 0.577 up and, at 1920 by 1080, about 1.026 sideways.
    const float halfHeight = std::tan(glm::radians(30.0f));
    const float halfWidth = halfHeight * 1920.0f / 1080.0f;
    struct Case {
        // The z of a screen point is the distance in front of the camera, and y grows upwards from
        // the bottom left corner. At z 2 the offset from the centre is therefore twice that at z
        // 1.
        engine::Vec3 screen;
        engine::Vec3 world;
    };
    const Case cases[] = {
        {{960, 540, 0.5f}, {1, 2, 3.5f}},
        {{0, 0, 1}, {1 - halfWidth, 2 - halfHeight, 4}},
        {{1920, 1080, 2}, {1 + 2 * halfWidth, 2 + 2 * halfHeight, 5}},
    };
    for (const auto& c : cases) {
        const engine::Vec3 w = eye->screenToWorld(c.screen);
        EXPECT_NEAR(glm::distance(w, c.world), 0, 1e-4f) << c.screen.x << ", " << c.screen.y;
        // Measured mostly in pixels, hence the wider tolerance than for world points.
        EXPECT_NEAR(glm::distance(eye->worldToScreen(w), c.screen), 0, 1e-2f) << "and back";
    }
    // A turn of 90 degrees about y makes the camera look along +x, so a point 2 ahead of (1, 2, 3)
    // is (3, 2, 3).
    h.entity("Eye").transform().setEulerAngles({0, 90, 0});
    EXPECT_NEAR(glm::distance(eye->screenToWorld({960, 540, 2}), engine::Vec3(3, 2, 3)), 0, 1e-4f) << "the pose turns the view";
    // Side is still active at this point, so a fallback to just any camera would show here.
    h.entity("Eye").setActive(false);
    EXPECT_EQ(system.mainCamera(), nullptr) << "an untagged camera is never the main one";
}

}  // namespace
