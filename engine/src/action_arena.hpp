// Where actions live. A node's actions are made together (a sequence and
// everything in it, one after another) and read together on every tick, so
// they are carved from shared blocks in the order they are made: what one
// tick reads of one node lies side by side in memory instead of in a dozen
// scattered heap blocks. Only the game thread makes and frees actions.
#pragma once

#include <cstddef>

namespace engine::arena {

void* allocate(std::size_t bytes);
// Takes the size that was asked for.
void release(void* p, std::size_t bytes) noexcept;

// Blocks held now, for tests.
std::size_t blocksInUse();

}  // namespace engine::arena
