#pragma once
// Binds the physics world to the scene: owns the world, steps it at each fixed step, keeps
// bodies and objects in sync, hands contact events to components and answers scene queries.
//
// Sync: before each step, anything whose object transform changed since the last sync (by game
// code) is teleported there; kinematic bodies follow their objects this way. After the step,
// dynamic bodies that are awake write their pose back to their objects. Queries and character
// moves first sync the objects that moved since (the engine lists them as their transforms
// change), so they see this frame's poses at a cost that follows what moved.
//
// Fields: setters (Collider::set_trigger, Rigidbody::set_*) take effect at once; fields written
// directly (e.g. `size`, `drag`) are picked up at the next fixed step.
//
// Events of each step are delivered right after it: to the collider's object and, if different,
// to the object of its body. An event is skipped for a side whose collider has left the world
// (disabled, hidden) in an earlier handler.
//
// Create the system before loading a scene; components enabled earlier are picked up by the
// constructor.
#include <cstdint>
#include <filesystem>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/handle.h"
#include "platform/core/physics_types.h"
#include "platform/scene_physics/collider_geometry.h"
#include "platform/scene_physics/world_link.h"

namespace ef {

class Engine;
class Collider;
class Rigidbody;
class CharacterController;
class FixedJoint;

class PhysicsSystem : public EngineSystem, public PhysicsQueries {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // See physics_settings_file.h. A bad file logs one line and changes nothing.
  bool load_settings(const std::filesystem::path& path);

  Engine& engine() const { return engine_; }
  WorldLink& world() { return *world_; }

  // EngineSystem
  void fixed_step(float dt) override;
  void hierarchy_changed(GameObject& obj) override;
  void layer_changed(GameObject& obj) override;
  void trim() override;

  // PhysicsQueries. The struck object is the body's object, else the collider's.
  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                    uint32_t layer_mask = kDefaultQueryMask) override;
  using PhysicsQueries::overlap_sphere;
  void overlap_sphere(glm::vec3 center, float radius, uint32_t layer_mask, std::vector<Collider*>& out) override;
  bool check_sphere(glm::vec3 center, float radius, uint32_t layer_mask = kAllLayers) override;

  // Called by the components.
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void refresh_collider(Collider& c);
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  // A component switched off: when its object was hidden, a moving body and the colliders that
  // make its shape are parked whole instead of removed, so showing the object again (a pooled
  // bullet) allocates nothing. Anything else is removed as before.
  void disable_body(Rigidbody& rb);
  void disable_collider(Collider& c);
  void refresh_body(Rigidbody& rb);
  void add_character(CharacterController& cc);
  void remove_character(CharacterController& cc);
  bool move_character(CharacterController& cc, glm::vec3 delta);
  void add_joint(FixedJoint& j);
  void remove_joint(FixedJoint& j);

 private:
  // Records live in dense lists; each component keeps the index of its own (physics_slot_), and
  // a removal moves the last record into the gap.
  // What the other per-step passes read of a record comes first, and a record starts a cache
  // line, so that part is one line (the records are reached in the order things moved).
  struct alignas(64) ColliderRec {
    Collider* raw = nullptr;  // the registered component; it leaves before it dies
    GameObject* object = nullptr;  // its object, kept here: a moved object is matched without a look at the component
    uint64_t placed_pass = 0;  // the sync pass that placed it with its body (see sync_moved)
    ColliderKind kind = ColliderKind::Other;
    bool same_object = false;  // on its body's own object: it moves with the body, nothing to place
    bool warned = false;
    bool parked = false;  // part of a parked body's shape
    uint64_t seen_version = ~0ull;
    ColliderId id;
    glm::vec3 scale{1.0f};     // the object's lossy scale, as last applied
    Ref<Collider> component;
    Ref<Rigidbody> owner;
    BodyId owner_id;
    ColliderPlacement applied;
    std::string mesh;          // MeshCollider's, as last applied
  };
  // Rigidbody fields as last applied, to tell cheaply whether any was written since.
  struct BodyFields {
    float mass = 1.0f;
    bool is_kinematic = false, use_gravity = true, freeze_all = false, continuous = false;
    float drag = 0.0f, angular_drag = 0.05f;
    bool operator==(const BodyFields&) const = default;
  };
  struct alignas(64) BodyRec {
    Rigidbody* raw = nullptr;
    GameObject* object = nullptr;  // raw's, kept here: posing reads the object alone
    bool parked = false;  // its object is hidden; the world keeps it out of everything
    uint64_t seen_version = ~0ull;
    BodyId id;
    LinkBodyDef applied;
    Ref<Rigidbody> component;
    // Joints made with it (some may have let go since): what its leaving or rebuild refreshes.
    std::vector<Ref<FixedJoint>> joints;
  };
  struct CharacterRec {
    CharacterController* raw = nullptr;
    Ref<CharacterController> component;
    CharacterId id;
    LinkCharacterDef applied;
    glm::vec3 applied_center{0.0f};
    uint64_t seen_version = ~0ull;
    uint64_t frame = 0;
    glm::vec3 frame_motion{0.0f};
  };
  struct JointRec {
    FixedJoint* raw = nullptr;
    Ref<FixedJoint> component;
    JointId id;
    BodyId a, b;
    bool listed_waiting = false;  // in waiting_joints_
  };
  // What the per-step look for fields written directly reads, slot for slot beside the records
  // and no more, so a crowd's thousands of limbs and joints cost a part of a cache line each. A
  // record is looked at (parked or not) only when its fields differ.
  struct ColliderPoll {
    Collider* raw = nullptr;
    ColliderFields fields;  // as last applied
    ColliderKind kind = ColliderKind::Other;
  };
  struct BodyPoll {
    Rigidbody* raw = nullptr;
    BodyFields fields;  // as last applied
  };
  struct JointPoll {
    FixedJoint* raw = nullptr;
    const Rigidbody* other_seen = nullptr;  // connected_body as last applied
  };
  // The registered physics components an object carries, so a moved object finds its records
  // without a look at every component (the moved list is mostly meshes). With one body or one
  // collider the record's index is kept; with more the components are looked through.
  struct ObjectEntry {
    uint32_t generation = 0;
    uint16_t bodies = 0, colliders = 0, characters = 0;
    int32_t body = -1, collider = -1;
  };

  static uint64_t key(const HandleOwner& c) { return (uint64_t(c.handle.index) << 32) | c.handle.generation; }
  template <class Rec, class C>
  static Rec* find_rec(std::vector<Rec>& recs, const C& c);
  template <class Rec>
  void erase_rec(std::vector<Rec>& recs, Rec& rec);
  // The same for a record with a poll entry, which follows it.
  template <class Rec, class Poll>
  void erase_rec(std::vector<Rec>& recs, Rec& rec, std::vector<Poll>& polls);
  ColliderPoll& poll_of(const ColliderRec& r) { return collider_polls_[size_t(&r - colliders_.data())]; }
  BodyPoll& poll_of(const BodyRec& r) { return body_polls_[size_t(&r - bodies_.data())]; }
  JointPoll& poll_of(const JointRec& r) { return joint_polls_[size_t(&r - joints_.data())]; }
  void relink(const BodyRec& rec, int32_t from, int32_t to);
  void relink(const ColliderRec& rec, int32_t from, int32_t to);
  void relink(const CharacterRec&, int32_t, int32_t) {}
  // Keeps moving_ in step with the record's applied type (or its leaving, with gone).
  void list_moving(int32_t slot, bool gone = false);
  void relink(const JointRec&, int32_t, int32_t) {}
  static BodyFields fields_of(const Rigidbody& rb);
  static void watch(GameObject& obj, const ObjectEntry& e);
  ObjectEntry& entry(const GameObject& obj);
  const ObjectEntry* find_entry(const GameObject& obj) const;
  bool has_physics(const GameObject& obj) const;
  Collider* collider_from(uint64_t user) const;
  Ref<Collider> collider_ref(uint64_t user) const;
  BodyRec* owner_for(const GameObject& obj);
  BodyRec* known_owner(const ColliderRec& rec);
  void refresh(ColliderRec& rec, bool find_owner = true);
  // The colliders and character on `o` itself, against their current owners.
  void refresh_colliders_on(GameObject& o);
  // before_step: a fixed step follows at once (it refits the broadphase boxes).
  void refresh(BodyRec& rec, bool before_step = false);
  void refresh(CharacterRec& rec);
  void refresh(JointRec& rec);
  void rebuild_body(BodyRec& rec);
  void detach_colliders_of(BodyRec& rec);
  void refresh_colliders_under(const GameObject& root);
  void unpark(BodyRec& rec);
  bool parked(const Rigidbody* rb);
  void refresh_waiting_joints();
  void refresh_joints_of(BodyId body, std::vector<Ref<FixedJoint>>& joints);
  void note_joint(const Rigidbody* rb, const JointRec& j);
  // Fields written directly since the last step: a comparison per record, no transforms.
  void sync_fields();
  // What moved since it was last taken (game code, animation): bodies posed, colliders placed.
  void sync_moved(bool before_step);
  void pose_body(BodyRec& rec, bool before_step);
  // Whether a moved collider still stands where its record has it (unmoved, or carried by its
  // body at the same scale); notes the pose it was seen at.
  bool stands_placed(ColliderRec& rec);
  void place_moved(ColliderRec& rec);
  // Queries and character moves see poses set by game code this frame, not only at the last step.
  void sync_if_moved();
  void write_back();
  void dispatch_events();
  void deliver_collision(const Ref<Collider>& own, const Ref<Collider>& other, const LinkCollision& e, bool flip);
  void deliver_trigger(const Ref<Collider>& own, const Ref<Collider>& other, bool stay);
  bool in_world(const Collider* c) const;
  template <class F>
  void for_each_receiver(const Ref<Collider>& own, F&& f);
  // The engine's own walk, with kept storage for objects of many components (the player's rig).
  template <class F>
  void for_each_handler(GameObject& obj, F&& f);
  LinkBodyDef body_def(const Rigidbody& rb) const;
  LinkCharacterDef character_def(const CharacterController& cc) const;

  Engine& engine_;
  std::unique_ptr<WorldLink> world_;
  const HandleTable* components_ = nullptr;  // the engine's component handles, for user data
  std::vector<ColliderRec> colliders_;
  std::vector<BodyRec> bodies_;
  // Slots of the bodies_ that write their pose back (dynamic, not frozen), in record order, so
  // the pass after a step does not walk a crowd's kinematic limbs.
  std::vector<int32_t> moving_;
  std::vector<CharacterRec> characters_;
  std::vector<JointRec> joints_;
  std::vector<ColliderPoll> collider_polls_;  // one per record of colliders_, bodies_, joints_
  std::vector<BodyPoll> body_polls_;
  std::vector<JointPoll> joint_polls_;
  // Joints left without a world joint (a body missing), so a body joining looks at those only,
  // not at every joint of a crowd; refs, as a listed joint may go before the next look.
  std::vector<Ref<FixedJoint>> waiting_joints_;
  std::vector<int32_t> ready_joints_;  // refresh_waiting_joints' scratch
  std::vector<ObjectEntry> objects_;  // by object handle index
  std::vector<std::pair<int, int>> ignored_pairs_;
  std::vector<const GameObject*> walk_;  // scratch for walking a subtree
  std::vector<Ref<GameObject>> moved_scratch_;  // what moved, as last taken from the engine
  std::vector<GameObject*> moved_colliders_;    // sync_moved's: moved objects with colliders
  std::vector<BodyRec*> moved_bodies_;          // ... and the moved bodies to pose, in order
  std::vector<ColliderRec*> moved_own_colliders_;  // ... each one's collider on its own object, or null
  uint64_t sync_pass_ = 0;                      // counts sync_moved's passes
  std::vector<uint64_t> overlap_keys_;          // overlap_sphere's, before they name colliders
  struct EventPair {
    Ref<Collider> a, b;
  };
  struct EventScratch {
    std::vector<LinkCollision> hits;
    std::vector<LinkTrigger> triggers;
    std::vector<EventPair> hit_pairs, enters, stays;
  };
  EventScratch events_;  // one step's events, resolved before any handler runs
  std::vector<std::vector<Ref<Component>>> handler_lists_;  // one per nested delivery
  size_t handler_depth_ = 0;
};

}  // namespace ef
