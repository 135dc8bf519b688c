// A particle system loaded from a Particle Designer property list: gravity or
// radius mode, simulated in the engine tick so headless runs see the same
// particle counts as a window. A missing or broken file gives a small default
// burst and one warning.
#pragma once

#include <engine/node.hpp>
#include <engine/renderer.hpp>

#include <memory>
#include <string>

namespace engine {

enum class PositionType {
    Free,      // particles stay where they were emitted in the world
    Relative,  // particles move with the emitter
    Grouped,   // particles move with the emitter, no world offset
};

struct ParticleConfig;

class ParticleSystem : public Node {
public:
    static std::unique_ptr<ParticleSystem> create(std::string plistFile);
    ~ParticleSystem() override;

    // Emission time in seconds; -1 emits forever.
    void setDuration(float seconds);
    float duration() const;
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType positionType() const { return positionType_; }
    // Removes itself once emission is over and no particle lives (default on).
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isActive() const;  // still emitting
    int particleCount() const;
    const std::string& file() const { return file_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& world) override;

private:
    struct State;
    ParticleSystem();
    TextureId texture(Renderer& renderer) const;
    std::string file_;
    PositionType positionType_ = PositionType::Free;
    bool autoRemove_ = true;
    std::shared_ptr<const ParticleConfig> config_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
