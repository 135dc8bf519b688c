// Where actions live. Each action is one block of memory (its header and
// program, see action_program.hpp), and the actions of a scene are made
// together and read together on every tick, so they are carved side by side
// from shared blocks in the order they are made rather than scattered over
// the heap. Only the game thread makes and frees actions.
#pragma once

#include <cstddef>

namespace engine::arena {

void* allocate(std::size_t bytes);
// Takes the size that was asked for.
void release(void* p, std::size_t bytes) noexcept;

// Blocks held now, for tests.
std::size_t blocksInUse();

}  // namespace engine::arena
