#pragma once
// The core test engine with the presentation components, loading one scene written inline.
#include <string>

#include "../core/engine_fixture.h"

namespace ef::test {

class AppTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
  }
  // Loads `objects` (the JSON array of a scene's objects) as build index 0.
  void load_scene(const std::string& objects) {
    write("scenes/s.json", "{\"name\": \"s\", \"objects\": " + objects + "}");
    build_table({"s"});
    std::string err;
    ASSERT_TRUE(engine().scenes().load_now(0, err)) << err;
    frames(1);
  }
};

}  // namespace ef::test
