// Decodes pictures away from the game thread. The game thread finds the
// file (the asset lookup is not shared between threads) and asks; worker
// threads read, decode and prepare it (image_prep); the game thread takes
// what is finished. With no worker threads (a browser without them) the
// same work is done on the game thread, a slice of time at a time.
#pragma once

#include "image_prep.hpp"
#include "trimmed_pictures.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class ImageLoader {
public:
    struct Job {
        std::string file;
        std::optional<std::filesystem::path> path;  // none: the file was not found
        // Its kept part cut at build time, read instead of the whole when it reads.
        std::optional<TrimmedPictures::Found> cut;
        bool trim = true;
        float scaleX = 1, scaleY = 1;
    };
    struct Result {
        std::string file;
        PreparedImage image;
        float scaleX = 1, scaleY = 1;
        // Empty when the picture was read; else the warning to give once
        // (the picture is then the checkerboard).
        std::string problem;
    };

    explicit ImageLoader(int threads);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Queued behind what is already asked for; a file queued or under way is
    // not queued twice.
    void request(Job job);
    // What has been finished since the last call, in the order it was asked.
    std::vector<Result> finished();
    // The first of those, or none; the rest stay for later calls.
    std::optional<Result> next();
    // The file's result now: taken from what is finished, waited for while
    // a worker has it, or made here when it is still queued or never asked.
    Result waitFor(const Job& job);
    // With no worker threads: does queued work here until the time is spent
    // (at least one job when any is queued).
    void work(std::chrono::microseconds budget);
    bool idle() const;
    int threads() const { return static_cast<int>(workers_.size()); }

    // The work itself, on any thread.
    static Result run(const Job& job);

private:
    void serve();
    bool queuedOrBusy(const std::string& file) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    std::vector<std::string> busy_;
    std::vector<Result> results_;
    std::size_t resultBytes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine
