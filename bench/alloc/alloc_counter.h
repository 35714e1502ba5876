#pragma once
// Counts heap allocations made through operator new while counting is on, and can print the call
// stacks of the first few, so a steady frame that allocates says where.
#include <cstddef>
#include <cstdint>

namespace alloc_counter {

void start(int traces_to_print = 0);
// Returns the allocations since start().
std::uint64_t stop();

}  // namespace alloc_counter
