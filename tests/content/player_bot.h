#pragma once
// A player that plays a story level through the controls alone: the stick, look drags and taps
// on the items, the hotbar and the attack button, as console commands. It sees what a player
// sees on screen (where enemies and items stand, which are running at it, where the walls are)
// and reads nothing else: no calls into game components. Used to tell whether a level can be won
// by playing it well, and what it costs in health.
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/console/console.h"
#include "platform/core/handle.h"
#include "support/level_world.h"

namespace ef {
class GameObject;
class rakip_kodu;
class karakter_kontrol;
class oyun_ici_kontrol;
}  // namespace ef

namespace ef::test {

struct BotResult {
  bool won = false;
  bool died = false;
  float seconds = 0.0f;
  float lowest_health = 100.0f;
  int kills = 0;
  int enemies = 0;
  int throws = 0;
  int shots = 0;
  float health_3s_after_wake = 100.0f;
  std::vector<std::string> log;     // one line per decision worth knowing about
  std::vector<std::string> script;  // the console commands it played, to replay in a window
};

class PlayerBot {
 public:
  explicit PlayerBot(LevelWorld& world);
  // Plays the loaded level for at most `max_seconds` of game time. A bold player walks into each
  // wake-up volume before fighting; a patient one first throws at every sleeper in sight. A
  // fearless one stands its ground, stepping back only to have room to throw (against an enemy
  // that never strikes).
  // `first_turn` (degrees) looks that way first, so another run of the same level goes otherwise.
  BotResult play(float max_seconds, bool bold = false, bool fearless = false, float first_turn = 0.0f);
  // Plays a gun level: aims at the nearest enemy in sight and fires.
  BotResult play_gun(float max_seconds);

 private:
  void run(const std::string& line);
  void begin_play();
  bool game_over(const karakter_kontrol& hero, const oyun_ici_kontrol& ctl);
  void frames(int n);
  float yaw() const;    // degrees, of the camera
  float pitch() const;  // degrees, up positive
  void calibrate();
  void turn_by(float dyaw, float dpitch);
  void look_at_direction(glm::vec3 dir);
  void tap(glm::vec2 px);
  bool under_control(glm::vec2 px) const;  // a tap there would press a HUD control
  bool project(glm::vec3 world, glm::vec2& px) const;
  void select_slot(int i);
  void stick_towards(glm::vec3 world_dir);
  bool sees(glm::vec3 eye, GameObject& target, glm::vec3 at) const;
  std::vector<GameObject*> items() const;
  bool pick_up_near();
  bool fight();
  void explore();
  int slot_with(std::initializer_list<int> kinds) const;
  glm::vec3 aim_point(rakip_kodu& e, int kind) const;
  bool arc_clear(glm::vec3 from, glm::vec3 dir, float speed, glm::vec3 target, GameObject& at) const;
  bool throw_at(rakip_kodu& e, int slot, int kind);
  bool throw_item(GameObject& at, glm::vec3 aim, glm::vec3 vel, int slot, int kind);
  bool break_door();
  BotResult finish();  // the run's end: what is held, left lying and left alive

  LevelWorld& world_;
  Engine& engine_;
  Console console_;
  GameObject* player_ = nullptr;
  GameObject* camera_ = nullptr;
  float yaw_per_px_ = 0.208f;
  float pitch_per_px_ = 0.208f;
  float time_ = 0.0f;
  float last_throw_ = -10.0f;
  float first_wake_ = -1.0f;
  bool bold_ = false;
  bool fearless_ = false;
  Ref<GameObject> thrown_;  // the last throw, followed until it is gone
  glm::vec3 thrown_aim_{0.0f, -1e9f, 0.0f}, thrown_at_{0.0f};
  std::map<GameObject*, int> tries_;  // how often an item in reach was not picked up
  BotResult result_;
};

}  // namespace ef::test
