#pragma once
namespace ef {
class Console;
class Engine;
// touch down|move|up, stick, screen: scripted input for headless runs and tests.
void add_input_commands(Console& console, Engine& engine);
}  // namespace ef
