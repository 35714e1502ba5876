#pragma once

#include <array>
#include <string>

#include "platform/render/gl_program.h"

namespace ef {

// The lit mesh shader in its variants: a pixel pays only for the texture, shadow lookups and fog
// its draw uses (a CPU rasteriser runs both sides of a branch, so a uniform switch saves nothing).
class MeshPrograms {
public:
    enum Flag : unsigned { kTextured = 1, kShadowed = 2, kFogged = 4 };

    // Builds the variants with every feature and with none, so both sides of each switch are
    // checked up front; the others are built on first use.
    bool init(GlApi api, std::string& error);
    // The variant for `flags`; false when it cannot be built (then `error` says why).
    GlProgram* get(unsigned flags, std::string& error);

private:
    GlApi api_ = GlApi::Core33;
    std::array<GlProgram, 8> programs_;
};

}  // namespace ef
