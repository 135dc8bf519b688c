// Reads and converts sound effects away from the game thread. Converting an
// effect to the device's format (22 kHz mono to 44 kHz stereo, through SDL's
// resampler) takes milliseconds, which a frame cannot spare; a worker thread
// does it and the game thread takes what is finished between ticks.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SoundLoader {
public:
    struct Loaded {
        std::string file;
        Mix_Chunk* chunk = nullptr;  // null when it cannot be read
        std::string problem;         // SDL_mixer's reason then
    };

    // The audio device must be open while the loader lives.
    SoundLoader();
    // Waits for the sound under way; what was never taken is freed.
    ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    // Queued behind those already asked for.
    void request(std::string file, std::filesystem::path path);
    // What was finished since the last call, in the order it was asked; the
    // caller owns the chunks.
    std::vector<Loaded> finished();
    // Nothing queued, under way or finished and not yet taken.
    bool idle() const;

private:
    struct Job {
        std::string file;
        std::filesystem::path path;
    };
    void serve();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<Loaded> done_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
