#include "texture_store.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>

#include <algorithm>

namespace engine {

namespace {

constexpr int kPad = PreparedImage::kPad;
// Pictures of at most this many pixels are loaded on the spot when a frame
// reaches them, up to this many in a frame (a millisecond or two of decoding).
constexpr double kCheapPixels = 256 * 256;
constexpr double kCheapPixelsPerFrame = 3 * 256 * 256;
// Pictures loaded on the spot named in the work of a frame.
constexpr std::size_t kNamedOnTheSpot = 4;

}  // namespace

bool TextureStore::Place::keeps(float u, float v) const {
    constexpr float kSlack = 1e-5f;
    return u >= ku0 - kSlack && u <= ku1 + kSlack && v >= kv0 - kSlack && v <= kv1 + kSlack;
}

float TextureStore::Place::u(float u) const {
    const float local = std::clamp((u - ku0) / (ku1 - ku0), 0.0f, 1.0f);
    return u0 + local * (u1 - u0);
}

float TextureStore::Place::v(float v) const {
    const float local = std::clamp((v - kv0) / (kv1 - kv0), 0.0f, 1.0f);
    return v0 + local * (v1 - v0);
}

// --- pictures named by file ---------------------------------------------------------

ImageLoader::Job TextureStore::job(const std::string& file, bool trim) {
    ImageLoader::Job j{file, Assets::instance().find(file), std::nullopt, trim, scaleX_, scaleY_};
    if (j.path && trim) {
        j.cut = cut_.find(*j.path);
    }
    return j;
}

TextureId TextureStore::entryFor(const std::string& file) {
    if (const auto it = byFile_.find(file); it != byFile_.end()) {
        return it->second;
    }
    const TextureId id = nextId_++;
    Entry& entry = entries_[id];
    entry.file = file;
    entry.lastUsed = frame_;
    byFile_.emplace(file, id);
    return id;
}

TextureId TextureStore::image(const std::string& file) {
    const TextureId id = entryFor(file);
    Entry& entry = entries_[id];
    entry.lastUsed = frame_;
    if (drawing_ != 0 &&
        std::find(entry.scenes.begin(), entry.scenes.end(), drawing_) == entry.scenes.end()) {
        entry.scenes.push_back(drawing_);
    }
    if (entry.state == State::Ready) {
        return id;
    }
    // A frame that has left a picture out will not be shown: loading more
    // on the spot would only cost it time.
    if (!waitWhenDrawn_ && (!missed_.empty() || !cheapNow(file))) {
        if (entry.state == State::Loading && !entry.requested) {
            request(entry);
        }
        missed_.push_back(file);
        return id;
    }
    readyNow(id, entry);
    return id;
}

// A small picture costs less loaded on the spot than a frame held back for
// it, as long as the frame has not spent its share on others already.
bool TextureStore::cheapNow(const std::string& file) {
    // With a decoder elsewhere nothing is cheaper here than a frame held back.
    if (loader_.decodesAway()) {
        return false;
    }
    const Size s = Assets::instance().imageSize(file);
    const double area = double(s.width) * double(s.height);
    if (area > kCheapPixels || area > cheapLeft_) {
        return false;
    }
    cheapLeft_ -= area;
    return true;
}

void TextureStore::drawingFor(SceneKey scene) {
    drawing_ = scene;
    if (scene != 0) {
        scenes_.insert(scene);
    }
}

void TextureStore::prefetch(const std::string& file, SceneKey scene) {
    if (scene != 0) {
        scenes_.insert(scene);
    }
    const TextureId id = entryFor(file);
    Entry& entry = entries_[id];
    if (scene != 0 &&
        std::find(entry.scenes.begin(), entry.scenes.end(), scene) == entry.scenes.end()) {
        entry.scenes.push_back(scene);
    }
    // A picture whose file is still on its way (the page's pack) is asked
    // for when it is drawn, by then in.
    if (entry.state == State::Loading && !entry.requested && !Assets::instance().isArriving(file)) {
        if (admits(entry)) {
            request(entry);
        } else if (std::find(deferred_.begin(), deferred_.end(), id) == deferred_.end()) {
            deferred_.push_back(id);
        }
    }
}

// Pictures asked for ahead wait while the pictures held and on their way
// fill the budget, so that the next scene's do not pile on the last one's
// before those go (at its fade's midpoint); one is always let through.
bool TextureStore::admits(Entry& entry) {
    if (budget_ == 0) {
        return true;
    }
    if (entry.estimate == 0) {
        entry.estimate = estimate(job(entry.file, true));
    }
    const std::size_t held = glBytes_ + inFlight_;
    return held == 0 || held + entry.estimate <= budget_;
}

// What the picture will take, from its cut-down part when there is one.
std::size_t TextureStore::estimate(const ImageLoader::Job& j) const {
    double w = 64, h = 64;
    if (j.cut) {
        w = j.cut->picture.kept.width();
        h = j.cut->picture.kept.height();
    } else if (j.path) {
        const Size s = Assets::instance().imageSize(j.file);
        w = s.width;
        h = s.height;
    }
    return static_cast<std::size_t>((w * scaleX_ + 2 * kPad) * (h * scaleY_ + 2 * kPad) * 4);
}

void TextureStore::request(Entry& entry) {
    ImageLoader::Job j = job(entry.file, true);
    if (entry.estimate == 0) {
        entry.estimate = estimate(j);
    }
    entry.requested = true;
    inFlight_ += entry.estimate;
    loader_.request(std::move(j));
}

void TextureStore::sceneGone(SceneKey scene) {
    std::vector<TextureId> gone;
    for (auto& [id, entry] : entries_) {
        if (std::erase(entry.scenes, scene) > 0 && entry.scenes.empty()) {
            gone.push_back(id);
        }
    }
    for (TextureId id : gone) {
        erase(id);
    }
    if (drawing_ == scene) {
        drawing_ = 0;
    }
    scenes_.erase(scene);
    vacateSparsePages();
}

bool TextureStore::isReady(const std::string& file) const {
    const auto it = byFile_.find(file);
    return it != byFile_.end() && entries_.at(it->second).state == State::Ready;
}

void TextureStore::beginFrame() {
    missed_.clear();
    cheapLeft_ = kCheapPixelsPerFrame;
}

bool TextureStore::waitingForMissed() const {
    return std::any_of(missed_.begin(), missed_.end(),
                       [this](const std::string& file) { return !isReady(file); });
}

void TextureStore::setDrawnScale(float sx, float sy) {
    scaleX_ = std::clamp(sx, 0.05f, 1.0f);
    scaleY_ = std::clamp(sy, 0.05f, 1.0f);
}

void TextureStore::accept(Entry& entry, ImageLoader::Result result) {
    if (!result.problem.empty()) {
        warnOnce("image:" + entry.file, result.problem);
    }
    if (entry.requested) {
        inFlight_ -= std::min(inFlight_, entry.estimate);
        entry.requested = false;
    }
    dropRoom(entry);
    entry.pixels = std::move(result.image);
    findRoom(entry);
    entry.rowsUp = 0;
    entry.state = State::Uploading;
}

void TextureStore::readyNow(TextureId, Entry& entry) {
    if (entry.state != State::Ready) {
        ++work_.loadedOnTheSpot;
        if (work_.onTheSpot.size() < kNamedOnTheSpot) {
            work_.onTheSpot.push_back(entry.file);
        }
    }
    if (entry.state == State::Loading) {
        accept(entry, loader_.waitFor(job(entry.file, true)));
    }
    if (entry.state == State::Uploading) {
        upload(entry, entry.pixels.paddedHeight());
    }
}

void TextureStore::pump(std::size_t bytes) {
    while (!deferred_.empty()) {
        const auto it = entries_.find(deferred_.front());
        if (it != entries_.end() && it->second.state == State::Loading && !it->second.requested) {
            if (!admits(it->second)) {
                break;
            }
            request(it->second);
        }
        deferred_.pop_front();
    }
    if (loader_.threads() == 0) {
        loader_.work(std::chrono::milliseconds(2));
    }
    // GL storage for a picture (a new page, or a texture of its own) costs a
    // driver that keeps textures in main memory (Mesa's software one)
    // milliseconds to set up: at most one picture that needs some is taken
    // in per call, and the others wait in the loader for the next. A picture
    // moving off a page that goes is sent up whole, and counts against
    // `bytes` too. Pictures are taken in only while what waits to go up is
    // less than this call sends: the rest stay in the loader, whose workers
    // stop while it holds a few megabytes, so decoded pixels never pile up in
    // memory beside their textures when a scene's pictures all come at once.
    madeStorage_ = false;
    std::size_t spent = 0;
    while (!madeStorage_ && (spent == 0 || spent < bytes) && bytesToUpload() < bytes) {
        std::optional<ImageLoader::Result> r = loader_.next();
        if (!r) {
            break;
        }
        const auto it = byFile_.find(r->file);
        if (it == byFile_.end()) {
            continue;  // every scene that wanted it went before it came
        }
        Entry& entry = entries_[it->second];
        if (entry.state == State::Loading) {
            accept(entry, std::move(*r));
            uploading_.push_back(it->second);
        } else if (entry.state == State::Ready && entry.moving) {
            move(entry, std::move(*r));
            spent += std::size_t(entry.room.w) * entry.room.h * 4;
        }
    }
    while (!uploading_.empty() && (spent == 0 || spent < bytes)) {
        const auto it = entries_.find(uploading_.front());
        if (it == entries_.end() || it->second.state != State::Uploading) {
            uploading_.pop_front();
            continue;
        }
        Entry& entry = it->second;
        const std::size_t rowBytes = std::size_t(entry.pixels.paddedWidth()) * 4;
        const std::size_t room = bytes > spent ? bytes - spent : 0;
        const int rows = static_cast<int>(std::max<std::size_t>(1, room / rowBytes));
        const int before = entry.rowsUp;
        upload(entry, rows);
        spent += std::size_t(entry.rowsUp - before) * rowBytes;
        if (entry.state == State::Ready) {
            uploading_.pop_front();
        }
    }
}

// --- textures made from pixels --------------------------------------------------------

void TextureStore::erase(TextureId id) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) {
        return;
    }
    if (it->second.requested) {
        inFlight_ -= std::min(inFlight_, it->second.estimate);
    }
    dropRoom(it->second);
    if (!it->second.file.empty()) {
        byFile_.erase(it->second.file);
    }
    entries_.erase(it);
}

void TextureStore::untrim(TextureId id) {
    const auto it = entries_.find(id);
    if (it == entries_.end() || it->second.file.empty() || !it->second.place.trimmed()) {
        return;
    }
    Entry& entry = it->second;
    accept(entry, loader_.runHere(job(entry.file, false)));
    upload(entry, entry.pixels.paddedHeight());
}

void TextureStore::release(TextureId id) {
    erase(id);
}

bool TextureStore::place(TextureId id, Place& out) const {
    const auto it = id ? entries_.find(id) : entries_.end();
    if (it == entries_.end()) {
        out = Place{white_};
        return true;
    }
    if (it->second.state != State::Ready) {
        return false;
    }
    out = it->second.place;
    return true;
}

void TextureStore::endFrame() {
    if (++frame_ % 120 == 0) {
        forget();
    }
}

void TextureStore::forget() {
    std::vector<TextureId> stale;
    for (const auto& [id, entry] : entries_) {
        if (!entry.file.empty() && entry.scenes.empty() && entry.state == State::Ready &&
            frame_ - entry.lastUsed > kForgetAfterFrames) {
            stale.push_back(id);
        }
    }
    for (TextureId id : stale) {
        erase(id);
    }
}

std::size_t TextureStore::bytesToUpload() const {
    std::size_t bytes = 0;
    for (TextureId id : uploading_) {
        const auto it = entries_.find(id);
        if (it != entries_.end() && it->second.state == State::Uploading) {
            const PreparedImage& p = it->second.pixels;
            bytes += std::size_t(p.paddedWidth()) * (p.paddedHeight() - it->second.rowsUp) * 4;
        }
    }
    return bytes;
}

std::size_t TextureStore::usedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [id, entry] : entries_) {
        if (entry.place.gl != 0) {
            bytes += std::size_t(entry.room.w) * entry.room.h * 4;
        }
    }
    return bytes;
}

std::size_t TextureStore::textureBytes() const {
    return glBytes_;
}

}  // namespace engine
