#pragma once
// Plain data of the navigation layer. Units are metres and seconds, y is up.
#include <cstdint>

#include <glm/glm.hpp>

namespace ef::nav {

struct NavBuildSettings {
  float cell_size = 0.3f;     // horizontal voxel size
  float cell_height = 0.2f;   // vertical voxel size
  float agent_radius = 0.4f;  // walls are kept this far from the walkable area
  float agent_height = 1.8f;  // lower ceilings are not walkable
  // Steps up to this height are walkable. Recast also drops a cell whose neighbours differ by more
  // than this, and on the terraces' stairs (0.31 risers, 0.45 treads) they differ by 0.62.
  float max_climb = 0.7f;
  float max_slope_deg = 45.0f;
  float min_region_size = 8.0f;     // in cells (side length); smaller islands are dropped
  float merge_region_size = 20.0f;  // regions smaller than this (side length, cells) merge into neighbours
  float max_edge_length = 12.0f;    // metres
  float max_edge_error = 1.3f;      // cells
  float detail_sample_distance = 6.0f;   // in cells
  float detail_sample_max_error = 1.0f;  // in cells
  int tile_cells = 32;  // side of a tile in cells: a broken door rebuilds the tiles around it only
};

// Generational: an id of a removed agent never names a later one.
struct AgentId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no agent
  bool valid() const { return generation != 0; }
  bool operator==(const AgentId&) const = default;
};

enum class AvoidanceQuality : uint8_t { None, Low, Medium, High };

struct AgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float max_speed = 3.5f;
  float max_acceleration = 8.0f;
  float separation = 2.0f;  // weight of pushing away from neighbours; 0 turns separation off
  float stopping_distance = 0.0f;  // arrives this far from the destination (at least 0.05)
  AvoidanceQuality avoidance = AvoidanceQuality::Low;
};

struct NavRayHit {
  bool hit = false;       // false: the ray reached its end on the mesh
  glm::vec3 point{0.0f};  // where it stopped
  glm::vec3 normal{0.0f}; // of the blocking edge, in xz
  float fraction = 1.0f;  // along the ray
};

}  // namespace ef::nav
