/*
 * Keeps one program per combination of feature flags, all from the same mesh sources, and builds
 * each when it is first asked for.
 */
#include "platform/render/mesh_programs.h"

#include "platform/render/shader_sources.h"

namespace ef {
namespace {

// The flags are the index, so the table order must match the bits: 5 is kTextured | kFogged and
// picks the sixth entry.
const char* defines_for(unsigned flags) {
    static constexpr const char* kDefines[8] = {
        "",
        "#define EF_TEXTURED\n",
        "#define EF_SHADOWED\n",
        "#define EF_TEXTURED\n#define EF_SHADOWED\n",
        "#define EF_FOGGED\n",
        "#define EF_TEXTURED\n#define EF_FOGGED\n",
        "#define EF_SHADOWED\n#define EF_FOGGED\n",
        "#define EF_TEXTURED\n#define EF_SHADOWED\n#define EF_FOGGED\n",
    };
    return kDefines[flags & 7u];
}

}  // namespace

bool MeshPrograms::check(std::string& error) { return get(0, error) && get(kTextured | kShadowed | kFogged, error); }

GlProgram* MeshPrograms::get(unsigned flags, std::string& error) {
    GlProgram& p = programs_[flags & 7u];
    if (!p.built() && !p.build(api_, shaders::kMeshVertex, shaders::kMeshFragment, error, defines_for(flags)))
        return nullptr;
    return &p;
}

}  // namespace ef
