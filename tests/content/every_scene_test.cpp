// Every scene of the build table loads through the real loader with every reference it needs,
// and a level counts exactly the enemies it holds.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "arcade/CastleDefense.h"
#include "level/oyun_ici_kontrol.h"
#include "support/level_world.h"

namespace ef {
namespace {

std::vector<std::string> build_table_names() {
  std::ifstream in(std::filesystem::path(EF_ASSETS_DIR) / "build.json");
  nlohmann::json j = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (auto& e : j["scenes"]) names.push_back(e["name"].get<std::string>());
  return names;
}

void walk(GameObject& o, const std::function<void(GameObject&)>& f) {
  f(o);
  for (auto* c : o.children()) walk(*c, f);
}

class EveryScene : public ::testing::TestWithParam<int> {};

TEST_P(EveryScene, LoadsWithEveryRequiredReferenceAndCountsItsEnemies) {
  test::LevelWorld world;
  ASSERT_TRUE(world.table_ok());
  std::string err;
  ASSERT_TRUE(world.load(GetParam(), err)) << err;
  world.frames(2);
  for (const auto& line : world.engine().log().lines()) ADD_FAILURE() << "log: " << line;

  int enemies = 0;
  for (auto* root : world.engine().roots()) {
    walk(*root, [&](GameObject& o) {
      // An enemy is a hierarchy whose root carries the tag; its limbs carry their own tags.
      if (o.tag() == "rakip" && (!o.parent() || o.parent()->tag() != "rakip")) ++enemies;
      for (auto& c : o.components()) {
        const ComponentType* t = world.engine().registry().find(c->type_name());
        ASSERT_NE(t, nullptr) << c->type_name();
        for (const auto& f : t->fields) {
          if (f.role != FieldRole::Wired || f.need != Need::Required) continue;
          Value v = f.get(*c);
          bool set = v.kind == Value::Kind::Object ? v.object != nullptr : v.kind == Value::Kind::List;
          EXPECT_TRUE(set) << o.name() << ": " << c->type_name() << "." << f.name << " is not set";
        }
      }
    });
  }
  auto* level = world.engine().find_component<oyun_ici_kontrol>();
  if (GetParam() == 0) {
    EXPECT_EQ(level, nullptr);
    return;
  }
  ASSERT_NE(level, nullptr);
  if (level->arcade_kontrol) {
    // Waves come and go: no death count, not even 0 before the first kill, may end the arcade.
    EXPECT_LT(level->enemy_count, 0);
    return;
  }
  EXPECT_EQ(level->enemy_count, enemies);
}

INSTANTIATE_TEST_SUITE_P(BuildTable, EveryScene, ::testing::Range(0, static_cast<int>(build_table_names().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_" + build_table_names()[info.param];
                         });

}  // namespace
}  // namespace ef
