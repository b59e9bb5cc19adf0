/*
 * Tests of copying an entity tree while the world runs. The fixture loads a template scene and
 * steps it once, and each test then copies the template and looks at the new tree, its references
 * and the lifecycle steps in the shared trace. The rule behind most of the tests is that a copy is
 * built from the scene data the entity was loaded from, not from its present state. References to
 * entities inside the template's tree move to the copy's tree, while those to entities outside it
 * stay as they are.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/world.h"
#include "probes.h"
#include "testing/harness.h"

using engine::Entity;
using engine::Quat;
using engine::Vec3;
using engine::testing::Harness;
using probes::Holder;
using probes::Probe;
using probes::trace;

namespace {

// A template with a child, references into its own tree and out of it, and a
// target outside it.
constexpr const char* kTemplateScene = R"({"entities": [
  {"name": "Outside", "id": "out", "components": [{"type": "Probe", "label": "out"}]},
  {"name": "Template", "id": "tpl", "tag": "Shot", "layer": 5, "position": [7, 7, 7], "rotation": [0, 45, 0],
   "scale": [2, 2, 2],
   "components": [{"type": "Holder", "count": 3, "text": "data", "numbers": [1, 2],
                   "target": "inner", "point": "Tip", "probe": "inner",
                   "onUse": [{"target": "inner", "component": "Probe", "method": "Mark"},
                             {"target": "out", "component": "Probe", "method": "Mark"}]},
                  {"type": "Probe", "label": "tpl"}],
   "children": [
     {"name": "Inner", "id": "inner", "tag": "Part", "components": [{"type": "Probe", "label": "inner"},
        {"type": "Holder", "target": "out", "probe": "out", "point": "Outside"}]},
     {"name": "Tip", "active": false, "position": [0, 0, 1], "components": [{"type": "Probe", "label": "tip"}]}]}
]})";

class EntityCopy : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        // The types must be known before the load, since the scene names its components by type.
        probes::registerProbes(h.world());
        h.load(kTemplateScene);
        // This frame takes the template through its own creation and first-frame steps. The trace
        // is cleared afterwards, so what a test finds there comes from its own actions.
        h.step();
        trace().clear();
    }

    // The default pose differs from the template's position of 7, 7, 7 and turn of 45 degrees, so
    // a copy that kept the template's pose would be noticed.
    Entity& copyTemplate(const Vec3& position = Vec3(1, 2, 3), const Quat& rotation = engine::fromEuler(Vec3(0, 90, 0))) {
        Entity* copy = h.world().copyEntity(h.entity("Template"), position, rotation);
        // The gtest ASSERT macros need a function that returns void. Throwing ends the test here
        // as a failure and avoids handing out a null reference.
        if (!copy) throw std::runtime_error("the template was not copied");
        return *copy;
    }

    Harness h;
};

TEST_F(EntityCopy, TheCopyHasTheSameTreeAndFieldsAtTheGivenPose) {
    Entity& copy = copyTemplate();
    ASSERT_NE(&copy, &h.entity("Template"));
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.scene(), h.world().activeScene());
    EXPECT_EQ(copy.name(), "Template");
    EXPECT_EQ(copy.tag(), "Shot");
    EXPECT_EQ(copy.layer(), 5);
    // The copy does not take over the id "tpl", yet it does have scene data, which is what allows
    // it to be copied in turn.
    EXPECT_TRUE(copy.sceneId().empty());
    EXPECT_TRUE(copy.hasSceneData());

    const Vec3 position = copy.transform().position();
    EXPECT_NEAR(position.x, 1, 1e-5);
    EXPECT_NEAR(position.y, 2, 1e-5);
    EXPECT_NEAR(position.z, 3, 1e-5);
    EXPECT_NEAR(copy.transform().eulerAngles().y, 90, 1e-3);
    // The caller gives position and rotation only; the scale still comes from the template.
    EXPECT_EQ(copy.transform().localScale(), Vec3(2, 2, 2));

    ASSERT_EQ(copy.childCount(), 2u);
    EXPECT_EQ(copy.child(0)->name(), "Inner");
    EXPECT_EQ(copy.child(0)->tag(), "Part");
    EXPECT_TRUE(copy.child(0)->activeSelf());
    EXPECT_EQ(copy.child(1)->name(), "Tip");
    // The child's own switched-off state is carried over, although the copy's root is active.
    EXPECT_FALSE(copy.child(1)->activeSelf());

    const Holder* holder = copy.component<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->count, 3);
    EXPECT_EQ(holder->text, "data");
    EXPECT_EQ(holder->numbers, (std::vector<int>{1, 2}));
    ASSERT_NE(copy.component<Probe>(), nullptr);
    EXPECT_EQ(copy.component<Probe>()->label, "tpl");

    // The template stays where it was.
    EXPECT_NEAR(h.entity("Template").transform().position().x, 7, 1e-5);
    EXPECT_EQ(h.entity("Template").childCount(), 2u);
}

TEST_F(EntityCopy, ReferencesIntoTheTreePointToTheCopiesAndOthersStay) {
    Entity& copy = copyTemplate();
    Entity& inner = *copy.child(0);
    Entity& outside = h.entity("Outside");
    const Holder& holder = *copy.component<Holder>();
    // The scene names an entity for all three references, and each field's type decides what is
    // stored: the entity itself, its Probe or its Transform.
    EXPECT_EQ(holder.target.get(), &inner);
    EXPECT_EQ(holder.probe.get(), inner.component<Probe>());
    EXPECT_EQ(&holder.point->entity(), copy.child(1));

    const Holder& innerHolder = *inner.component<Holder>();
    // "Outside" is not part of the copied tree, so the copy's child refers to the very same entity
    // as the template's child does.
    EXPECT_EQ(innerHolder.target.get(), &outside);
    EXPECT_EQ(innerHolder.probe.get(), outside.component<Probe>());
    EXPECT_EQ(&innerHolder.point->entity(), &outside);

    // The bound calls reach the copy's own child and the same outside entity;
    // the template's calls still reach the template's child.
    trace().clear();
    holder.onUse.invoke();
    // The calls run in the order in which the scene lists them.
    EXPECT_EQ(trace(), (std::vector<std::string>{"inner:mark", "out:mark"}));
    EXPECT_EQ(h.entity("Template").component<Holder>()->target.get(), &h.entity("Template/Inner"));
}

TEST_F(EntityCopy, TheCopyRunsItsStepsLikeALoadedEntity) {
    copyTemplate();
    // Creation and enable at once, parents before children; the switched-off
    // child waits.
    EXPECT_EQ(trace(), (std::vector<std::string>{"tpl:create", "tpl:enable", "inner:create", "inner:enable"}));
    trace().clear();
    h.step();
    // The template's own steps run too; the copy's first-frame steps come first.
    ASSERT_GE(trace().size(), 2u);
    // The template had its first-frame step during SetUp, so this "tpl:first" can only be the
    // copy's, although both carry the same label.
    EXPECT_EQ(trace()[0], "tpl:first");
    EXPECT_EQ(trace()[1], "inner:first");
    // Two, because the template and its copy each run the frame under the label "tpl".
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "tpl:frame"), 2);
}

TEST_F(EntityCopy, ACopyOfASwitchedOffEntityStaysIdleUntilSwitchedOn) {
    // Tip is switched off in its own right, and the copy keeps that state even as the root of its
    // own tree.
    Entity* tip = h.world().copyEntity(h.entity("Template/Tip"), Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->activeSelf());
    h.step();
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "tip:create"), 0);
    tip->setActive(true);
    // Switching on runs the creation step at once; no further frame is stepped before this check.
    EXPECT_NE(std::find(trace().begin(), trace().end(), "tip:create"), trace().end());
}

TEST_F(EntityCopy, ATemplateUnderASwitchedOffHolderMakesLiveCopies) {
    h.load(R"({"entities": [{"name": "Templates", "active": false, "children": [
        {"name": "Shot", "components": [{"type": "Probe", "label": "shot"}]}]}]})");
    // Cleared after the load, so the lines compared below come from the copy and the frame that
    // follows.
    trace().clear();
    Entity* copy = h.world().copyEntity(h.entity("Templates/Shot"), Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    // The copy is not placed under the switched-off holder. Its own state is active and no
    // inactive parent holds it back.
    EXPECT_TRUE(copy->activeInHierarchy());
    h.step();
    // Each step appears once, so the template under the holder stays idle while its copy runs a
    // full first frame.
    EXPECT_EQ(trace(), (std::vector<std::string>{"shot:create", "shot:enable", "shot:first", "shot:frame", "shot:after"}));
}

TEST_F(EntityCopy, TheCopyStartsFromTheSceneDataNotFromRunTimeChanges) {
    // The template is changed in several ways after loading: name, tag, a field, an added child
    // and a destroyed one. None of this may reach the copy.
    Entity& tpl = h.entity("Template");
    tpl.setName("Renamed");
    tpl.setTag("Other");
    tpl.component<Holder>()->count = 99;
    h.world().createEntity("Added", &tpl);
    h.world().destroy(*tpl.child(0));
    // A frame passes between the request to destroy the child and the copy.
    h.step();

    Entity* copy = h.world().copyEntity(tpl, Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Template");
    EXPECT_EQ(copy->tag(), "Shot");
    EXPECT_EQ(copy->component<Holder>()->count, 3);
    // Two children again: the destroyed "Inner" is made anew from the scene data, and "Added",
    // which was made in code, is left out.
    ASSERT_EQ(copy->childCount(), 2u);
    EXPECT_EQ(copy->child(0)->name(), "Inner");
    // The reference finds the copy's own "Inner" even though the template's was destroyed.
    EXPECT_EQ(copy->component<Holder>()->target.get(), copy->child(0));
}

TEST_F(EntityCopy, AReferenceToAnEntityThatIsGoneReadsEmpty) {
    h.world().destroy(h.entity("Outside"));
    h.step();
    // Emptied after the entity has gone, so the warning checked below must come from the copying.
    h.log().clear();
    trace().clear();
    Entity& copy = copyTemplate();
    const Holder& innerHolder = *copy.child(0)->component<Holder>();
    // A lost target does not stop the copy; each of the three kinds of reference reads as empty,
    // and a warning names the missing id.
    EXPECT_FALSE(innerHolder.target);
    EXPECT_FALSE(innerHolder.probe);
    EXPECT_FALSE(innerHolder.point);
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Warning, "'out' no longer exists"));
    trace().clear();
    copy.component<Holder>()->onUse.invoke();
    // The bound call to the missing entity is passed over, and the call before it in the list
    // still runs.
    EXPECT_EQ(trace(), (std::vector<std::string>{"inner:mark"}));
}

TEST_F(EntityCopy, ACopyOfACopyReferencesItsOwnTree) {
    Entity& first = copyTemplate();
    Entity* second = h.world().copyEntity(first, Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(second, nullptr);
    // The reference leads into the second copy's tree, not back to the first copy or the template.
    EXPECT_EQ(second->component<Holder>()->target.get(), second->child(0));
    EXPECT_EQ(second->child(0)->component<Holder>()->target.get(), &h.entity("Outside"));
}

TEST_F(EntityCopy, AnEntityMadeInCodeIsNotCopied) {
    Entity& made = h.world().createEntity("Made");
    // This one hangs under an entity that was loaded from a scene, to show that the parent's scene
    // data does not count for the child.
    Entity& child = h.world().createEntity("MadeChild", &h.entity("Template"));
    // Counted after "Made" was created, so a change in the number could only come from the refused
    // copies.
    const std::size_t roots = h.world().activeScene()->roots().size();
    for (Entity* original : {&made, &child}) {
        h.log().clear();
        EXPECT_EQ(h.world().copyEntity(*original, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
        EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "has no scene data to copy from")) << original->name();
    }
    // A refused copy leaves no half-made entity among the scene's roots.
    EXPECT_EQ(h.world().activeScene()->roots().size(), roots);
}

}  // namespace
