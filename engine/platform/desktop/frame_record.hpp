// The figures of every frame drawn, kept by the scene on screen, for the
// measurement scripts: time per frame (ticks plus draw submission, in all
// and what this thread ran of it), draw calls and resident memory. Printed as JSON lines on
// standard error when LS_FRAME_STATS is set.
#pragma once

#include <engine/desktop_platform.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class Scene;

// Resident memory of this process now, in MB (0 where it cannot be read).
double residentMegabytes();
// CPU time this thread has run so far.
double threadCpuSeconds();
// Pages this thread has waited to be read from disk so far.
long threadMajorFaults();

class FrameRecord {
public:
    explicit FrameRecord(FrameStats& stats) : stats_(stats) {}
    // One frame drawn while `shown` was the running scene; `work` says what
    // ran in it, kept when the frame was slow.
    void add(const Scene* shown, double wallSeconds, double cpuSeconds, int drawCalls,
             std::size_t textureBytes, std::size_t pictureBytes, FrameStats::SlowFrame work);
    // The game waited this long for the pictures of a frame not shown.
    void addWait(const Scene* shown, double seconds, const std::vector<std::string>& pictures);
    // The whole run, then one line per scene in the order they ran, then
    // one per slow frame.
    void print(std::FILE* out, std::size_t atlasPages) const;

private:
    FrameStats::Scene& sceneFor(const Scene* shown);
    FrameStats& stats_;
    const Scene* scene_ = nullptr;
    std::uint64_t sinceSample_ = 0;
};

}  // namespace engine
