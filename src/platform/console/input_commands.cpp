/*
 * Registers the touch, stick and screen commands on a console, so that scripts can feed input to
 * the engine. Each handler checks its word count and parses its numbers before it touches the
 * input state, so a malformed command changes nothing and returns a usage error. The handlers hold
 * the engine by reference, so it must outlive their use by the console.
 */
#include "platform/console/input_commands.h"

#include "platform/console/console.h"
#include "platform/core/engine.h"

namespace ef {

namespace {

// Leaves out untouched on failure; text that parses as something other than a number also fails.
bool number(const std::string& s, double& out) {
  Value v;
  std::string err;
  if (!parse_value(s, v, err) || !v.is_number()) return false;
  out = v.as_double();
  return true;
}

Console::Result fail(const std::string& m) { return {false, false, m}; }

}  // namespace

void add_input_commands(Console& console, Engine& engine) {
  console.add_command("touch", [&engine](const std::vector<std::string>& a) -> Console::Result {
    double f = 0, x = 0, y = 0;
    if (a.size() == 4 && (a[0] == "down" || a[0] == "move") && number(a[1], f) && number(a[2], x) && number(a[3], y)) {
      if (a[0] == "down") engine.input().touch_down(static_cast<int>(f), {x, y});
      else engine.input().touch_move(static_cast<int>(f), {x, y});
      return {};
    }
    if (a.size() == 2 && a[0] == "up" && number(a[1], f)) {
      engine.input().touch_up(static_cast<int>(f));
      return {};
    }
    return fail("usage: touch down <finger> <x> <y> | touch move <finger> <x> <y> | touch up <finger>");
  });
  console.add_command("stick", [&engine](const std::vector<std::string>& a) -> Console::Result {
    double h = 0, v = 0;
    if (a.size() != 2 || !number(a[0], h) || !number(a[1], v) || h < -1 || h > 1 || v < -1 || v > 1)
      return fail("usage: stick <horizontal> <vertical>, each from -1 to 1");
    engine.input().set_stick(static_cast<float>(h), static_cast<float>(v));
    return {};
  });
  console.add_command("screen", [&engine](const std::vector<std::string>& a) -> Console::Result {
    double w = 0, h = 0;
    if (a.size() != 2 || !number(a[0], w) || !number(a[1], h) || w < 16 || h < 16)
      return fail("usage: screen <width> <height>");
    // The size check ran before the cast, so 16.9 becomes 16 and neither side falls below 16.
    engine.input().set_screen(static_cast<int>(w), static_cast<int>(h));
    return {};
  });
}

}  // namespace ef
