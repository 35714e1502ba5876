// Copies of a template after the first are made from what the first build worked out; they must
// come out exactly as the first did: objects, fields, references, order of creation, warnings.
#include <cstdio>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"

namespace ef::test {
namespace {

// A component with a reference the scene must set.
class Wire : public Component {
 public:
  Ref<GameObject> to;
};

class TemplateCopies : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().registry().add<Wire>("Wire").wired("to", &Wire::to);
    write("templates/crate.json", R"({
      "name": "Crate", "tag": "crate",
      "components": [{"type": "Probe", "value": 5, "target": "Lid"}],
      "children": [{"name": "Lid", "position": [0, 1, 0], "components": [{"type": "Probe"}]}]
    })");
    // Paths of every form, a list of references, a binding, a merged entry, a hidden child, a
    // required reference left unset, one into the world, and a nested template with overrides.
    write("templates/rig.json", R"({
      "name": "Rig", "tag": "rig", "layer": 3,
      "components": [
        {"type": "Probe", "value": 4, "speed": 1.5, "label": "top", "target": "Arm/Hand",
         "items": ["Arm", ".", "[1]", "#grip", null, "Box/Lid"]},
        {"type": "Wire", "to": "Arm"},
        {"type": "Button", "on_click": [{"target": "Arm/Hand", "component": "Probe", "op": "add", "arg": 2}]}
      ],
      "children": [
        {"name": "Arm", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "Probe", "target": "Arm/Hand/.."}],
         "children": [{"name": "Hand", "tag": "grip", "active": false,
                       "components": [{"type": "Probe", "value": 9}, {"type": "Probe", "merge": true, "label": "merged"}]}]},
        {"name": "Spare", "layer": 7, "components": [{"type": "Wire"}, {"type": "Probe", "target": "#beacon"}]},
        {"template": "crate", "name": "Box", "position": [0, 0, 5],
         "overrides": {"": {"layer": 2}, "Lid": {"tag": "lid", "Probe": {"value": 3}}}}
      ]
    })");
  }

  GameObject* spawn(const char* name) { return engine().instantiate(name, {0, 0, 0}, glm::quat(1, 0, 0, 0)); }

  static void refs_in(const Value& v, std::vector<GameObject*>& out) {
    if (v.kind == Value::Kind::Object && v.object) out.push_back(v.object);
    for (const auto& e : v.list) refs_in(e, out);
  }

  // Everything a copy is made of, in hierarchy order, with creation order as handle offsets from
  // the copy's first; references not to the world must land in the copy itself.
  std::string describe(GameObject& root, uint32_t first_object, uint32_t first_component, GameObject* world_ref) {
    std::string out;
    auto num = [](float f) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.5f ", f);
      return std::string(buf);
    };
    std::function<void(GameObject&, int)> walk = [&](GameObject& o, int depth) {
      out += std::string(static_cast<size_t>(depth), ' ') + o.name() + " #" + std::to_string(o.handle.index - first_object) +
             " tag=" + o.tag() + " layer=" + std::to_string(o.layer()) + (o.active_self() ? " shown " : " hidden ");
      const glm::quat r = o.local_rotation();
      for (float f : {o.local_position().x, o.local_position().y, o.local_position().z, r.w, r.x, r.y, r.z,
                      o.local_scale().x, o.local_scale().y, o.local_scale().z})
        out += num(f);
      out += "\n";
      for (Component* c : o.get_components<Component>()) {
        out += std::string(static_cast<size_t>(depth), ' ') + "- " + c->type_name() + " #" +
               std::to_string(c->handle.index - first_component) + (c->missing_references() ? " missing" : "") + ":";
        const ComponentType* type = engine().registry().find(c->type_name());
        for (const FieldInfo& f : type->fields) {
          const Value v = f.get(*c);
          out += " " + f.name + "=" + to_string(v);
          std::vector<GameObject*> refs;
          refs_in(v, refs);
          for (GameObject* r : refs) {
            if (r == world_ref) continue;
            EXPECT_EQ(&r->root(), &root) << f.name << " of " << o.name() << " names another copy";
          }
        }
        out += "\n";
      }
      for (GameObject* ch : o.children()) walk(*ch, depth + 1);
    };
    walk(root, 0);
    return out;
  }

  size_t log_lines_with(const std::string& text) {
    size_t n = 0;
    for (const auto& l : engine().log().lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

uint32_t first_component_of(GameObject& root) {
  uint32_t first = UINT32_MAX;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    for (Component* c : o.get_components<Component>()) first = std::min(first, c->handle.index);
    for (GameObject* ch : o.children()) walk(*ch);
  };
  walk(root);
  return first;
}

TEST_F(TemplateCopies, LaterCopiesMatchTheFirstAndResolveTheWorldAfresh) {
  GameObject* beacon_a = engine().create_object("BeaconA");
  beacon_a->set_tag("beacon");
  GameObject* first = spawn("rig");
  ASSERT_TRUE(first) << (engine().log().lines().empty() ? "" : engine().log().lines().back());
  EXPECT_EQ(log_lines_with("Wire.to: required reference is not set"), 1u);
  // The world changes between copies: the tagged object the template names is another one.
  beacon_a->set_active(false);
  GameObject* beacon_b = engine().create_object("BeaconB");
  beacon_b->set_tag("beacon");
  GameObject* second = spawn("rig");
  GameObject* third = spawn("rig");
  ASSERT_TRUE(second && third);

  const std::string a = describe(*first, first->handle.index, first_component_of(*first), beacon_a);
  const std::string b = describe(*second, second->handle.index, first_component_of(*second), beacon_b);
  const std::string c = describe(*third, third->handle.index, first_component_of(*third), beacon_b);
  EXPECT_EQ(b, c);
  // Only the world reference differs between the first copy and the later ones.
  std::string a_moved = a;
  for (size_t at; (at = a_moved.find("BeaconA")) != std::string::npos;) a_moved.replace(at, 7, "BeaconB");
  EXPECT_EQ(a_moved, b);
  EXPECT_NE(a.find("target=BeaconA"), std::string::npos) << a;
  EXPECT_NE(b.find("items=[Rig/Arm, Rig, Rig/Spare, Rig/Arm/Hand, null, Rig/Box/Lid]"), std::string::npos) << b;
  EXPECT_NE(b.find("- Wire #1: to=Rig/Arm"), std::string::npos) << b;
  EXPECT_NE(b.find("- Wire #5 missing: to=null"), std::string::npos) << b;

  EXPECT_EQ(log_lines_with("Wire.to: required reference is not set"), 3u) << "every copy says what it lacks";
  // The binding targets the copy's own hand.
  second->get_component<Button>()->press();
  EXPECT_EQ(second->find_child("Arm")->find_child("Hand")->get_component<Probe>()->value, 11);
  EXPECT_EQ(first->find_child("Arm")->find_child("Hand")->get_component<Probe>()->value, 9);
}

// A build that fails keeps nothing behind it, however often it is tried.
TEST_F(TemplateCopies, AFailingTemplateFailsTheSameEveryTime) {
  write("templates/bad.json", R"({"name": "Bad", "children": [
    {"name": "Ok", "components": [{"type": "Probe", "value": 1}]},
    {"name": "Broken", "components": [{"type": "Probe", "target": "Nowhere"}]}]})");
  const size_t objects = engine().object_count();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(spawn("bad"), nullptr);
  EXPECT_EQ(engine().object_count(), objects);
  EXPECT_EQ(log_lines_with("Bad/Broken: Probe.target: no object at path 'Nowhere'"), 3u);
}

// A type bound again replaces the fields a kept build names.
TEST_F(TemplateCopies, ATypeBoundAgainIsLookedUpAfresh) {
  ASSERT_TRUE(spawn("crate"));
  register_probe(engine().registry());
  engine().registry().add<Wire>("Wire").wired("to", &Wire::to);
  GameObject* again = spawn("crate");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_component<Probe>()->value, 5);
  EXPECT_EQ(again->get_component<Probe>()->target.get(), again->find_child("Lid"));
}

}  // namespace
}  // namespace ef::test
