#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/render_types.h"

namespace ef {

// Owns GL textures behind small integer ids; id 0 resolves to plain white.
class TextureRegistry {
public:
    TextureRegistry() = default;
    ~TextureRegistry();
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    TextureId create(const std::uint8_t* rgba, int w, int h, bool nearest);
    void destroy(TextureId id);
    TextureId builtin(BuiltinSprite sprite);
    unsigned gl_name(TextureId id);  // unknown ids fall back to white

private:
    std::vector<unsigned> names_;  // index id-1; 0 marks a free slot
    std::array<TextureId, kBuiltinSpriteCount> builtins_{};
};

}  // namespace ef
