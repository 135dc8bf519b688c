/*
 * Carries picture jobs from queue_ to results_, which the caller empties with finished(), next()
 * or waitFor(). The decoding in between runs on worker threads in serve(), at the decoder
 * elsewhere through workAway(), or on the calling thread through runHere(). busy_ and sent_
 * remember what is under way, so request() can turn duplicates away and waitFor() knows whether to
 * wait. A picture that cannot be read still yields a result, a checkerboard with its warning text,
 * so callers get pixels either way.
 */
#include "image_loader.hpp"

#include <engine/log.hpp>
#include <engine/png.hpp>

#include <algorithm>

namespace engine {

namespace {

// Workers wait while this much prepared pixels sit untaken, so a game
// thread busy elsewhere does not see memory pile up.
constexpr std::size_t kMaxWaitingBytes = std::size_t(4) << 20;
// Pictures at the decoder elsewhere at once: enough that it never waits for
// the game thread's next turn, few enough that its answers do not pile up.
constexpr std::size_t kAwayAtOnce = 4;

// cut may be true only for a job that has one, as job.cut is read unchecked. Otherwise the area
// and full size stay zero and decode() takes the bytes as the whole picture.
ImageLoader::Ask askFor(const ImageLoader::Job& job, bool cut) {
    ImageLoader::Ask ask;
    ask.trim = job.trim;
    ask.scaleX = job.scaleX;
    ask.scaleY = job.scaleY;
    if (cut) {
        ask.cut = true;
        ask.kept = job.cut->picture.kept;
        ask.fullWidth = job.cut->picture.fullWidth;
        ask.fullHeight = job.cut->picture.fullHeight;
    }
    return ask;
}

std::string refused(const std::string& file, const std::string& why) {
    return "image '" + file + "' is refused (" + why + "); drawing a checkerboard";
}

}  // namespace

ImageLoader::ImageLoader(int threads) {
    for (int i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { serve(); });
    }
}

ImageLoader::~ImageLoader() {
    {
        // Set under the lock, or a worker that has just tested the flag and is about to sleep
        // would miss the wake-up and join() would hang. Jobs still queued are dropped; one being
        // decoded is finished first.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) {
        t.join();
    }
}

// Tries the cut file first and falls through to the whole picture when the cut cannot be read or
// decoded, so a bad cut costs time but gives no warning. Touches no member state, which is why
// workers can call it without the lock.
ImageLoader::Result ImageLoader::run(const Job& job) {
    Result r{job.file, {}, job.scaleX, job.scaleY, {}};
    if (job.cut) {
        std::string why;
        if (const auto bytes = readPngFile(job.cut->file, why)) {
            Decoded kept = decode(askFor(job, true), *bytes);
            if (kept.image) {
                r.image = std::move(*kept.image);
                return r;
            }
        }
    }
    // Only a regular file of a sane size whose header is a PNG's within the
    // decoder's caps is read at all.
    std::string why;
    const auto bytes = job.path ? readPngFile(*job.path, why) : std::nullopt;
    std::optional<PreparedImage> image;
    if (!job.path) {
        r.problem = "image '" + job.file + "' not found; drawing a checkerboard";
    } else if (!bytes) {
        r.problem = refused(job.file, why);
    } else {
        Decoded whole = decode(askFor(job, false), *bytes);
        image = std::move(whole.image);
        if (!image) {
            r.problem = refused(job.file, whole.why);
        }
    }
    r.image = image ? std::move(*image)
                    : prepareImage(placeholderImage(), job.trim, job.scaleX, job.scaleY);
    return r;
}

ImageLoader::Result ImageLoader::runHere(const Job& job) {
    // A job with no path is left out of the count. The lock covers the counter alone, since run()
    // may take long.
    if (job.path) {
        std::lock_guard lock(mutex_);
        ++decodes_.here;
    }
    return run(job);
}

ImageLoader::Decodes ImageLoader::decodes() const {
    std::lock_guard lock(mutex_);
    return decodes_;
}

void ImageLoader::decodeAway(std::unique_ptr<Away> away) {
    away_ = std::move(away);
}

// The caller must hold mutex_ where workers exist. Finished results count too: a picture decoded
// but not yet taken is not decoded again.
bool ImageLoader::queuedOrBusy(const std::string& file) const {
    return std::any_of(queue_.begin(), queue_.end(),
                       [&](const Job& j) { return j.file == file; }) ||
           std::find(busy_.begin(), busy_.end(), file) != busy_.end() ||
           std::any_of(sent_.begin(), sent_.end(),
                       [&](const Sent& s) { return s.job.file == file; }) ||
           std::any_of(results_.begin(), results_.end(),
                       [&](const Result& r) { return r.file == file; });
}

void ImageLoader::request(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (queuedOrBusy(job.file)) {
            return;
        }
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ImageLoader::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The size is tested before a job starts, so the total can pass the limit by whatever is
        // under way. One 1024 x 1024 picture kept whole and unscaled takes 1026 x 1026 x 4 =
        // 4210704 bytes with its pad, over the 4194304 allowed, and holds further jobs back until
        // it is taken.
        wake_.wait(lock, [this] {
            return stopping_ || (!queue_.empty() && resultBytes_ < kMaxWaitingBytes);
        });
        if (stopping_) {
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Noted before the lock is let go, so that request() and waitFor() find the file while it
        // is in neither the queue nor the results.
        busy_.push_back(job.file);
        lock.unlock();
        Result r = run(job);
        lock.lock();
        // The name goes and the result arrives under one hold of the lock; a waiter therefore
        // never finds the file in neither place and decodes it a second time.
        busy_.erase(std::find(busy_.begin(), busy_.end(), job.file));
        resultBytes_ += r.image.rgba.size();
        results_.push_back(std::move(r));
        done_.notify_all();
    }
}

std::vector<ImageLoader::Result> ImageLoader::finished() {
    std::vector<Result> out;
    {
        std::lock_guard lock(mutex_);
        out.swap(results_);
        resultBytes_ = 0;
    }
    // Several workers may be held back by the size limit, so all are woken.
    wake_.notify_all();
    return out;
}

std::optional<ImageLoader::Result> ImageLoader::next() {
    std::optional<Result> out;
    {
        std::lock_guard lock(mutex_);
        if (results_.empty()) {
            return out;
        }
        out = std::move(results_.front());
        results_.erase(results_.begin());
        // The min keeps the unsigned total from wrapping below zero.
        resultBytes_ -= std::min(resultBytes_, out->image.rgba.size());
    }
    wake_.notify_all();
    return out;
}

ImageLoader::Result ImageLoader::waitFor(const Job& job) {
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto done = std::find_if(results_.begin(), results_.end(),
                                           [&](const Result& r) { return r.file == job.file; });
            if (done != results_.end()) {
                Result r = std::move(*done);
                results_.erase(done);
                resultBytes_ -= std::min(resultBytes_, r.image.rgba.size());
                return r;
            }
            // Only a file at a worker is worth waiting for. done_ is signalled for whichever
            // picture finishes, hence the loop that looks again.
            if (std::find(busy_.begin(), busy_.end(), job.file) == busy_.end()) {
                break;
            }
            done_.wait(lock);
        }
        // Taken off the queue because it is decoded below, outside the lock that runHere() takes
        // itself. That result goes straight to the caller and never enters results_.
        std::erase_if(queue_, [&](const Job& j) { return j.file == job.file; });
        // The decoder elsewhere cannot be waited for: its answer, when it
        // comes, finds no one asking.
        std::erase_if(sent_, [&](const Sent& s) { return s.job.file == job.file; });
    }
    return runHere(job);
}

void ImageLoader::work(std::chrono::microseconds budget) {
    if (workAway()) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    do {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The time is looked at only after a job, so a single large picture can overrun the
        // budget.
        Result r = runHere(job);
        std::lock_guard lock(mutex_);
        resultBytes_ += r.image.rgba.size();
        results_.push_back(std::move(r));
    } while (std::chrono::steady_clock::now() - start < budget);
}

bool ImageLoader::hasFinished() const {
    std::lock_guard lock(mutex_);
    return !results_.empty();
}

bool ImageLoader::idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && busy_.empty() && results_.empty() && sent_.empty();
}

// Only with no worker threads: the game thread alone touches the queue.
bool ImageLoader::workAway() {
    if (!away_) {
        return false;
    }
    if (!away_->working()) {
        warnOnce("image:away", "the picture decoder beside the game stopped; decoding here");
        // What it was sent and never answered is done here, first.
        for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
            // Walking backwards keeps the order: with 1, 2, 3 sent and 4 queued, pushing 3, 2, 1
            // to the front gives 1, 2, 3, 4.
            queue_.push_front(std::move(it->job));
        }
        sent_.clear();
        away_.reset();
        return false;
    }
    // Answers come first, as each one taken frees a place among the kAwayAtOnce for the sending
    // below.
    while (auto answer = away_->take()) {
        takeAnswer(std::move(*answer));
    }
    while (!queue_.empty() && sent_.size() < kAwayAtOnce && resultBytes_ < kMaxWaitingBytes) {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The refused job is back at the front of the queue. Stopping here avoids offering it
        // again at once; the next call asks working() anew.
        if (!sendAway(std::move(job))) {
            break;
        }
    }
    return true;
}

// The game thread reads the file (the decoder elsewhere sees no files) and
// sends its bytes; a file that cannot be read needs no decoder.
bool ImageLoader::sendAway(Job job) {
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes;
    bool cut = false;
    if (job.cut) {
        bytes = readPngFile(job.cut->file, why);
        cut = bytes.has_value();
    }
    if (!cut) {
        job.cut.reset();  // read whole, as run() does
        bytes = job.path ? readPngFile(*job.path, why) : std::nullopt;
        if (!bytes) {
            // With the cut cleared, run() goes straight to the whole picture and words the warning
            // for a missing or refused file. It is not counted as a decode.
            Result r = run(job);
            resultBytes_ += r.image.rgba.size();
            results_.push_back(std::move(r));
            return true;
        }
    }
    // Each sending gets a new ticket, including the second one for a picture whose cut failed.
    const std::uint32_t ticket = nextTicket_++;
    if (!away_->send(ticket, askFor(job, cut), std::move(*bytes))) {
        queue_.push_front(std::move(job));
        return false;
    }
    sent_.push_back({ticket, std::move(job)});
    return true;
}

void ImageLoader::takeAnswer(Away::Answer answer) {
    // Matched by ticket rather than file name: waitFor() may have dropped the file and a later
    // request sent it again, and the old answer must not pass for the new one.
    const auto it = std::find_if(sent_.begin(), sent_.end(),
                                 [&](const Sent& s) { return s.ticket == answer.ticket; });
    if (it == sent_.end()) {
        return;  // decoded here meanwhile
    }
    // Moved out and erased before sendAway() below, which may append to sent_ and so invalidate
    // the iterator.
    Job job = std::move(it->job);
    sent_.erase(it);
    if (!answer.decoded.image && job.cut) {
        job.cut.reset();  // a cut file that does not read: the whole picture, as run() does
        sendAway(std::move(job));
        return;
    }
    Result r{job.file, {}, job.scaleX, job.scaleY, {}};
    if (answer.decoded.image) {
        r.image = std::move(*answer.decoded.image);
    } else {
        r.problem = refused(job.file, answer.decoded.why);
        r.image = prepareImage(placeholderImage(), job.trim, job.scaleX, job.scaleY);
    }
    // Refused pictures count as well, but a failed cut that was sent again counts only once, at
    // its final answer.
    ++decodes_.away;
    resultBytes_ += r.image.rgba.size();
    results_.push_back(std::move(r));
}

}  // namespace engine
