/*
 * Keeps GL texture names in a vector and hands out index + 1 as the id, so that 0 can mean no
 * texture. create uploads pixels and takes the first free slot, destroy frees one, and gl_name
 * turns an id back into a GL name. Built-in sprites are painted and uploaded through the same
 * create on first use, then kept until the destructor, which needs the GL context to be current.
 */
#include "platform/render/texture_registry.h"

#include <epoxy/gl.h>

#include "platform/render/mip_chain.h"
#include "platform/render/sprite_painter.h"

namespace ef {

TextureRegistry::~TextureRegistry() {
    for (unsigned n : names_)
        if (n) glDeleteTextures(1, &n);
}

TextureId TextureRegistry::create(const std::uint8_t* rgba, int w, int h, bool nearest) {
    if (!rgba || w <= 0 || h <= 0) return 0;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    if (!nearest) {
        // Levels down to 1x1, made here rather than by the driver (see mip_chain.h).
        std::vector<std::uint8_t> a, b;
        const std::uint8_t* src = rgba;
        int lw = w, lh = h;
        // Trilinear filtering needs the full chain: with a level missing, the texture counts as
        // incomplete.
        for (int level = 1; lw > 1 || lh > 1; ++level) {
            int nw = 0, nh = 0;
            next_mip_level(src, lw, lh, a, nw, nh);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, a.data());
            // b now holds the level just made and becomes the next source, while a is free to be
            // overwritten, so a level is never read and written in one buffer.
            a.swap(b);
            src = b.data();
            lw = nw;
            lh = nh;
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Freed slots are reused, so an id kept after destroy may later name a different texture.
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == 0) {
            names_[i] = tex;
            return static_cast<TextureId>(i + 1);
        }
    }
    names_.push_back(tex);
    return static_cast<TextureId>(names_.size());
}

void TextureRegistry::destroy(TextureId id) {
    if (id == 0 || id > names_.size() || names_[id - 1] == 0) return;
    for (TextureId b : builtins_)
        if (b == id) return;  // shared by everyone, lives as long as the registry
    glDeleteTextures(1, &names_[id - 1]);
    names_[id - 1] = 0;
}

TextureId TextureRegistry::builtin(BuiltinSprite sprite) {
    auto& slot = builtins_[static_cast<size_t>(sprite)];
    if (slot == 0) {
        // White is the same everywhere, so 4x4 is enough.
        const int size = sprite == BuiltinSprite::White ? 4 : 128;
        auto px = paint_builtin_sprite(sprite, size);
        slot = create(px.data(), size, size, false);
    }
    return slot;
}

unsigned TextureRegistry::gl_name(TextureId id) {
    if (id == 0 || id > names_.size() || names_[id - 1] == 0) {
        // The first fallback may create and bind the white texture, so resolve names before
        // binding others.
        TextureId white = builtin(BuiltinSprite::White);
        return (white && white <= names_.size()) ? names_[white - 1] : 0;
    }
    return names_[id - 1];
}

}  // namespace ef
