#pragma once
// Internal to the navigation layer: the level's triangles kept with the mesh, the tile grid over
// them, and Recast's build of one tile. A tile sees the triangles within its border, so a change
// in one place is rebuilt by rebuilding the tiles around it and nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/nav_types.h"

namespace ef::nav {

inline constexpr unsigned short kWalkableFlag = 1;  // polygon flag the query filter walks on

struct NavGeometry {
  std::vector<float> vertices;  // x, y, z
  std::vector<int> indices;     // three per triangle
  std::vector<uint32_t> owner;  // per triangle; 0: permanent, else the obstacle it belongs to
};

struct TileGrid {
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};  // of all the geometry
  int tiles_x = 0, tiles_z = 0;
  int tile_cells = 0;   // cells along a tile's side
  int border_cells = 0; // cells a tile looks past its edge (erosion and region margin)
  int count() const { return tiles_x * tiles_z; }
};

TileGrid make_grid(const NavGeometry& g, const NavBuildSettings& s);

// Per tile (x + z * tiles_x), the triangles whose footprint reaches into it.
std::vector<std::vector<int>> bin_triangles(const NavGeometry& g, const TileGrid& grid, float cell_size);

// Detour tile data for tile (tx, tz) from `triangles`, leaving out those of a removed owner.
// Returns false with *data null when the tile holds nothing walkable (not an error) or on failure
// (then `error` says why).
bool build_tile(const NavGeometry& g, const std::vector<int>& triangles, const std::vector<uint32_t>& removed,
                const NavBuildSettings& s, const TileGrid& grid, int tx, int tz, unsigned char** data, int* size,
                std::string* error);

// Whether `data` is a whole Detour tile for (tx, tz) whose counts, indices and tree stay inside
// it: Detour follows them unchecked, so baked tiles read from disk pass this first.
bool tile_data_sane(const unsigned char* data, int size, int tx, int tz);

}  // namespace ef::nav
