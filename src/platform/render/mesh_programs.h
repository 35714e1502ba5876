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

    // Every variant is built on first use.
    void init(GlApi api) { api_ = api; }
    // Builds the variants with every feature and with none, so both sides of each switch are
    // checked (the renderer's finish_setup, after the first picture).
    bool check(std::string& error);
    // The variant for `flags`; false when it cannot be built (then `error` says why).
    GlProgram* get(unsigned flags, std::string& error);

private:
    GlApi api_ = GlApi::Core33;
    std::array<GlProgram, 8> programs_;
};

}  // namespace ef
