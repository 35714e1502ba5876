/*
 * Declares the GLSL strings from which the render programs are built; extern is needed because
 * const objects at namespace scope otherwise have internal linkage.
 */
#pragma once

namespace ef::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kDepthVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace ef::shaders
