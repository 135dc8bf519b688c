/*
 * Passes jobs from the calling thread through a queue to one worker thread, which decodes them and
 * leaves the results in a second list for collection. One mutex guards both lists and the two
 * flags; it is released during a decode, so asking and collecting do not wait for one. Destruction
 * drops queued jobs but joins the worker first, then frees uncollected chunks.
 */
#include "sound_loader.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <utility>

namespace engine {

SoundLoader::SoundLoader() : worker_([this] { serve(); }) {}

SoundLoader::~SoundLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
    for (Loaded& l : done_) {
        if (l.chunk) {
            Mix_FreeChunk(l.chunk);
        }
    }
}

void SoundLoader::request(std::string file, std::filesystem::path path) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(file), std::move(path)});
    }
    wake_.notify_one();
}

std::vector<SoundLoader::Loaded> SoundLoader::finished() {
    std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

bool SoundLoader::idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_ && done_.empty();
}

void SoundLoader::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Loaded loaded{job.file, Mix_LoadWAV(job.path.string().c_str()), {}};
        if (!loaded.chunk) {
            loaded.problem = Mix_GetError();  // SDL keeps its error per thread
        }
        lock.lock();
        // Cleared under the same lock that adds the result, so idle() cannot report true between
        // the two.
        busy_ = false;
        done_.push_back(std::move(loaded));
    }
}

}  // namespace engine
