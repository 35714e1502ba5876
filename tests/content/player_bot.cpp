/*
 * Plays a level from start to end through console lines for touches, stick and frames, and returns
 * a record of the run. The bot reads positions, the navigation mesh and raycasts straight from the
 * world, but acts on the game through run(), which also keeps each line so that the run can be
 * replayed. Both play loops begin by measuring how far a drag turns the view, then repeat a choice
 * followed by some frames until the level ends or time runs out. Time is counted from the frames
 * stepped, not from a clock, and the waits between throws depend on it.
 */
#include "player_bot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "enemies/rakip_kodu.h"
#include "level/dusman_trigger.h"
#include "level/kapi_kontrol.h"
#include "level/oyun_ici_kontrol.h"
#include "platform/console/input_commands.h"
#include "platform/core/camera.h"
#include "platform/scene_physics/collider.h"
#include "platform/core/game_object.h"
#include "platform/core/physics_types.h"
#include "platform/scene_nav/nav_mesh_agent.h"
#include "platform/scene_physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_layout.h"
#include "player/karakter_kontrol.h"
#include "weapons/aksiyon_kontrol.h"
#include "weapons/envanter_slot.h"
#include "weapons/item_kodu.h"

namespace ef::test {
namespace {

// Item kinds by id, as the hotbar numbers them.
enum Kind { Axe = 0, Knife = 1, Grenade = 2, TimedBomb = 3, Sticky = 4, Torch = 5 };
// 900 N for one 1/60 s step: 15 units/s for a 1 kg blade or torch, faster for the lighter bombs.
float throw_speed(int kind) { return kind == Sticky ? 30.0f : kind == Grenade || kind == TimedBomb ? 25.0f : 15.0f; }
// The aim in ballistic() and the check in arc_clear() both rest on this value; if the physics fell
// at another rate, throws would miss.
constexpr float kGravity = 9.81f;
constexpr float kBlastKeepOff = 7.5f;  // a blast's 5-unit reach, with a margin
// The one pixel space for projection, layout and taps. Its y counts from the bottom, so the hotbar
// at y = 78 lies near the lower edge.
constexpr glm::vec2 kScreen{1280.0f, 720.0f};
constexpr glm::vec2 kAttack{1135.0f, 145.0f};
// Indexed by hotbar slot, so a slot number passed to select_slot() must be 0 to 4.
constexpr float kSlotX[5] = {416.0f, 528.0f, 640.0f, 752.0f, 864.0f};
constexpr float kSlotY = 78.0f;

float deg(float r) { return r * 57.29578f; }
// Brings an angle into -180 to 180, so that a difference means the shorter way round: 350 becomes
// -10.
float wrap(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}
// The values reach snprintf as doubles, so the format may only use floating-point conversions,
// even for counts and ids. Text beyond 159 characters is cut off.
std::string fmt(const char* f, float a, float b = 0, float c = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

// Items lying about, wherever they hang in the scene.
void collect_items(GameObject& o, std::vector<GameObject*>& out) {
  if (o.tag() == "env_nesne" && o.active_in_hierarchy()) out.push_back(&o);
  for (size_t i = 0; i < o.child_count(); ++i) collect_items(*o.child(static_cast<int>(i)), out);
}

}  // namespace

std::vector<GameObject*> PlayerBot::items() const {
  std::vector<GameObject*> out;
  for (GameObject* r : engine_.roots()) collect_items(*r, out);
  return out;
}

PlayerBot::PlayerBot(LevelWorld& world)
    : world_(world), engine_(world.engine()), console_(world.engine(), [&world] { world.frames(1); }) {
  add_input_commands(console_, engine_);
}

// Logs a hurt, and tells whether the level has ended: lost or won.
bool PlayerBot::game_over(const karakter_kontrol& hero, const oyun_ici_kontrol& ctl) {
  // Only a new low is logged; a hurt that leaves health above an earlier low adds no line.
  if (hero.can < result_.lowest_health)
    result_.log.push_back(fmt("%.1fs: hurt to %.0f at %.1f,", time_, hero.can, player_->position().x) +
                          fmt(" %.1f", player_->position().z));
  result_.lowest_health = std::min(result_.lowest_health, hero.can);
  // Death is tested before the win, so a level that ends with the player dead counts as lost.
  if (hero.can < 1.0f) {
    result_.died = true;
    return true;
  }
  if (ctl.bolum_bitti || (ctl.oyun_bitti_menu && ctl.oyun_bitti_menu->active_in_hierarchy())) {
    result_.won = true;
    return true;
  }
  return false;
}

void PlayerBot::run(const std::string& line) {
  console_.execute(line);
  result_.script.push_back(line);
}

void PlayerBot::frames(int n) {
  run("frames " + std::to_string(n));
  // One frame counts as 1/60 s, which makes every limit in seconds a number of frames.
  time_ += n / 60.0f;
}

float PlayerBot::yaw() const {
  const glm::vec3 f = camera_->forward();
  // Zero looks along -z and the angle grows towards -x: a forward of (-1, 0, 0) gives 90.
  return deg(std::atan2(-f.x, -f.z));
}
// Rounding can push the y of a unit vector just past 1, where asin would give NaN; the clamp
// prevents that.
float PlayerBot::pitch() const { return deg(std::asin(std::clamp(camera_->forward().y, -1.0f, 1.0f))); }

void PlayerBot::turn_by(float dyaw, float dpitch) {
  const float want_yaw = wrap(yaw() + dyaw), want_pitch = pitch() + dpitch;
  for (int i = 0; i < 4; ++i) {
    const float ey = wrap(want_yaw - yaw()), ep = want_pitch - pitch();
    if (std::abs(ey) < 0.4f && std::abs(ep) < 0.4f) return;
    // The limits keep the finger on the screen: from 960, 400 it stays within 660 to 1260 across
    // and 150 to 650 up.
    const float px = std::clamp(ey / yaw_per_px_, -300.0f, 300.0f);
    const float py = std::clamp(ep / pitch_per_px_, -250.0f, 250.0f);
    // Down, move and up each get a frame of their own, so the game meets them as separate steps of
    // one drag.
    run("touch down 6 960 400");
    frames(1);
    std::ostringstream m;
    m << "touch move 6 " << 960.0f + px << " " << 400.0f + py;
    run(m.str());
    frames(1);
    run("touch up 6");
    frames(1);
  }
}

void PlayerBot::calibrate() {
  const float y0 = yaw();
  turn_by(0, 0);
  run("touch down 6 960 400");
  frames(1);
  run("touch move 6 1060 400");
  frames(1);
  run("touch up 6");
  frames(1);
  // Degrees turned per pixel dragged, with its sign: a drag of 100 pixels that changes yaw by
  // -20.8 gives -0.208.
  yaw_per_px_ = wrap(yaw() - y0) / 100.0f;
  const float p0 = pitch();
  run("touch down 6 960 400");
  frames(1);
  run("touch move 6 960 440");
  frames(1);
  run("touch up 6");
  frames(1);
  pitch_per_px_ = (pitch() - p0) / 40.0f;
  // turn_by() divides by these rates, so a view that hardly moved during the test drags gets a
  // usable rate instead of one near zero.
  if (std::abs(yaw_per_px_) < 1e-3f) yaw_per_px_ = -0.208f;
  if (std::abs(pitch_per_px_) < 1e-3f) pitch_per_px_ = 0.208f;
  result_.log.push_back(fmt("look: %.3f deg/px across, %.3f up", yaw_per_px_, pitch_per_px_));
}

void PlayerBot::look_at_direction(glm::vec3 dir) {
  const float want_yaw = deg(std::atan2(-dir.x, -dir.z));
  const float want_pitch = deg(std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)));
  turn_by(wrap(want_yaw - yaw()), want_pitch - pitch());
}

// Gives the pixel where a world point appears, or false when it lies behind the camera or in the
// outer 5% of the view; px is written only on success. The middle of the view maps to 640, 360.
bool PlayerBot::project(glm::vec3 world, glm::vec2& px) const {
  Camera* cam = main_camera(engine_);
  if (!cam) return false;
  const glm::vec4 c = cam->projection_matrix(kScreen.x / kScreen.y) * cam->view_matrix() * glm::vec4(world, 1.0f);
  // With w at or below zero the point is behind the camera, and dividing by it would mirror the
  // point onto the screen.
  if (c.w <= 0.01f) return false;
  const glm::vec2 ndc(c.x / c.w, c.y / c.w);
  if (std::abs(ndc.x) > 0.95f || std::abs(ndc.y) > 0.95f) return false;
  px = (ndc + 1.0f) * 0.5f * kScreen;
  return true;
}

bool PlayerBot::under_control(glm::vec2 px) const {
  for (const UiNode& n : UiLayout::collect(engine_, kScreen))
    if ((n.object->get_component<Button>() || n.object->get_component<Joystick>()) && px.x >= n.rect.x &&
        px.x <= n.rect.x + n.rect.z && px.y >= n.rect.y && px.y <= n.rect.y + n.rect.w)
      return true;
  return false;
}

void PlayerBot::tap(glm::vec2 px) {
  std::ostringstream d;
  d << "touch down 1 " << px.x << " " << px.y;
  run(d.str());
  frames(1);
  run("touch up 1");
  frames(1);
}

void PlayerBot::select_slot(int i) {
  auto* hands = player_->get_component<aksiyon_kontrol>();
  // A slot already in hand needs no tap, which saves two frames in a fight.
  if (hands->secili_hotbar == i) return;
  tap({kSlotX[i], kSlotY});
}

// Turns a world direction into stick values, x to the right of the view and y ahead. The values
// fit only the present yaw, so turn the view first. At yaw 90, walking towards -x gives 0, 1.
void PlayerBot::stick_towards(glm::vec3 d) {
  // A direction this short cannot be normalised, so it means standing still.
  if (glm::length(glm::vec2(d.x, d.z)) < 1e-3f) {
    run("stick 0 0");
    return;
  }
  const float y = glm::radians(yaw());
  const glm::vec2 fwd(-std::sin(y), -std::cos(y)), right(std::cos(y), -std::sin(y));
  glm::vec2 v = glm::normalize(glm::vec2(d.x, d.z));
  glm::vec2 s(glm::dot(v, right), glm::dot(v, fwd));
  std::ostringstream m;
  m << "stick " << s.x << " " << s.y;
  run(m.str());
}

// The ray runs half a unit past the point. A clear ray counts as seen, as does a hit on the
// target's own hierarchy or one less than 0.3 short of the point. The point must differ from the
// eye, since the direction is divided by its length.
bool PlayerBot::sees(glm::vec3 eye, GameObject& target, glm::vec3 at) const {
  auto* q = engine_.find_service<PhysicsQueries>();
  const glm::vec3 d = at - eye;
  const float len = glm::length(d);
  auto hit = q->raycast(eye, d / len, len + 0.5f);
  if (!hit || !hit->object) return true;
  return &hit->object->root() == &target.root() || hit->distance > len - 0.3f;
}

// The order of kinds is the order of preference: every slot is searched for the first kind before
// the second is tried. Returns -1 when none is held.
int PlayerBot::slot_with(std::initializer_list<int> kinds) const {
  auto* hands = player_->get_component<aksiyon_kontrol>();
  for (int k : kinds)
    for (size_t i = 0; i < hands->hotbar_slotlar.size(); ++i) {
      envanter_slot* s = hands->hotbar_slotlar[i].get();
      if (s && s->slot_dolu && s->item_sayisi > 0 && s->item_id == k) return static_cast<int>(i);
    }
  return -1;
}

glm::vec3 PlayerBot::aim_point(rakip_kodu& e, int kind) const {
  // The offsets below fit an enemy whose offset.y is 2.5 and grow with it: at 5 the head point
  // lies 0.48 above its body instead of 0.24. Missing bodies fall back to the chest, then to a
  // point above the root.
  const float s = e.offset.y / 2.5f;
  // The head for a blade (one critical hit), the chest for the rest.
  if ((kind == Axe || kind == Knife) && e.rb.size() > 2 && e.rb[2]) return e.rb[2]->object().position() + glm::vec3(0, 0.24f * s, 0);
  if (e.rb.size() > 1 && e.rb[1]) return e.rb[1]->object().position() + glm::vec3(0, 0.3f * s, 0);
  return e.object().position() + glm::vec3(0, 1.5f * s, 0);
}

// The launch direction from `from` that lands on `target`, on the low arc; false out of reach.
static bool ballistic(glm::vec3 from, glm::vec3 target, float speed, glm::vec3& dir, float& flight) {
  const glm::vec3 d = target - from;
  const float h = std::sqrt(d.x * d.x + d.z * d.z), v2 = speed * speed;
  // Negative when the speed cannot carry that far. At speed 15 to a target 10 away on the level,
  // it is about 41001, its root 202.5, the slope (225 - 202.5) / 98.1 = 0.23, or 13 degrees, and
  // the flight 0.68 s.
  const float disc = v2 * v2 - kGravity * (kGravity * h * h + 2.0f * d.y * v2);
  // Nearly straight above or below, the slope would divide by almost nothing. On false, dir and
  // flight keep their old values.
  if (disc < 0.0f || h < 0.5f) return false;
  const float tan_pitch = (v2 - std::sqrt(disc)) / (kGravity * h);
  flight = h / (speed * std::cos(std::atan(tan_pitch)));
  dir = glm::normalize(glm::vec3(d.x, h * tan_pitch, d.z));
  return true;
}

bool PlayerBot::arc_clear(glm::vec3 from, glm::vec3 dir, float speed, glm::vec3 target, GameObject& at) const {
  // Walk the arc in short chords: it must meet nothing before the target.
  auto* q = engine_.find_service<PhysicsQueries>();
  glm::vec3 p = from, v = dir * speed;
  const float dt = 0.05f;
  // Eighty steps of 0.05 s follow four seconds of flight; an arc that has met nothing and not
  // arrived by then counts as blocked.
  for (int i = 0; i < 80; ++i) {
    glm::vec3 next = p + v * dt + glm::vec3(0, -0.5f * kGravity * dt * dt, 0);
    v.y -= kGravity * dt;
    const glm::vec3 chord = next - p;
    const float len = glm::length(chord);
    // Hitting the target's own hierarchy is a success, and hitting something else passes only
    // within 1.5 units of the aim.
    if (auto hit = q->raycast(p, chord / len, len)) {
      if (hit->object && &hit->object->root() == &at.root()) return true;
      return glm::distance(hit->point, target) < 1.5f;
    }
    // The item is no point: it must pass edges and corners with room to spare.
    if (glm::distance(next, from) > 1.2f && glm::distance(next, target) > 1.5f)
      for (Collider* c : q->overlap_sphere(next, 0.3f, kDefaultQueryMask))
        if (&c->object().root() != &at.root() && !c->is_trigger) return false;
    if (glm::distance(next, target) < 0.5f) return true;
    p = next;
  }
  return false;
}

bool PlayerBot::throw_at(rakip_kodu& e, int slot, int kind) {
  glm::vec3 vel(0.0f);
  // An enemy without an agent is aimed at as if it stood still.
  if (auto* a = e.object().get_component<NavMeshAgent>()) vel = a->velocity();
  if (!throw_item(e.object(), aim_point(e, kind), vel, slot, kind)) return false;
  result_.log.push_back(fmt("%.1fs: throw kind %.0f", time_, kind) + " at " + e.object().name() +
                        fmt(" %.1f away, health %.0f", glm::distance(camera_->position(), aim_point(e, kind)),
                            player_->get_component<karakter_kontrol>()->can));
  return true;
}

// Returns false without tapping the attack button when the target is out of reach or the arc is
// blocked. After the first round the view may already have turned and the slot changed.
bool PlayerBot::throw_item(GameObject& at, glm::vec3 aim, glm::vec3 vel, int slot, int kind) {
  auto* hands = player_->get_component<aksiyon_kontrol>();
  GameObject* point = static_cast<size_t>(kind) < hands->firlatma_noktalari.size()
                          ? hands->firlatma_noktalari[static_cast<size_t>(kind)].get()
                          : nullptr;
  // The item leaves from its throw point, which turns with the view: aim, turn, aim again.
  glm::vec3 target = aim, dir(0.0f, 0.0f, -1.0f);
  float flight = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 from = point ? point->position() : camera_->position();
    // The lead depends on the flight time and the flight time on the lead, so the pair is worked
    // out three times. A runner at 2 units/s and a flight of 0.68 s move the target 1.36 units.
    for (int k = 0; k < 3; ++k) {
      if (!ballistic(from, target, throw_speed(kind), dir, flight)) return false;
      target = aim + vel * flight;
    }
    if (!arc_clear(from, dir, throw_speed(kind), target, at)) return false;
    // The slot is chosen once, after the first arc proved clear and before the turn, so the item
    // is in hand when the attack is tapped.
    if (i == 0) select_slot(slot);
    look_at_direction(dir);
  }
  tap(kAttack);
  last_throw_ = time_;
  // Read after the tap, so that it names the item just thrown; play() follows it to log where it
  // ended.
  thrown_ = hands->firlatilan;
  thrown_aim_ = target;
  ++result_.throws;
  return true;
}

// Returns true when the turn was used for walking up, waiting or throwing, and false when no door
// could be worked on, so that explore() can do something else.
bool PlayerBot::break_door() {
  // A door no volume opens is broken by a throw: a blade, a torch or a bomb that breaks doors.
  const glm::vec3 me = player_->position();
  for (kapi_kontrol* d : engine_.find_components<kapi_kontrol>()) {
    GameObject* panel = d->object().child_count() > 0 ? d->object().child(0) : nullptr;
    // An inactive panel means the door is already broken.
    if (!panel || !panel->active_self()) continue;
    const glm::vec3 at = panel->position();
    // Stand before it on our side: the panel itself keeps its doorway off the floor mesh.
    std::vector<glm::vec3> path;
    // Both sides are tried because the player may stand on either; a path counts only if it ends
    // within a unit of the spot, as a search can stop short.
    for (float side : {2.0f, -2.0f}) {
      const glm::vec3 front = d->object().position() + d->object().forward() * side;
      auto p = world_.navigation().find_path(me, {front.x, me.y, front.z});
      if (p.size() >= 2 && glm::distance(glm::vec2(p.back().x, p.back().z), glm::vec2(front.x, front.z)) < 1.0f)
        path = p;
    }
    if (path.empty()) continue;
    const int slot = slot_with({Knife, Axe, Torch, Sticky, TimedBomb});
    if (slot < 0) return false;
    if (glm::distance(at, camera_->position()) > 8.0f) {
      // path[0] is where the player stands. A first corner closer than 0.3 is as good as reached,
      // so the one after it sets the heading.
      glm::vec3 step = path[1] - me;
      if (glm::length(step) < 0.3f && path.size() > 2) step = path[2] - me;
      look_at_direction(glm::vec3(step.x, -0.15f * glm::length(step), step.z));
      stick_towards(step);
      return true;
    }
    run("stick 0 0");
    // The same pause as in fight(); waiting still counts as work on the door.
    if (time_ - last_throw_ < 0.55f) return true;
    auto* hands = player_->get_component<aksiyon_kontrol>();
    const int kind = hands->hotbar_slotlar[slot]->item_id;
    if (throw_item(*panel, at, glm::vec3(0.0f), slot, kind)) {
      result_.log.push_back(fmt("%.1fs: throw kind %.0f at a door", time_, kind));
      return true;
    }
  }
  return false;
}

bool PlayerBot::pick_up_near() {
  auto* hands = player_->get_component<aksiyon_kontrol>();
  int free_slots = 0;
  for (auto& s : hands->hotbar_slotlar) free_slots += s && !s->slot_dolu;
  auto* q = engine_.find_service<PhysicsQueries>();
  for (GameObject* r : items()) {
    auto* item = r->get_component<item_kodu>();
    // Each tap adds 5 here and each turn spent nearby in explore() adds 1, so eight taps alone
    // reach the limit and the item is given up.
    if (!item || tries_[r] >= 40) continue;
    // With no free slot, only a kind already carried is worth a tap, since a slot counts several
    // items.
    if (!free_slots && slot_with({item->item_id}) < 0) continue;
    const glm::vec3 at = r->position();
    if (glm::distance(at, camera_->position()) > 7.0f) continue;
    if (auto* b = r->get_component<Rigidbody>(); b && b->speed() > 1.0f) continue;
    // A tap where a control lies presses the control: turn to the item first, as a player would.
    glm::vec2 px;
    if (!project(at, px) || under_control(px)) {
      look_at_direction(at - camera_->position());
      if (!project(at, px) || under_control(px)) continue;
    }
    // The ray must meet the item itself first; otherwise the tap would land on whatever stands
    // before it.
    auto hit = q->raycast(camera_->position(), glm::normalize(at - camera_->position()), 9.0f);
    if (!hit || hit->object != r) continue;
    tap(px);
    tries_[r] += 5;
    return true;
  }
  return false;
}

// Returns true while the fight holds the turn, even if it only backs off or waits, so that
// explore() does not overwrite the stick.
bool PlayerBot::fight() {
  const glm::vec3 me = player_->position(), eye = camera_->position();
  rakip_kodu* threat = nullptr;
  float threat_d = 1e9f;
  std::vector<rakip_kodu*> alive;
  for (GameObject* r : engine_.roots()) {
    if (r->tag() != "rakip") continue;
    auto* e = r->get_component<rakip_kodu>();
    if (!e || e->geberdi) continue;
    alive.push_back(e);
    const float d = glm::distance(glm::vec2(me.x, me.z), glm::vec2(r->position().x, r->position().z));
    // An awake enemy that cannot be reached on the mesh, such as one behind a shut door, is no
    // reason to back off.
    if (e->tetiklendi && d < threat_d && world_.navigation().reachable(me, r->position())) {
      threat = e;
      threat_d = d;
    }
  }
  if (alive.empty()) return false;

  // Too close: back off first, away from everything that runs at us.
  // Fearless, it only steps back far enough to throw.
  if (threat && threat_d < (fearless_ ? 3.5f : 9.0f)) {
    glm::vec3 away(0.0f);
    for (rakip_kodu* e : alive)
      if (e->tetiklendi) {
        const glm::vec3 d = me - e->object().position();
        const float l = glm::length(glm::vec2(d.x, d.z));
        // Dividing by the squared distance gives each enemy a push of one over its distance: 0.5
        // at 2 units, 0.1 at 10.
        if (l < 12.0f && l > 1e-3f) away += glm::vec3(d.x, 0, d.z) / (l * l);
      }
    // Along the floor, never into a wall: the freest of eight headings near the wanted one.
    glm::vec3 best = away;
    float best_score = -1e9f;
    // Headings lie 22.5 degrees apart, each tried 2.5 units out. One whose probe is more than 0.4
    // off the mesh leads into a wall or over an edge; if none passes, the plain direction away is
    // kept.
    for (int k = 0; k < 16; ++k) {
      const float a = k * 3.14159f / 8.0f;
      const glm::vec3 dir(std::cos(a), 0, std::sin(a));
      const glm::vec3 probe = me + dir * 2.5f;
      auto snap = world_.navigation().nearest_point(probe);
      if (!snap || glm::distance(glm::vec2(snap->x, snap->z), glm::vec2(probe.x, probe.z)) > 0.4f) continue;
      const float score = glm::dot(dir, glm::length(away) > 0 ? glm::normalize(away) : dir);
      if (score > best_score) {
        best_score = score;
        best = dir;
      }
    }
    stick_towards(best);
  } else {
    run("stick 0 0");
  }
  if (time_ - last_throw_ < 0.55f) return true;

  // The target: the nearest runner in sight, else the nearest sleeper in sight and in range.
  rakip_kodu* target = nullptr;
  float target_d = 1e9f;
  // Sleepers are looked at only in the second pass, which runs when no awake enemy is in sight.
  for (int pass = 0; pass < 2 && !target; ++pass)
    for (rakip_kodu* e : alive) {
      if ((pass == 0) != e->tetiklendi) continue;
      if (bold_ && !e->tetiklendi) continue;
      const glm::vec3 at = aim_point(*e, Grenade);
      const float d = glm::distance(eye, at);
      if (d < target_d && d < 20.0f && sees(eye, e->object(), at)) {
        target = e;
        target_d = d;
      }
    }
  if (!target) return threat != nullptr;

  const bool blast_ok = target_d > kBlastKeepOff;
  const bool melee_ok = target_d < 15.0f;
  int kind = -1, slot = -1;
  // Takes the first kind that is both allowed at this distance and carried. Against a boss 6 units
  // away, a hotbar of grenades and knives gives the knife, as a grenade needs more than 7.5.
  auto take = [&](std::initializer_list<int> kinds) {
    for (int k : kinds) {
      if ((k == Grenade || k == TimedBomb) && !blast_ok) continue;
      if ((k == Axe || k == Knife) && !melee_ok) continue;
      if (k == TimedBomb && !target->tetiklendi) continue;
      if (int s = slot_with({k}); s >= 0) {
        kind = k;
        slot = s;
        return;
      }
    }
  };
  if (target->boss) take({Torch, Sticky, Grenade, TimedBomb, Knife, Axe});
  else if (target->elit) take({Sticky, Grenade, Torch, TimedBomb, Knife, Axe});
  else if (target->pembe) take({Knife, Axe, Sticky, Grenade, Torch, TimedBomb});
  else take({Knife, Axe, Grenade, Sticky, Torch, TimedBomb});
  if (slot < 0) return threat != nullptr;
  return throw_at(*target, slot, kind) || threat != nullptr;
}

void PlayerBot::explore() {
  // Nothing to fight: the next volume, broken-door room or sleeper, along the floor.
  const glm::vec3 me = player_->position();
  glm::vec3 goal(0.0f);
  float best = 1e9f;
  // Keeps the shortest walk along the floor, not the nearest point in a straight line, and stores
  // only its next corner as the goal.
  auto consider = [&](glm::vec3 p) {
    p.y = me.y;
    auto path = world_.navigation().find_path(me, p);
    if (path.size() < 2) return;
    float len = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) len += glm::distance(path[i - 1], path[i]);
    // A path that ends more than 1.5 short of the point leads only part of the way, so the point
    // is dropped.
    if (glm::distance(glm::vec2(path.back().x, path.back().z), glm::vec2(p.x, p.z)) > 1.5f) return;
    if (len < best) {
      best = len;
      goal = path[1];
      if (glm::distance(goal, me) < 0.3f && path.size() > 2) goal = path[2];
    }
  };
  // Everyone left stands behind a door no volume opens: break it.
  bool open_work = !engine_.find_components<dusman_trigger>().empty();
  for (GameObject* r : engine_.roots())
    if (r->tag() == "rakip")
      if (auto* e = r->get_component<rakip_kodu>(); e && !e->geberdi && world_.navigation().reachable(me, r->position()))
        open_work = true;
  // Doors come first only when no volume is left and no living enemy can be reached.
  if (!open_work && break_door()) return;
  auto* hands = player_->get_component<aksiyon_kontrol>();
  int carried = 0;
  for (auto& s : hands->hotbar_slotlar) carried += s && s->slot_dolu ? s->item_sayisi : 0;
  // Empty-handed: fetch what lies about first (an item tried too often lies out of reach).
  if (carried == 0)
    for (GameObject* r : items())
      if (tries_[r] < 40) {
        consider(r->position());
        if (glm::distance(r->position(), me) < 6.0f) ++tries_[r];
      }
  if (best < 1e8f) {
    if (static_cast<int>(time_ * 15) % 75 < 2)
      result_.log.push_back(fmt("fetching at %.1f, %.1f", goal.x, goal.z) + fmt(" (%.1f away)", best));
    const glm::vec3 d = goal - me;
    // A slope of 0.35 looks about 19 degrees down, which brings items on the floor ahead into
    // view.
    look_at_direction(glm::vec3(d.x, -0.35f * glm::length(d), d.z));
    stick_towards(d);
    return;
  }
  for (dusman_trigger* t : engine_.find_components<dusman_trigger>()) consider(t->object().position());
  if (bold_ && best < 1e8f) {
    // Straight for the wake-up volumes: the enemies come to us.
    const glm::vec3 d = goal - me;
    look_at_direction(glm::vec3(d.x, -0.15f * glm::length(d), d.z));
    stick_towards(d);
    return;
  }
  for (GameObject* r : engine_.roots()) {
    if (r->tag() == "rakip")
      if (auto* e = r->get_component<rakip_kodu>(); e && !e->geberdi) consider(r->position());
  }
  auto* ctl = player_->get_component<oyun_ici_kontrol>();
  if (ctl->son_trigger && ctl->son_trigger->active_in_hierarchy()) consider(ctl->son_trigger->position());
  // Nothing can be walked to, so a door is the last thing to try before standing still.
  if (best > 1e8f) {
    if (!break_door()) run("stick 0 0");
    return;
  }
  // time_ * 15 counts steps of four frames, so a line appears about every five seconds.
  if (static_cast<int>(time_ * 15) % 75 < 2)
    result_.log.push_back(fmt("%.1fs: walking to %.1f, %.1f", time_, goal.x, goal.z) + fmt(" (%.1f away)", best));
  const glm::vec3 d = goal - me;
  look_at_direction(glm::vec3(d.x, -0.15f * glm::length(d), d.z));
  stick_towards(d);
}

// Finds the player and the camera, counts the level's enemies and calibrates the look.
void PlayerBot::begin_play() {
  player_ = engine_.find_with_tag("Player");
  camera_ = &main_camera(engine_)->object();
  // The count is added to result_, and time_ runs on as well, so each run needs a bot of its own.
  for (GameObject* r : engine_.roots()) result_.enemies += r->tag() == "rakip";
  calibrate();
}

BotResult PlayerBot::play(float max_seconds, bool bold, bool fearless, float first_turn) {
  bold_ = bold;
  fearless_ = fearless;
  begin_play();
  auto* hero = player_->get_component<karakter_kontrol>();
  auto* ctl = player_->get_component<oyun_ici_kontrol>();
  // The pitch goes to 25 degrees below level whatever it was, while first_turn is added to the yaw
  // the level starts with.
  turn_by(first_turn, -25.0f - pitch());  // the items lie at the player's feet
  while (time_ < max_seconds) {
    if (first_wake_ < 0.0f)
      for (GameObject* r : engine_.roots())
        if (r->tag() == "rakip")
          if (auto* e = r->get_component<rakip_kodu>(); e && e->tetiklendi) {
            first_wake_ = time_;
            break;
          }
    // Overwritten each turn for three seconds, so the last health in that span remains. It is
    // stored before game_over(), so a death in that time shows too.
    if (first_wake_ >= 0.0f && time_ - first_wake_ <= 3.0f) result_.health_3s_after_wake = hero->can;
    if (game_over(*hero, *ctl)) break;
    const char* what = "pick";
    if (!pick_up_near()) {
      what = "fight";
      if (!fight()) {
        what = "explore";
        explore();
      }
    }
    if (static_cast<int>(time_ * 15) % 75 == 0)
      result_.log.push_back(fmt("%.1fs at %.1f, %.1f: ", time_, player_->position().x, player_->position().z) + what);
    // A new choice comes after every four frames, but the thrown item is followed on each one, so
    // its last position is known once it is gone.
    for (int f = 0; f < 4; ++f) {
      frames(1);
      if (GameObject* t = thrown_.get()) thrown_at_ = t->position();
      else if (thrown_aim_.y > -1e8f) {
        result_.log.push_back(fmt("  landed %.1f, %.1f, %.1f", thrown_at_.x, thrown_at_.y, thrown_at_.z) +
                              fmt(" aimed at %.1f, %.1f, %.1f", thrown_aim_.x, thrown_aim_.y, thrown_aim_.z));
        // Marks the landing as logged; the test above passes again only after another throw sets a
        // real aim.
        thrown_aim_.y = -1e9f;
      }
    }
  }
  return finish();
}

BotResult PlayerBot::finish() {
  run("stick 0 0");
  result_.seconds = time_;
  result_.log.push_back(fmt("end at %.1f, %.1f", player_->position().x, player_->position().z));
  if (GameObject* c = engine_.find("#Player/HUD/BulletCounter/Count"); c && c->active_in_hierarchy())
    if (auto* t = c->get_component<Text>()) result_.log.push_back("  ammunition " + t->text);
  for (auto& slot : player_->get_component<aksiyon_kontrol>()->hotbar_slotlar)
    if (slot && slot->slot_dolu) result_.log.push_back(fmt("  holds %.0f of kind %.0f", slot->item_sayisi, slot->item_id));
  for (GameObject* r : items())
      result_.log.push_back(r->name() + fmt(" lies at %.1f, %.1f, %.1f", r->position().x, r->position().y, r->position().z) +
                            fmt(" (tried %.0f)", tries_[r]));
  for (GameObject* r : engine_.roots())
    if (r->tag() == "rakip")
      if (auto* e = r->get_component<rakip_kodu>(); e && !e->geberdi)
        result_.log.push_back(r->name() + fmt(" alive at %.1f, %.1f awake %.0f", r->position().x, r->position().z,
                                              e->tetiklendi));
  for (GameObject* r : engine_.roots())
    if (r->tag() == "rakip")
      if (auto* e = r->get_component<rakip_kodu>(); e && e->geberdi) ++result_.kills;
  return result_;
}

// Turns to the nearest enemy in sight, head first, and taps the fire button as the gun cycles
// (it reloads itself when the magazine runs dry); with none in sight, or one its shots do not
// reach, it walks towards it.
BotResult PlayerBot::play_gun(float max_seconds) {
  begin_play();
  auto* hero = player_->get_component<karakter_kontrol>();
  auto* ctl = player_->get_component<oyun_ici_kontrol>();
  GameObject* last_target = nullptr;
  int last_health = 0, idle_taps = 0;
  while (time_ < max_seconds) {
    if (game_over(*hero, *ctl)) break;
    const glm::vec3 eye = camera_->position();
    GameObject *target = nullptr, *nearest = nullptr;
    float best = 1e9f, nearest_d = 1e9f;
    glm::vec3 aim(0.0f);
    for (GameObject* r : engine_.roots()) {
      if (r->tag() != "rakip") continue;
      auto* e = r->get_component<rakip_kodu>();
      if (!e || e->geberdi) continue;
      const float d = glm::distance(eye, r->position());
      if (d < nearest_d) {
        nearest = r;
        nearest_d = d;
      }
      // Passing Axe asks aim_point() for the head, though no axe is thrown.
      const glm::vec3 head = aim_point(*e, Axe);
      if (d < best && sees(eye, *r, head)) {
        target = r;
        best = d;
        aim = head;
      }
    }
    if (!target) {
      if (!nearest) {
        // With every enemy down, frames must still pass, or time_ would stand still and the loop
        // would not end.
        frames(4);
        continue;
      }
      const glm::vec3 d = nearest->position() - player_->position();
      look_at_direction(glm::vec3(d.x, 0.0f, d.z));
      stick_towards(d);
      frames(10);
      run("stick 0 0");
      continue;
    }
    // Shots that leave the target unhurt mean it stands beyond the gun's reach: step closer.
    auto* e = target->get_component<rakip_kodu>();
    if (target != last_target || e->can != last_health) {
      last_target = target;
      last_health = e->can;
      idle_taps = 0;
    }
    // Twenty taps that leave the target's health unchanged are allowed; the next turn walks half a
    // second towards it and starts the count again.
    if (++idle_taps > 20) {
      const glm::vec3 d = target->position() - player_->position();
      look_at_direction(glm::vec3(d.x, 0.0f, d.z));
      stick_towards(d);
      frames(30);
      run("stick 0 0");
      idle_taps = 0;
      continue;
    }
    look_at_direction(aim - eye);
    tap(kAttack);
    ++result_.shots;
    frames(4);
  }
  return finish();
}

}  // namespace ef::test
