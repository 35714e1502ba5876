#pragma once

#include <compare>
#include <cstdint>

namespace ef::phys {

// Generational handle: a slot index plus the generation the slot had when the
// handle was issued, so a handle to a destroyed object never aliases its
// successor. Generation 0 is the null handle.
template <class Tag>
struct PhysicsId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    // True for a non-null handle; whether it is still alive is the world's call
    // (PhysicsWorld::exists).
    constexpr bool valid() const { return generation != 0; }
    friend constexpr auto operator<=>(const PhysicsId&, const PhysicsId&) = default;
};

using BodyId = PhysicsId<struct BodyIdTag>;
using ColliderId = PhysicsId<struct ColliderIdTag>;
using JointId = PhysicsId<struct JointIdTag>;
using CharacterId = PhysicsId<struct CharacterIdTag>;

}  // namespace ef::phys

namespace ef {
// The ids name nothing else in the engine, so scene code may use them unqualified.
using phys::BodyId;
using phys::CharacterId;
using phys::ColliderId;
using phys::JointId;
}  // namespace ef
