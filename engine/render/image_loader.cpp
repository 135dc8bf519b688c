#include "image_loader.hpp"

#include <engine/png.hpp>

#include <algorithm>

namespace engine {

namespace {

// Workers wait while this much prepared pixels sit untaken, so a game
// thread busy elsewhere does not see memory pile up.
constexpr std::size_t kMaxWaitingBytes = std::size_t(4) << 20;

// The file's pixels prepared a few rows at a time, so that a large picture
// is never held at its file's size: nullopt when the file is not a PNG of
// the size asked, or is broken.
std::optional<PreparedImage> preparedFromFile(const std::optional<std::vector<std::uint8_t>>& bytes,
                                              int width, int height, const KeptPart& kept,
                                              int fullWidth, int fullHeight, float scaleX,
                                              float scaleY) {
    const auto size = bytes ? pngHeaderSize(*bytes) : std::nullopt;
    if (!size || size->first != std::uint32_t(width) || size->second != std::uint32_t(height)) {
        return std::nullopt;
    }
    PreparedRows rows(kept, fullWidth, fullHeight, scaleX, scaleY);
    std::string why;
    if (!decodePngRows(*bytes, rows, why)) {
        return std::nullopt;
    }
    return rows.finish();
}

}  // namespace

ImageLoader::ImageLoader(int threads) {
    for (int i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { serve(); });
    }
}

ImageLoader::~ImageLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) {
        t.join();
    }
}

ImageLoader::Result ImageLoader::run(const Job& job) {
    Result r{job.file, {}, job.scaleX, job.scaleY, {}};
    if (job.cut) {
        const TrimmedPicture& t = job.cut->picture;
        std::string why;
        auto kept =
            preparedFromFile(readPngFile(job.cut->file, why), t.kept.width(), t.kept.height(),
                             t.kept, t.fullWidth, t.fullHeight, job.scaleX, job.scaleY);
        if (kept) {
            r.image = std::move(*kept);
            return r;
        }
    }
    // Only a regular file of a sane size whose header is a PNG's within the
    // decoder's caps is read at all.
    std::string why;
    const auto bytes = job.path ? readPngFile(*job.path, why) : std::nullopt;
    std::optional<Image> image;
    if (!job.path) {
        r.problem = "image '" + job.file + "' not found; drawing a checkerboard";
    } else if (!bytes) {
        r.problem = "image '" + job.file + "' is refused (" + why + "); drawing a checkerboard";
    } else {
        image = decodeImage(*bytes, &why);
        if (!image) {
            r.problem = "image '" + job.file + "' is refused (" + why + "); drawing a checkerboard";
        }
    }
    r.image = prepareImage(image ? std::move(*image) : placeholderImage(), job.trim, job.scaleX,
                           job.scaleY);
    return r;
}

bool ImageLoader::queuedOrBusy(const std::string& file) const {
    return std::any_of(queue_.begin(), queue_.end(),
                       [&](const Job& j) { return j.file == file; }) ||
           std::find(busy_.begin(), busy_.end(), file) != busy_.end() ||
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
        wake_.wait(lock, [this] {
            return stopping_ || (!queue_.empty() && resultBytes_ < kMaxWaitingBytes);
        });
        if (stopping_) {
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_.push_back(job.file);
        lock.unlock();
        Result r = run(job);
        lock.lock();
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
            if (std::find(busy_.begin(), busy_.end(), job.file) == busy_.end()) {
                break;
            }
            done_.wait(lock);
        }
        std::erase_if(queue_, [&](const Job& j) { return j.file == job.file; });
    }
    return run(job);
}

void ImageLoader::work(std::chrono::microseconds budget) {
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
        Result r = run(job);
        std::lock_guard lock(mutex_);
        resultBytes_ += r.image.rgba.size();
        results_.push_back(std::move(r));
    } while (std::chrono::steady_clock::now() - start < budget);
}

bool ImageLoader::idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && busy_.empty() && results_.empty();
}

}  // namespace engine
