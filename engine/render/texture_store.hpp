// The GL renderer's textures. Pictures named by file are decoded away from
// the game thread (image_loader), stored without their clear borders and no
// larger than they are drawn on this screen, and packed into shared atlas
// pages whose room is reused as pictures come and go; their pixels go up
// to the GPU a slice at a time between frames.
//
// A picture stays while a scene that showed it (or is about to) lives, and
// goes at once with the last of them; a picture drawn outside any scene goes
// once it has not been drawn for a while. A picture drawn before it is
// ready is either loaded on the spot (the default) or, unless it is small,
// left out of the frame and reported, so that the platform can show the
// frame again once it is ready.
//
// Textures made from pixels (glyph atlases, particle images) keep their own
// GL texture until their owner releases them.
#pragma once

#include "atlas_page.hpp"
#include "image_loader.hpp"

#include <engine/renderer.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

class TextureStore {
public:
    // Where a texture's pixels are: a GL texture and the rectangle of it
    // that 0..1 texture coordinates span.
    struct Place {
        unsigned gl = 0;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        // The region of the picture that was kept, in its own 0..1 coordinates:
        // clear borders are cut off, and what lay there samples clear.
        float ku0 = 0, kv0 = 0, ku1 = 1, kv1 = 1;
        bool whole() const {
            return u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1 && ku0 == 0 && kv0 == 0 && ku1 == 1 &&
                   kv1 == 1;
        }
        bool trimmed() const { return ku0 != 0 || kv0 != 0 || ku1 != 1 || kv1 != 1; }
        bool keeps(float u, float v) const;
        // Texture coordinates of the picture into the GL texture's.
        float u(float u) const;
        float v(float v) const;
    };

    // Pictures that no scene holds and that were not drawn this many frames
    // are forgotten.
    static constexpr std::uint64_t kForgetAfterFrames = 600;

    // loaderThreads decode pictures; with none they are decoded on the game
    // thread, in pump() or when drawn.
    explicit TextureStore(int loaderThreads = 0);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // --- pictures named by file ------------------------------------------------
    // Scenes are known by a number that the platform gives them (0: none).
    using SceneKey = std::uint64_t;

    // The texture of a picture being drawn.
    TextureId image(const std::string& file);
    // The scene whose pictures are drawn from now on: every picture it draws
    // stays until it goes.
    void drawingFor(SceneKey scene);
    // The scene will show the picture: it starts loading now and stays until
    // the scene goes.
    void prefetch(const std::string& file, SceneKey scene);
    // The scene is gone: the pictures no other scene shows go at once. Call
    // between frames.
    void sceneGone(SceneKey scene);
    bool isReady(const std::string& file) const;
    // Drawn pictures cover this fraction of their own pixels on screen (at
    // most 1 each way); pictures loaded from now on are stored at that size.
    void setDrawnScale(float sx, float sy);
    // Whether a picture drawn before it is ready is loaded on the spot, or
    // left out of the frame (see missedThisFrame).
    void setWaitWhenDrawn(bool wait) { waitWhenDrawn_ = wait; }
    // Bytes of textures that pictures asked for ahead may fill (0: no limit);
    // those beyond it load as others go. Pictures being drawn always load.
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    // Between frames: takes what the loader has finished, places it on its
    // page and uploads at most `bytes` of pixels (always some, when any wait).
    void pump(std::size_t bytes);
    // Pixels go up before a frame is drawn a slice at a time, until the
    // frame has spent its share of time on them or sent the most it may: a
    // slice costs a driver that copies on the CPU (Mesa's software one) a
    // millisecond or so, more when it first touches a page's memory, so a
    // fixed 2 MB could take half a frame and more. At least one slice goes
    // each frame.
    static constexpr std::size_t kUploadSliceBytes = std::size_t(256) << 10;
    static constexpr std::size_t kFrameUploadBytes = std::size_t(2) << 20;
    // Since beginFrame, a picture was left out because it was not ready; and
    // whether any of those is still on its way.
    void beginFrame();
    bool missedThisFrame() const { return !missed_.empty(); }
    const std::vector<std::string>& missed() const { return missed_; }
    bool waitingForMissed() const;
    // Pixels wait to go up to the GPU.
    bool uploading() const { return !uploading_.empty(); }
    // pump() has something to do now: pixels to send up, or pictures the
    // loader has finished.
    bool picturesToTakeIn() const { return uploading() || loader_.hasFinished(); }
    // Bytes of pixels taken in from the loader that have not gone up yet.
    std::size_t bytesToUpload() const;
    // With no loader threads: pictures are decoded by a decoder that shares
    // no memory with the game (the page's worker) until it fails.
    void decodeAway(std::unique_ptr<ImageLoader::Away> away) {
        loader_.decodeAway(std::move(away));
    }
    bool decodesAway() const { return loader_.decodesAway(); }
    void serveAway() { loader_.serveAway(); }
    // Pictures decoded on the game thread and elsewhere so far.
    ImageLoader::Decodes decodes() const { return loader_.decodes(); }

    // --- textures made from pixels ----------------------------------------------
    TextureId create(int width, int height, std::span<const std::uint8_t> rgba);
    void release(TextureId id);
    // Stores the picture again with its clear borders, for draws that
    // reach into them in a way that cannot be clipped.
    void untrim(TextureId id);
    // Texture 0 and unknown ids give the 1 x 1 white texture; false (and no
    // place) for a picture that is not ready.
    bool place(TextureId id, Place& out) const;
    // Counts frames and forgets what has not been drawn for long.
    void endFrame();

    // What the store did on the game thread since the last call, for the
    // frame figures: pictures loaded on the spot, pixels sent up, textures
    // made from pixels.
    struct Work {
        int loadedOnTheSpot = 0;
        std::vector<std::string> onTheSpot;  // the first few
        std::size_t uploadedBytes = 0;
        int created = 0;
        std::size_t createdBytes = 0;
    };
    Work takeWork() { return std::exchange(work_, {}); }

    std::size_t pageCount() const { return pages_.size(); }
    // GL storage of pages and textures of their own, in bytes.
    std::size_t textureBytes() const;
    // What the pictures themselves take of that.
    std::size_t usedBytes() const;

private:
    enum class State { Loading, Uploading, Ready };
    struct Entry {
        State state = State::Loading;
        std::string file;  // "" for created textures
        Place place;
        int page = -1;  // -1: a GL texture of its own
        PageRect room;
        std::vector<SceneKey> scenes;  // the scenes that show it
        std::uint64_t lastUsed = 0;
        PreparedImage pixels;  // while uploading
        int rowsUp = 0;
        bool moving = false;       // loading again for a page that stays
        bool requested = false;    // asked of the loader, not yet taken
        std::size_t estimate = 0;  // bytes it will take on its texture
    };
    struct Page {
        unsigned gl = 0;
        AtlasPage room;
        int images = 0;
        SceneKey scene = 0;     // whose pictures it takes
        bool vacating = false;  // its last pictures are moving elsewhere
    };
    ImageLoader::Job job(const std::string& file, bool trim);
    TextureId entryFor(const std::string& file);
    bool cheapNow(const std::string& file);
    bool admits(Entry& entry);
    std::size_t estimate(const ImageLoader::Job& j) const;
    void request(Entry& entry);
    void accept(Entry& entry, ImageLoader::Result result);
    void findRoom(Entry& entry);
    bool ownsTexture(int w, int h) const;
    int pageRows(SceneKey scene, const Entry& entry, int height);
    void upload(Entry& entry, int rows);
    void readyNow(TextureId id, Entry& entry);
    void dropRoom(Entry& entry);
    void vacateSparsePages();
    void move(Entry& entry, ImageLoader::Result result);
    void erase(TextureId id);
    void forget();

    ImageLoader loader_;
    TrimmedPictures cut_;
    std::unordered_map<TextureId, Entry> entries_;
    std::unordered_map<std::string, TextureId> byFile_;
    std::map<int, Page> pages_;
    std::unordered_set<SceneKey> scenes_;  // the scenes not yet gone
    std::deque<TextureId> uploading_;
    std::deque<TextureId> deferred_;  // asked for ahead, waiting for room in the budget
    std::size_t budget_ = 0;
    std::size_t glBytes_ = 0, inFlight_ = 0;
    int nextPage_ = 0;
    int side_ = 1024;
    unsigned white_ = 0;
    TextureId nextId_ = 1;
    std::uint64_t frame_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    SceneKey drawing_ = 0;
    bool waitWhenDrawn_ = true;
    std::vector<std::string> missed_;
    double cheapLeft_ = 0;      // pixels this frame may still load on the spot
    bool madeStorage_ = false;  // a page or a texture of its own was made
    Work work_;
};

}  // namespace engine
