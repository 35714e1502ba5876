/*
 * Compile-time colours for surfaces, sky, light and interface, with one helper that gives a
 * three-part colour an alpha. World, sky and light entries are vec3 and carry no alpha, while the
 * interface ones are vec4 and do. The defaults for sun, fog, sky and ambient light in
 * render_types.h come from here, so a change also shows in scenes that leave those fields alone.
 */
#pragma once

#include <glm/glm.hpp>

// Named colours of the Emberfall look, in sRGB 0..1. Level content picks from
// these so that every place shares one dusk-and-ember palette.
namespace ef::palette {

inline constexpr glm::vec3 stone{0.47f, 0.43f, 0.40f};
inline constexpr glm::vec3 stone_dark{0.30f, 0.27f, 0.26f};
inline constexpr glm::vec3 ash{0.62f, 0.59f, 0.56f};
inline constexpr glm::vec3 ember_orange{0.95f, 0.45f, 0.14f};
inline constexpr glm::vec3 lava{1.00f, 0.27f, 0.05f};
inline constexpr glm::vec3 moss{0.36f, 0.45f, 0.24f};
inline constexpr glm::vec3 night_blue{0.13f, 0.16f, 0.30f};
inline constexpr glm::vec3 bone{0.89f, 0.84f, 0.72f};
inline constexpr glm::vec3 steel{0.55f, 0.60f, 0.65f};
inline constexpr glm::vec3 blood{0.55f, 0.05f, 0.06f};
inline constexpr glm::vec3 rust{0.58f, 0.30f, 0.18f};
inline constexpr glm::vec3 wood{0.48f, 0.33f, 0.22f};

// Dusk sky and light.
inline constexpr glm::vec3 sky_zenith{0.20f, 0.22f, 0.42f};
inline constexpr glm::vec3 sky_horizon{0.96f, 0.62f, 0.42f};
inline constexpr glm::vec3 sky_ground{0.42f, 0.30f, 0.30f};
inline constexpr glm::vec3 sun_warm{1.00f, 0.80f, 0.60f};
inline constexpr glm::vec3 ambient_sky{0.56f, 0.54f, 0.70f};
inline constexpr glm::vec3 ambient_ground{0.52f, 0.38f, 0.30f};
inline constexpr glm::vec3 fog_dusk{0.86f, 0.58f, 0.46f};

// Interface.
inline constexpr glm::vec4 ui_panel{0.08f, 0.07f, 0.09f, 0.55f};
inline constexpr glm::vec4 ui_text{0.96f, 0.92f, 0.85f, 1.0f};
inline constexpr glm::vec4 ui_accent{0.98f, 0.55f, 0.18f, 1.0f};

// Alpha passes through unclamped: opaque(lava, 0.5f) gives {1.00, 0.27, 0.05, 0.5}, and leaving a
// out gives full opacity.
inline constexpr glm::vec4 opaque(const glm::vec3& c, float a = 1.0f) { return {c.r, c.g, c.b, a}; }

}  // namespace ef::palette
