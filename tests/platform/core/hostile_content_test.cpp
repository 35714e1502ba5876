// Scene, template and build-table files a hostile tester wrote: each must fail the load with a
// line naming the file and the fault, and leave the running scene as it was. None may throw,
// recurse without bound, build without bound or read outside the assets folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/scene_loader.h"

#include "engine_fixture.h"

namespace ef::test {
namespace {

namespace fs = std::filesystem;

// Gives the derived suites one good scene to keep running and one small template, Crate with a
// Lid, for hostile scenes to instantiate and override.
class HostileContent : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write("templates/crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
    write("scenes/good.json", R"({"name": "good", "objects": [{"name": "Keep"}]})");
  }
  // Loads `good`, then tries scene index 1 and returns its error.
  std::string failed_load() {
    // Needs a build table with the good scene at index 0 and the faulty one at index 1; callers
    // set that up first.
    std::string err;
    EXPECT_TRUE(engine().scenes().load_now(0, err)) << err;
    // Counted after the good scene is up, so an equal count after the refusal means the objects
    // built before the fault was met are gone again.
    const size_t before = engine().object_count();
    EXPECT_FALSE(engine().scenes().load_now(1, err));
    EXPECT_EQ(engine().object_count(), before) << "no half-loaded scene";
    EXPECT_TRUE(engine().find("Keep")) << "the running scene stays";
    return err;
  }
};

// Opens the given number of objects inside one another, then closes them in a second loop. For one
// level the result is {"objects": [{"name": "n", "children": []}]}. The text is built by loops, so
// the generator itself does not recurse at ten thousand levels.
std::string nested(int levels) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]}";
}

struct HostileScene {
  const char* name;
  // A std::string and not a const char* because nested() returns its text by value; a bare pointer
  // into that temporary would dangle.
  std::string json;
  const char* must_mention;
  // Most rows leave this at the scene file. The fan-out row names a template prefix instead,
  // because the limit is hit while some fan template is being read, and which one is left open.
  const char* file = "bad.json";  // where the fault lies
};

// Each row is well-formed JSON, so the refusal has to come from the loader's own checks and not
// from the parser. Layer 4294967297 would pass as 1 if cut to 32 bits, and 18446744073709551615 is
// 2^64 - 1, which fits an unsigned 64-bit number but turns into -1 when read as signed. The value
// 1e39 is finite as a double and too large for a float. In the rows with paths, the expected text
// also pins the object at fault, such as Crate/Lid.
const HostileScene kHostileScenes[] = {
    {"object_name_is_an_object", R"({"objects": [{"name": {}}]})", "name: expected a string"},
    {"scene_name_is_an_array", R"({"name": [], "objects": []})", "name: expected a string"},
    {"override_tag_is_a_number", R"({"objects": [{"template": "crate", "overrides": {"Lid": {"tag": 5}}}]})",
     "Crate/Lid: tag: expected a string"},
    {"override_name_is_an_object", R"({"objects": [{"template": "crate", "overrides": {"": {"name": {}}}}]})",
     "name: expected a string"},
    {"override_layer_out_of_range", R"({"objects": [{"template": "crate", "overrides": {"": {"layer": 99}}}]})",
     "layer: expected a layer from 0 to 31"},
    {"override_layer_wraps", R"({"objects": [{"template": "crate", "overrides": {"": {"layer": 4294967297}}}]})",
     "layer: expected a layer from 0 to 31"},
    {"node_layer_wraps", R"({"objects": [{"name": "A", "layer": 4294967297}]})", "A: layer"},
    {"node_layer_past_64_bits", R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})", "A: layer"},
    {"binding_target_is_a_number",
     R"({"objects": [{"name": "B", "components": [{"type": "Button", "on_click": [{"target": 1, "component": "Probe", "op": "bump"}]}]}]})",
     "each a string"},
    {"binding_component_is_an_object",
     R"({"objects": [{"name": "B", "components": [{"type": "Button", "on_click": [{"target": "B", "component": {}, "op": "bump"}]}]}]})",
     "each a string"},
    {"binding_op_is_an_array",
     R"({"objects": [{"name": "B", "components": [{"type": "Button", "on_click": [{"target": "B", "component": "Probe", "op": []}]}]}]})",
     "each a string"},
    {"binding_arg_is_an_object",
     R"({"objects": [{"name": "B", "components": [{"type": "Probe"}, {"type": "Button", "on_click": [{"target": "B", "component": "Probe", "op": "add", "arg": {}}]}]}]})",
     "arg must be"},
    {"binding_arg_beyond_32_bits",
     R"({"objects": [{"name": "B", "components": [{"type": "Probe"}, {"type": "Button", "on_click": [{"target": "B", "component": "Probe", "op": "add", "arg": 4294967297}]}]}]})",
     "takes a 32-bit whole number"},
    {"float_field_beyond_float", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
     "A: Probe.speed"},
    {"position_beyond_float", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})", "A: position"},
    {"merge_is_a_string", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "merge": "yes"}]}]})",
     "Probe.merge"},
    {"child_index_not_a_number", R"({"objects": [{"name": "A", "children": [{"name": "C"}], "components": [{"type": "Probe", "target": "A/[abc]"}]}]})",
     "no object at path 'A/[abc]'"},
    {"template_absolute_path", R"({"objects": [{"template": "/etc/passwd"}]})", "absolute path"},
    {"template_leaves_the_folder", R"({"objects": [{"template": "../../../../etc/passwd"}]})", "leaves the assets folder"},
    {"template_is_a_folder", R"({"objects": [{"template": "folder"}]})", "directory"},
    {"ten_thousand_levels", nested(10000), "nest deeper than 64 levels"},
    {"template_fan_out", R"({"objects": [{"template": "fan0"}]})", "more than 100000 objects", "templates/fan"},
};

class HostileScenes : public HostileContent, public ::testing::WithParamInterface<HostileScene> {};

TEST_P(HostileScenes, RefusedWithFileAndFault) {
  // A folder that carries the file name the template "folder" is looked up by, so the path exists
  // but can't be read as a file.
  fs::create_directories(dir_ / "templates" / "folder.json");
  // Fifteen templates, each holding the next three times: 3^15 objects if nothing stops it.
  for (int i = 0; i < 15; ++i) {
    // The next template's number is i + 1, so fan0 holds fan1 three times and fan14 holds fan15
    // three times.
    const std::string next = R"({"template": "fan)" + std::to_string(i + 1) + R"("})";
    write("templates/fan" + std::to_string(i) + ".json",
          R"({"name": "f", "children": [)" + next + "," + next + "," + next + "]}");
  }
  // Ends the chain with a real template, so the references all resolve. The nesting stays far
  // below the limit of 64 levels, which leaves the object count as the limit to be hit: 3^11 is
  // already 177147, above 100000.
  write("templates/fan15.json", R"({"name": "leaf"})");
  write("scenes/bad.json", GetParam().json);
  // The order gives the indexes failed_load() counts on: good is 0 and bad is 1.
  build_table({"good", "bad"});
  const std::string err = failed_load();
  EXPECT_NE(err.find(GetParam().file), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().must_mention), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileScenes, ::testing::ValuesIn(kHostileScenes),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostileTable {
  const char* name;
  const char* json;
  const char* must_mention;
};

// The third row points at a scene file that exists, so its name is the one thing wrong with it.
// The last row is valid JSON of the wrong shape, an array where an object is expected.
const HostileTable kHostileTables[] = {
    {"file_leaves_the_folder", R"({"scenes": [{"file": "../../../../etc/passwd"}]})", "leaves the assets folder"},
    {"file_is_absolute", R"({"scenes": [{"file": "/etc/passwd"}]})", "absolute path"},
    {"name_is_an_array", R"({"scenes": [{"file": "scenes/good.json", "name": []}]})", "\"name\" must be a string"},
    {"file_is_a_number", R"({"scenes": [{"file": 3}]})", "needs a \"file\""},
    {"not_an_object", R"([1, 2])", "expected {\"scenes\""},
};

class HostileTables : public HostileContent, public ::testing::WithParamInterface<HostileTable> {};

TEST_P(HostileTables, RefusedAndTheOldTableKept) {
  // A valid table goes in first, so there is something for the refused one to leave alone.
  build_table({"good"});
  write("bad_build.json", GetParam().json);
  std::string err;
  EXPECT_FALSE(engine().scenes().load_build_table(dir_ / "bad_build.json", err));
  EXPECT_NE(err.find("bad_build.json"), std::string::npos) << err;
  EXPECT_NE(err.find(GetParam().must_mention), std::string::npos) << err;
  EXPECT_EQ(engine().scenes().scene_count(), 1) << "a refused table changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileTables, ::testing::ValuesIn(kHostileTables),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers a folder in place of a scene file and then in place of the build table itself.
TEST_F(HostileContent, FoldersWhereFilesShouldBeAreRefused) {
  fs::create_directories(dir_ / "scenes" / "folder.json");
  write("build.json", R"({"scenes": [{"file": "scenes/good.json"}, {"file": "scenes/folder.json"}]})");
  std::string err;
  // The table is accepted although its second entry is a folder: listing a scene does not read it,
  // and the fault shows only when that scene is loaded.
  ASSERT_TRUE(engine().scenes().load_build_table(dir_ / "build.json", err)) << err;
  EXPECT_NE(failed_load().find("directory"), std::string::npos);
  fs::create_directories(dir_ / "table_folder");
  EXPECT_FALSE(engine().scenes().load_build_table(dir_ / "table_folder", err));
  EXPECT_NE(err.find("directory"), std::string::npos) << err;
}

// Inputs the fuzzer found that are valid: each must load, with what the file says and nothing read
// from freed memory (a scene without a name did).
struct FoundScene {
  const char* name;
  const char* json;
  // The name the result must carry; a scene that gives none must come out with an empty one.
  const char* scene_name;
};

const FoundScene kFoundScenes[] = {
    {"no_name_no_objects", R"({"objects":[]})", ""},
    {"no_name", R"({"objects": [{"name": "A"}]})", ""},
    {"named", R"({"name": "arena", "objects": [{"name": "A"}]})", "arena"},
};

TEST_F(HostileContent, ValidInputsTheFuzzerFoundLoad) {
  for (const FoundScene& c : kFoundScenes) {
    // A new loader and result for each input, so nothing from the input before can hide a fault.
    SceneLoader loader(engine());
    SceneLoader::SceneResult result;
    std::string err;
    // The JSON is parsed here and handed over directly; "found.json" is only a label, and no such
    // file is written.
    ASSERT_TRUE(loader.load_scene_json(nlohmann::json::parse(c.json), "found.json", result, err)) << c.name << ": " << err;
    EXPECT_EQ(result.name, c.scene_name) << c.name;
    // The roots come back detached from the running world, so the test has to discard them itself
    // once it has read the result.
    for (GameObject* root : result.roots) engine().discard_detached(root);
  }
}

}  // namespace
}  // namespace ef::test
