// Loads the images of a newly running scene a few at a time, before the
// scene is drawn. A fade draws the old scene for its first half, so the new
// scene's pictures are mostly decoded by the time they are needed, instead
// of all of them in one long frame.
#pragma once

#include <engine/renderer.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace engine {

class Node;
class Scene;

class ImagePrefetch {
public:
    // Notices a new running scene and queues the images its tree names.
    void watch(const Scene* running);
    // Loads queued images until the budget of this frame is spent.
    void load(Renderer& renderer, std::chrono::microseconds budget);
    bool idle() const { return next_ >= queue_.size(); }

private:
    void collect(const Node& node);

    const Scene* scene_ = nullptr;
    std::vector<std::string> queue_;
    std::size_t next_ = 0;
};

}  // namespace engine
