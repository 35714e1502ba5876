/*
 * Writes small scenes and templates as JSON, lists them in a build table, loads them and checks
 * the live objects that come out. The table comes first, since its order gives the scene indexes.
 * A scene is then loaded either at once with load_now(), which reports its error through a string,
 * or with request_load(), which takes effect when the next frame runs. Ref handles held across a
 * load tell which objects were destroyed; raw pointers to the old scene's objects must not be used
 * after it.
 */
#include <gtest/gtest.h>

#include "support/param_name.h"

#include "engine_fixture.h"
#include "platform/ui/text.h"

namespace ef::test {
namespace {

// Scene a covers nesting, references and a template instance with overrides; scene b is a single
// object, enough to show that a switch took place.
class SceneLoading : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write("templates/crate.json", R"({
      "name": "Crate", "tag": "crate",
      "components": [{"type": "Probe", "value": 5, "target": "Lid"}],
      "children": [{"name": "Lid", "position": [0, 1, 0], "components": [{"type": "Text", "text": "lid"}]}]
    })");
    // Holder names Box/Lid although Box comes after it in the file, so references can be resolved
    // only once the objects of the scene exist.
    write("scenes/a.json", R"({"name": "a", "objects": [
      {"name": "Root", "children": [{"name": "Child", "components": [{"type": "Probe", "label": "x"}]}]},
      {"name": "Holder", "components": [{"type": "Probe", "target": "Root/Child", "items": ["Root", "Box/Lid"]}]},
      {"template": "crate", "name": "Box", "position": [3, 0, 0],
       "overrides": {"": {"Probe": {"value": 7}}, "Lid": {"active": false, "Text": {"text": "open"}}}}
    ]})");
    write("scenes/b.json", R"({"name": "b", "objects": [{"name": "Other"}]})");
  }
};

TEST_F(SceneLoading, BuildsHierarchyReferencesAndTemplateOverrides) {
  build_table({"a", "b"});
  std::string err;
  ASSERT_TRUE(engine().scenes().load_now(0, err)) << err;
  GameObject* holder = engine().find("Holder");
  ASSERT_TRUE(holder);
  auto* p = holder->get_component<Probe>();
  // The path in the file and the one given to find() must lead to the same object, so the
  // addresses are compared.
  EXPECT_EQ(p->target.get(), engine().find("Root/Child"));
  ASSERT_EQ(p->items.size(), 2u);
  EXPECT_EQ(p->items[1].get(), engine().find("Box/Lid"));

  GameObject* box = engine().find("Box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->tag(), "crate");
  EXPECT_EQ(box->get_component<Probe>()->value, 7) << "override beats the template default";
  EXPECT_EQ(box->get_component<Probe>()->target.get(), engine().find("Box/Lid")) << "template refs are instance-relative";
  EXPECT_FALSE(engine().find("Box/Lid")->active_self());
  EXPECT_EQ(engine().find("Box/Lid")->get_component<Text>()->text, "open");
  // Lid sits at x = 0 under Box, and Box is placed at x = 3, so its world x is 0 + 3.
  EXPECT_NEAR(engine().find("Box/Lid")->position().x, 3.0f, 1e-5);
  EXPECT_EQ(engine().scenes().active_name(), "a");
}

TEST_F(SceneLoading, SpawnedTemplatesAreIndependentCopies) {
  GameObject* a = engine().instantiate("crate", {1, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* b = engine().instantiate("crate", {2, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  // The target "Lid" is looked up inside each copy; sharing one Lid would make these pointers
  // equal.
  EXPECT_NE(a->get_component<Probe>()->target.get(), b->get_component<Probe>()->target.get());
  // The created count is already 1 when instantiate() returns, with no frame run.
  EXPECT_EQ(a->get_component<Probe>()->created, 1);
  // An unknown template gives null and not an empty object, so callers must check the result.
  EXPECT_EQ(engine().instantiate("no_such_template", {}, glm::quat(1, 0, 0, 0)), nullptr);
}

// A component entry on a template instance with "merge" patches the template's own component;
// without it the entry adds another.
TEST_F(SceneLoading, ComponentEntriesMergeIntoTheTemplatesOrAddAnother) {
  write("scenes/m.json", R"({"name": "m", "objects": [
    {"template": "crate", "name": "Merged", "components": [{"merge": true, "type": "Probe", "value": 9}]},
    {"template": "crate", "name": "Added", "components": [{"type": "Probe", "value": 9, "merge": false}]}
  ]})");
  build_table({"m"});
  std::string err;
  ASSERT_TRUE(engine().scenes().load_now(0, err)) << err;
  GameObject* merged = engine().find("Merged");
  GameObject* added = engine().find("Added");
  ASSERT_TRUE(merged && added);
  // The merged entry changes value from 5 to 9 in place, so there is still one Probe, and fields
  // it does not mention, such as target, keep what the template gave them.
  ASSERT_EQ(merged->get_components<Probe>().size(), 1u);
  EXPECT_EQ(merged->get_component<Probe>()->value, 9);
  EXPECT_EQ(merged->get_component<Probe>()->target.get(), engine().find("Merged/Lid")) << "the template's fields stay";
  const auto both = added->get_components<Probe>();
  ASSERT_EQ(both.size(), 2u);
  // The template's own Probe comes first and keeps its 5; the added one follows it, so
  // get_component() and the order of this list depend on that.
  EXPECT_EQ(both[0]->value, 5);
  EXPECT_EQ(both[1]->value, 9);
}

// The expected text also becomes the case name, so two rows must not share it.
struct BadScene {
  const char* json;
  const char* must_mention;
};

class SceneErrors : public SceneLoading, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrors, NameFileObjectAndFieldAndLeaveNothingBehind) {
  write("scenes/bad.json", GetParam().json);
  // Scene b is index 0 and is running when the bad scene at index 1 is tried.
  build_table({"b", "bad"});
  std::string err;
  ASSERT_TRUE(engine().scenes().load_now(0, err)) << err;
  // Taken while b is running, so objects built before the fault would show up as a higher count.
  size_t before = engine().object_count();
  EXPECT_FALSE(engine().scenes().load_now(1, err));
  EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().must_mention), std::string::npos) << err;
  EXPECT_EQ(engine().object_count(), before) << "no half-loaded scene";
  EXPECT_EQ(engine().scenes().active_index(), 0) << "the running scene stays";
  EXPECT_TRUE(engine().find("Other"));
}

// The rows fail at different stages: the last is not JSON at all, while others break on a type, a
// field, a layer, a template name or a reference that leads nowhere. Where an object is at fault,
// the expected text often includes its path, as in A/B for a child.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrors,
    ::testing::Values(
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "A: Nope"},
        BadScene{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "value": "x"}]}]}]})",
                 "A/B: Probe.value"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Missing/Thing"}]}]})",
                 "Probe.target: no object at path 'Missing/Thing'"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "nope": 1}]}]})", "Probe.nope: unknown field"},
        BadScene{R"({"objects": [{"template": "crate", "name": "C", "overrides": {"Nope": {"active": false}}}]})",
                 "no object 'Nope'"},
        BadScene{R"({"objects": [{"name": "A", "layer": 40}]})", "layer"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Probe", "updates": 3}]}]})",
                 "Probe.updates: run-time state; scene files can't set it"},
        BadScene{R"({"objects": [{"template": "crate", "name": "C", "overrides": {"": {"Probe": {"updates": 3}}}}]})",
                 "C: Probe.updates: run-time state"},
        BadScene{R"({"objects": [{"template": "../build"}]})", "bad template name"},
        BadScene{"{ not json", "not valid JSON"}),
    [](const auto& info) { return param_name(info.param.must_mention); });

TEST_F(SceneLoading, ReloadStartsEveryComponentAfresh) {
  build_table({"a", "b"});
  std::string err;
  ASSERT_TRUE(engine().scenes().load_now(0, err)) << err;
  frames(1);
  auto* p = engine().find("Root/Child")->get_component<Probe>();
  // Marks the old component, so a Probe carried over by the reload would still show 42.
  p->value = 42;
  Ref<GameObject> old_root(engine().find("Root"));
  // Only a request: the old scene stays until the frame below, and p must not be used after that.
  engine().scenes().request_load("a");
  frames(1);
  EXPECT_FALSE(old_root) << "the old scene's objects are gone";
  auto* fresh = engine().find("Root/Child")->get_component<Probe>();
  // Scene a sets only the label of this Probe, so value goes back to its default.
  EXPECT_EQ(fresh->value, 0);
  // The frame that loads the scene does not start the new components; the frame after it does.
  EXPECT_EQ(fresh->started, 0);
  frames(1);
  EXPECT_EQ(fresh->started, 1);
}

TEST_F(SceneLoading, PersistentObjectsSurviveLoads) {
  build_table({"a", "b"});
  std::string err;
  ASSERT_TRUE(engine().scenes().load_now(0, err)) << err;
  GameObject* keeper = engine().create_object("Keeper");
  engine().dont_destroy_on_load(keeper);
  // One handle on the kept object and one on an ordinary scene object, so the same load must leave
  // the first valid and clear the second.
  Ref<GameObject> kref(keeper), root(engine().find("Root"));
  engine().scenes().request_load(1);
  frames(1);
  EXPECT_TRUE(kref);
  EXPECT_FALSE(root);
  EXPECT_EQ(engine().scenes().active_index(), 1);
}

TEST_F(SceneLoading, DestroysAskedForWhileUnloadingAreCarriedOut) {
  build_table({"a", "b"});
  std::string err;
  ASSERT_TRUE(engine().scenes().load_now(0, err)) << err;
  GameObject* keeper = engine().create_object("Keeper");
  GameObject* kept_child = engine().create_object("Kept", keeper);
  engine().dont_destroy_on_load(keeper);
  // Counts how often Keeper's Probe is destroyed. It has to outlive the frame that does the
  // unload, since the Probe holds its address.
  int keeper_destroyed = 0;
  engine().add_component<Probe>(*keeper, "Probe")->destroyed_sink = &keeper_destroyed;
  // One scene object takes the persistent child with it, another the whole persistent tree.
  engine().find("Root/Child")->get_component<Probe>()->when_destroyed = [&] { engine().destroy(kept_child); };
  // The callbacks run while scene a is being torn down, and they capture locals by reference, so
  // the unload must happen before this test returns.
  engine().find("Holder")->get_component<Probe>()->when_destroyed = [&] { engine().destroy(keeper); };
  Ref<GameObject> kref(keeper), cref(kept_child);
  engine().scenes().request_load(1);
  frames(1);
  EXPECT_EQ(engine().scenes().active_index(), 1);
  // Keeper was marked to survive the load, so only the destroy asked for by Holder's callback can
  // have ended it.
  EXPECT_FALSE(kref) << "a destroy asked for during the unload is not dropped";
  EXPECT_FALSE(cref);
  // Two requests overlap, one for the child and one for the tree that holds it, yet Keeper's own
  // component goes exactly once.
  EXPECT_EQ(keeper_destroyed, 1);
  // The new scene still arrives whole after the extra destroys.
  EXPECT_TRUE(engine().find("Other"));
}

}  // namespace
}  // namespace ef::test
