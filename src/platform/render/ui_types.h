#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"

namespace ef {

// Rects are in window pixels, origin bottom-left, y up: {x, y, w, h}.
enum class UiFill : std::uint8_t { None, Horizontal, Vertical, Radial360 };

struct UiQuad {
    glm::vec4 rect{0.0f};
    glm::vec4 colour{1.0f};
    TextureId texture = 0;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
    UiFill fill = UiFill::None;
    float fill_amount = 1.0f;
    // Horizontal fills from the left, vertical from the bottom, radial clockwise
    // from 12 o'clock; reversed flips to right / top / anticlockwise.
    bool fill_reversed = false;
    float corner_radius = 0.0f;  // pixels, antialiased rounded corners
};

enum class HAlign : std::uint8_t { Left, Centre, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct UiText {
    std::string text;  // UTF-8, '\n' breaks lines
    glm::vec4 rect{0.0f};
    float pixel_size = 24.0f;
    glm::vec4 colour{1.0f};
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool bold = false;
    // A dark rim drawn under the glyphs, so text reads on any sky; 0 for none.
    float outline_px = 0.0f;
    glm::vec4 outline_colour{0.0f, 0.0f, 0.0f, 0.85f};
};

// Drawn in insertion order (painter's order).
struct UiDrawList {
    std::vector<std::variant<UiQuad, UiText>> commands;

    void add(const UiQuad& q) { commands.emplace_back(q); }
    void add(UiText t) { commands.emplace_back(std::move(t)); }
    // A text whose string reuses one that clear() took back, so a list rebuilt every frame with
    // the same texts allocates nothing. Fill in the rest of the returned text.
    UiText& add_text(std::string_view s) {
        std::string str;
        if (spare_next_ < spare_.size()) str = std::move(spare_[spare_next_++]);
        str.assign(s.data(), s.size());
        UiText& t = std::get<UiText>(commands.emplace_back(std::in_place_type<UiText>));
        t.text = std::move(str);
        return t;
    }
    void clear() {
        spare_.clear();
        spare_next_ = 0;
        for (auto& c : commands)
            if (auto* t = std::get_if<UiText>(&c)) spare_.push_back(std::move(t->text));
        commands.clear();
    }

private:
    std::vector<std::string> spare_;
    std::size_t spare_next_ = 0;
};

}  // namespace ef
