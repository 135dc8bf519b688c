/*
 * Walks a new scene's node tree for the image files its sprites and progress bars use, then
 * requests their textures from the renderer within a time budget per call.
 */
#include "image_prefetch.hpp"

#include <engine/layer.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

#include <algorithm>

namespace engine {

void ImagePrefetch::watch(const Scene* running) {
    if (running == scene_) {
        return;
    }
    scene_ = running;
    queue_.clear();
    next_ = 0;
    if (running != nullptr) {
        collect(*running);
        // unique drops only neighbouring duplicates, so the names are sorted first.
        std::sort(queue_.begin(), queue_.end());
        queue_.erase(std::unique(queue_.begin(), queue_.end()), queue_.end());
    }
}

void ImagePrefetch::collect(const Node& node) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node);
        sprite && !sprite->imageFile().empty()) {
        queue_.push_back(sprite->imageFile());
    }
    if (const auto* bar = dynamic_cast<const ProgressTimer*>(&node); bar && bar->sprite()) {
        queue_.push_back(bar->sprite()->imageFile());
    }
    for (const Node* child : node.children()) {
        collect(*child);
    }
}

void ImagePrefetch::load(Renderer& renderer, std::chrono::microseconds budget) {
    const auto start = std::chrono::steady_clock::now();
    // The clock is read before each image, so the last one started may overrun the budget.
    while (next_ < queue_.size() && std::chrono::steady_clock::now() - start < budget) {
        renderer.imageTexture(queue_[next_++]);
    }
}

}  // namespace engine
