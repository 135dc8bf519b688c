#include "action_arena.hpp"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

// Under the address sanitizer every action is a heap block of its own, so
// that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define LS_ACTION_ARENA 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LS_ACTION_ARENA 0
#endif
#endif
#ifndef LS_ACTION_ARENA
#define LS_ACTION_ARENA 1
#endif

namespace engine::arena {

namespace {

// Blocks are aligned to their size, so a pointer finds its block's header by
// masking. A block goes back when the last thing carved from it is freed;
// one empty block is kept for the next burst.
constexpr std::size_t kBlock = 16 * 1024;
// Each action starts on a cache line of its own: its header and the record
// of the sequence under way then take one or two lines, not two or three.
constexpr std::size_t kAlign = 64;
// Anything larger is a heap block of its own.
constexpr std::size_t kLargest = 1024;

struct Block {
    std::size_t live = 0;  // things carved from it and not yet freed
    std::size_t used = 0;  // bytes carved, header included
};
constexpr std::size_t kHeader = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;

Block* current = nullptr;
Block* spare = nullptr;
std::size_t blocks = 0;

constexpr std::size_t rounded(std::size_t bytes) {
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

Block* newBlock() {
    if (spare != nullptr) {
        Block* b = spare;
        spare = nullptr;
        return b;
    }
    void* raw = std::aligned_alloc(kBlock, kBlock);
    if (raw == nullptr) {
        throw std::bad_alloc();
    }
    ++blocks;
    return ::new (raw) Block{};
}

void dropBlock(Block* b) {
    if (spare == nullptr) {
        *b = Block{};
        spare = b;
        return;
    }
    --blocks;
    std::free(b);
}

Block* blockOf(void* p) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
}

}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t size = rounded(bytes == 0 ? 1 : bytes);
    if (!LS_ACTION_ARENA || size > kLargest) {
        if (void* p = std::malloc(size)) {
            return p;
        }
        throw std::bad_alloc();
    }
    if (current == nullptr || current->used + size > kBlock) {
        // The old block goes once its last action does.
        if (current != nullptr && current->live == 0) {
            dropBlock(current);
        }
        current = newBlock();
        current->used = kHeader;
    }
    void* p = reinterpret_cast<char*>(current) + current->used;
    current->used += size;
    ++current->live;
    return p;
}

void release(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) {
        return;
    }
    const std::size_t size = rounded(bytes == 0 ? 1 : bytes);
    if (!LS_ACTION_ARENA || size > kLargest) {
        std::free(p);
        return;
    }
    Block* b = blockOf(p);
    if (--b->live > 0) {
        return;
    }
    if (b == current) {
        b->used = kHeader;  // empty again: carve from the start
    } else {
        dropBlock(b);
    }
}

std::size_t blocksInUse() {
    return blocks;
}

}  // namespace engine::arena
