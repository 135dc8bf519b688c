// A node's running actions: a list that holds its first action inside the
// node itself, so that stepping a node with one action reads the node and
// that action's block and nothing else. Only the node uses it.
#pragma once

#include <engine/action.hpp>

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

// Keeps owned actions in order in one contiguous array, which starts as the single slot inside the
// object and moves to the heap when a second action is pushed. Every access goes through items_,
// so callers see no difference between the two. Removal closes gaps in order but never gives
// capacity back.
class ActionList {
public:
    using Item = std::unique_ptr<Action>;

    ActionList() = default;
    ~ActionList() {
        clear();
        if (items_ != &first_) {
            delete[] items_;
        }
    }
    // items_ may point into this very object, so a memberwise copy would point at the other list's
    // slot.
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    Item* begin() { return items_; }
    Item* end() { return items_ + size_; }
    const Item* begin() const { return items_; }
    const Item* end() const { return items_ + size_; }
    Item& operator[](std::size_t i) { return items_[i]; }
    const Item& operator[](std::size_t i) const { return items_[i]; }
    const Item& front() const { return items_[0]; }

    void push_back(Item item) {
        if (size_ == capacity_) {
            grow();
        }
        items_[size_++] = std::move(item);
    }
    void clear() {
        while (size_ > 0) {
            items_[--size_].reset();
        }
    }
    // Needs a pointer to a live element; passing end() would run past the array.
    void erase(Item* at) {
        for (Item* p = at; p + 1 != end(); ++p) {
            *p = std::move(*(p + 1));
        }
        items_[--size_].reset();
    }
    template <class Pred>
    void eraseIf(Pred pred) {
        // With A, B, C and only B matching, C moves into slot 1, kept ends at 2 and the emptied
        // third slot is dropped.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (!pred(items_[i])) {
                if (kept != i) {
                    items_[kept] = std::move(items_[i]);
                }
                ++kept;
            }
        }
        while (size_ > kept) {
            items_[--size_].reset();
        }
    }

private:
    // Invalidates Item pointers, though the actions themselves stay where they are.
    void grow() {
        const std::uint32_t capacity = capacity_ * 2;
        auto* items = new Item[capacity];
        for (std::uint32_t i = 0; i < size_; ++i) {
            items[i] = std::move(items_[i]);
        }
        if (items_ != &first_) {
            delete[] items_;
        }
        items_ = items;
        capacity_ = capacity;
    }

    Item* items_ = &first_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 1;
    Item first_;
};

}  // namespace engine
