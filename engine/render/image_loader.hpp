// Decodes pictures away from the game thread. The game thread finds the
// file (the asset lookup is not shared between threads) and asks; worker
// threads read, decode and prepare it (image_prep); the game thread takes
// what is finished. With no worker threads (a browser without them) the
// work goes to a decoder that shares no memory with the game (the page's
// own worker: the game thread reads the file's bytes and sends them, the
// prepared pixels come back), or, with none of that either, is done on the
// game thread, a slice of time at a time.
#pragma once

#include "image_prep.hpp"
#include "trimmed_pictures.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class ImageLoader {
public:
    struct Job {
        std::string file;
        std::optional<std::filesystem::path> path;  // none: the file was not found
        // Its kept area cut at build time, read instead of the whole when it reads.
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

    // What a decoder needs besides the file's bytes, in plain numbers, so
    // that it can be sent to one that shares no memory with the game.
    struct Ask {
        bool cut = false;  // the bytes are the file of the picture's kept area
        bool trim = true;
        float scaleX = 1, scaleY = 1;
        // For a cut: where that area lies in the fullWidth x fullHeight picture.
        KeptPart kept;
        int fullWidth = 0, fullHeight = 0;
    };
    // The prepared pixels, or none and why: the bytes are not a PNG we read,
    // or a cut's file is not of its area's size.
    struct Decoded {
        std::optional<PreparedImage> image;
        std::string why;
    };
    // The decoding itself, from bytes, on whichever thread or in whichever
    // program runs it: every decoder gives the same pixels.
    static Decoded decode(const Ask& ask, std::span<const std::uint8_t> bytes);

    // A decoder elsewhere that answers later (the page's worker).
    class Away {
    public:
        struct Answer {
            std::uint32_t ticket = 0;
            Decoded decoded;
        };
        virtual ~Away() = default;
        // False when it cannot take it (it has failed).
        virtual bool send(std::uint32_t ticket, const Ask& ask,
                          std::vector<std::uint8_t> bytes) = 0;
        // One answer that has come back, if any.
        virtual std::optional<Answer> take() = 0;
        // False once it has failed: what it was sent and has not answered
        // is lost, and the loader decodes here from then on.
        virtual bool working() const = 0;
    };
    // How many pictures were decoded where: `here` on the thread that asks
    // (the game thread, with no worker threads), `away` by the decoder
    // elsewhere.
    struct Decodes {
        int here = 0;
        int away = 0;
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
    // With no worker threads: sends queued work to the decoder elsewhere and
    // takes its answers, or, without one, does queued work here until the
    // time is spent (at least one job when any is queued).
    void work(std::chrono::microseconds budget);
    bool idle() const;
    // Something is finished and not yet taken.
    bool hasFinished() const;
    int threads() const { return static_cast<int>(workers_.size()); }
    // With no worker threads, from now on (until it fails).
    void decodeAway(std::unique_ptr<Away> away);
    // Takes the decoder elsewhere's answers and sends it more, as work()
    // does but never decoding here: for the moment its answers come, so
    // that it is kept busy however seldom the game thread's turns come.
    void serveAway() { workAway(); }
    bool decodesAway() const { return away_ != nullptr; }
    Decodes decodes() const;

    // The work itself, on any thread.
    static Result run(const Job& job);
    // The same on the thread that asks, counted.
    Result runHere(const Job& job);

private:
    struct Sent {
        std::uint32_t ticket = 0;
        Job job;
    };
    void serve();
    bool queuedOrBusy(const std::string& file) const;
    // False when there is no decoder elsewhere (any more).
    bool workAway();
    bool sendAway(Job job);
    void takeAnswer(Away::Answer answer);

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    std::vector<std::string> busy_;
    std::vector<Result> results_;
    std::size_t resultBytes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::unique_ptr<Away> away_;
    std::vector<Sent> sent_;  // at the decoder elsewhere, in the order sent
    std::uint32_t nextTicket_ = 1;
    Decodes decodes_;
};

}  // namespace engine
