// Skeletal animation from a JSON skeleton and a text atlas: bones with
// rotate / translate / scale timelines, slots with region attachments. Each
// track plays its current entry and then its queue in order. A missing or
// broken file gives a placeholder that still honours the queue.
#pragma once

#include <engine/node.hpp>

#include <memory>
#include <string>

namespace engine {

struct SkeletonAsset;

class SkeletonAnimation : public Node {
public:
    static std::unique_ptr<SkeletonAnimation> create(std::string jsonFile, std::string atlasFile,
                                                     float scale = 1);
    ~SkeletonAnimation() override;

    // Replaces the track's current entry and drops its queue.
    void setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry; on an empty track acts as set.
    void addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    // The animation now playing on the track, "" when none.
    std::string currentAnimation(int track) const;
    bool hasAnimation(const std::string& name) const;
    bool isPlaceholder() const;

    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& world) override;

private:
    struct State;
    SkeletonAnimation();
    std::shared_ptr<const SkeletonAsset> data_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
