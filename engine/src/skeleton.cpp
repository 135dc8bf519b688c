// Skeletal animation nodes: tracks that play their entry and then their
// queue, the pose the tracks give, and one textured quad per slot.
#include "skeleton_data.hpp"

#include <engine/assets.hpp>
#include <engine/log.hpp>
#include <engine/renderer.hpp>
#include <engine/skeleton.hpp>

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>

namespace engine {

struct SkeletonAsset {
    bool placeholder = true;
    std::string name;  // the JSON file, for warnings
    SkeletonData skeleton;
    std::optional<AtlasData> atlas;
    // Runs parallel to atlas->pages, so the page index of a region serves for both; it is empty
    // without an atlas.
    std::vector<std::string> pageFiles;  // as the asset lookup finds them
};

namespace {

// A name a skeleton does not have still plays for this long, so that a
// placeholder (or a typo) moves through its queue like the real thing.
constexpr float kNominalDuration = 1.0f;

// Page images sit beside their atlas.
std::string pageFile(const std::string& atlasName, const std::string& page) {
    const auto dir = std::filesystem::path(atlasName).parent_path();
    if (!dir.empty()) {
        const std::string beside = (dir / page).string();
        if (Assets::instance().find(beside)) {
            return beside;
        }
    }
    return page;
}

// Always returns an asset. Without a usable skeleton it stays a placeholder and the atlas is not
// even read; with a skeleton but no usable atlas it is a real one whose parts are drawn
// untextured.
std::shared_ptr<const SkeletonAsset> build(const std::string& jsonFile,
                                           const std::string& atlasFile) {
    auto asset = std::make_shared<SkeletonAsset>();
    asset->name = jsonFile;
    std::string error;
    const auto json = Assets::instance().readText(jsonFile);
    std::optional<SkeletonData> skeleton;
    if (!json) {
        warnOnce("skeleton-missing:" + jsonFile,
                 "skeleton \"" + jsonFile + "\" not found; showing a placeholder box");
    } else if (skeleton = parseSkeletonJson(*json, error); !skeleton) {
        warnOnce("skeleton-broken:" + jsonFile, "skeleton \"" + jsonFile + "\" is unusable: " +
                                                    error + "; showing a placeholder box");
    }
    if (!skeleton) {
        return asset;
    }
    asset->placeholder = false;
    asset->skeleton = std::move(*skeleton);
    const auto atlasText = Assets::instance().readText(atlasFile);
    if (atlasText) {
        asset->atlas = parseAtlas(*atlasText, error);
    }
    if (!asset->atlas) {
        warnOnce("atlas-unusable:" + atlasFile, "atlas \"" + atlasFile + "\" is " +
                                                    (atlasText ? "unusable: " + error : "missing") +
                                                    "; skeleton " + jsonFile +
                                                    " draws its parts as flat boxes");
    } else {
        for (const auto& p : asset->atlas->pages) {
            asset->pageFiles.push_back(pageFile(atlasFile, p.file));
        }
    }
    return asset;
}

std::shared_ptr<const SkeletonAsset> load(const std::string& jsonFile,
                                          const std::string& atlasFile) {
    // The map is never deleted, so its assets, and the animation pointers that entries take from
    // them, stay valid to the end of the program.
    static auto* cache = new std::map<std::string, std::shared_ptr<const SkeletonAsset>>;
    auto& assets = Assets::instance();
    const auto jsonPath = assets.find(jsonFile), atlasPath = assets.find(atlasFile);
    // Keyed by the paths found, so two names for one file share an asset. A file that was missing
    // gets a new key once it can be found, and so a fresh build; a broken one stays cached as it
    // is.
    const std::string key = (jsonPath ? jsonPath->string() : "missing:" + jsonFile) + "|" +
                            (atlasPath ? atlasPath->string() : "missing:" + atlasFile);
    if (auto it = cache->find(key); it != cache->end()) {
        return it->second;
    }
    auto asset = build(jsonFile, atlasFile);
    cache->emplace(key, asset);
    return asset;
}

struct Entry {
    std::string name;
    // Points into the shared asset; null when the skeleton has no such animation, in which case
    // draw skips the track.
    const AnimationData* anim = nullptr;
    float duration = kNominalDuration;
    bool loop = false;
    float delay = 0;
    double startAt = -1;  // on the previous entry's clock; armed once it is next
};

struct Track {
    bool playing = false;
    Entry current;
    // Seconds since the current entry began. It keeps growing past the duration, and draw wraps or
    // clamps it.
    double time = 0;
    std::deque<Entry> queue;
};

// When the entry ends as seen at this moment of its clock: a loop at the end
// of the loop in progress; a finished one-shot at once.
double endOf(const Entry& e, double time) {
    if (!e.loop) {
        return std::max<double>(e.duration, time);
    }
    if (e.duration <= 0) {
        return time;
    }
    return e.duration * (std::floor(time / e.duration) + 1);
}

void armNext(Track& t) {
    if (!t.queue.empty() && t.queue.front().startAt < 0) {
        t.queue.front().startAt = endOf(t.current, t.time) + t.queue.front().delay;
    }
}

}  // namespace

struct SkeletonAnimation::State {
    std::map<int, Track> tracks;
    // Kept with the node, since nodes with different scales may share one asset.
    float scale = 1;
};

SkeletonAnimation::SkeletonAnimation() : state_(std::make_unique<State>()) {}
// Defined here because the unique_ptr needs the complete State to destroy it.
SkeletonAnimation::~SkeletonAnimation() = default;

std::unique_ptr<SkeletonAnimation> SkeletonAnimation::create(std::string jsonFile,
                                                             std::string atlasFile, float scale) {
    auto node = std::unique_ptr<SkeletonAnimation>(new SkeletonAnimation);
    node->data_ = load(jsonFile, atlasFile);
    node->state_->scale = std::isfinite(scale) ? scale : 1.0f;
    return node;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    return data_->skeleton.animation(name) != nullptr;
}

bool SkeletonAnimation::isPlaceholder() const {
    return data_->placeholder;
}

namespace {

// An unknown name still gives an entry that can be timed, lasting kNominalDuration. Only a real
// skeleton warns about it, as a placeholder has already been reported. A negative or non-finite
// delay becomes 0, which keeps startAt from falling below zero and looking unarmed.
Entry makeEntry(const SkeletonAsset& asset, const std::string& name, bool loop, float delay) {
    Entry e;
    e.name = name;
    e.loop = loop;
    e.delay = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0f;
    e.anim = asset.skeleton.animation(name);
    if (e.anim != nullptr) {
        e.duration = e.anim->duration;
    } else if (!asset.placeholder) {
        warnOnce("skeleton-animation:" + asset.name + ":" + name,
                 "skeleton " + asset.name + " has no animation \"" + name + "\"; holding the " +
                     "setup pose for " + std::to_string(kNominalDuration) + " s instead");
    }
    return e;
}

}  // namespace

// Takes effect at once and throws away whatever was queued on the track.
void SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    Track& t = state_->tracks[track];
    t.current = makeEntry(*data_, name, loop, 0);
    t.time = 0;
    t.playing = true;
    t.queue.clear();
}

void SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    Track& t = state_->tracks[track];
    // An idle track has no clock to measure a delay against, so the first entry starts right away
    // and its delay is ignored. A track whose one-shot has finished still counts as playing.
    if (!t.playing) {
        setAnimation(track, name, loop);
        return;
    }
    t.queue.push_back(makeEntry(*data_, name, loop, delay));
    armNext(t);
}

std::string SkeletonAnimation::currentAnimation(int track) const {
    const auto it = state_->tracks.find(track);
    return it != state_->tracks.end() && it->second.playing ? it->second.current.name : "";
}

// Zero, negative and non-finite steps are ignored, so a clock never runs backwards or turns into
// NaN.
void SkeletonAnimation::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        return;
    }
    for (auto& [id, t] : state_->tracks) {
        if (!t.playing) {
            continue;
        }
        t.time += dt;
        // Every pass takes one entry off the queue, so even a queue of
        // zero-length animations ends.
        while (!t.queue.empty() && t.time >= t.queue.front().startAt) {
            // Time past the start goes to the new entry, so a long frame does not delay it: at 1.7
            // with a start of 1.5, it begins at 0.2. The clock must be set before armNext, which
            // measures the following start on it.
            const double leftover = t.time - t.queue.front().startAt;
            t.current = std::move(t.queue.front());
            t.queue.pop_front();
            t.time = leftover;
            armNext(t);
        }
    }
}

}  // namespace engine

namespace engine {
namespace {

struct Box {
    float left, bottom, right, top;
};

// The quad of a region in its attachment's space: the attachment's size,
// less the blank margin the packer trimmed from the image.
Box regionBox(const RegionData& r, const AtlasRegion* ar) {
    // A negative size means none was given: the untrimmed size from the atlas is used, or 32 when
    // there is no atlas region either.
    const float w = r.width >= 0 ? r.width : ar ? static_cast<float>(ar->origWidth) : 32.0f;
    const float h = r.height >= 0 ? r.height : ar ? static_cast<float>(ar->origHeight) : 32.0f;
    Box b{-w / 2, -h / 2, w / 2, h / 2};
    if (ar != nullptr && ar->origWidth > 0 && ar->origHeight > 0) {
        // Scales image pixels to the attachment's size. With an original width of 100 shown 50
        // wide, an offset of 10 and a trimmed width of 60, the box runs from -20 to 10 instead of
        // -25 to 25.
        const float sx = w / static_cast<float>(ar->origWidth);
        const float sy = h / static_cast<float>(ar->origHeight);
        b.left += static_cast<float>(ar->offsetX) * sx;
        b.bottom += static_cast<float>(ar->offsetY) * sy;
        b.right = b.left + static_cast<float>(ar->width) * sx;
        b.top = b.bottom + static_cast<float>(ar->height) * sy;
    }
    return b;
}

// Texture coordinates of the quad's corners (bottom-left, bottom-right,
// top-right, top-left of the upright image). A rotated region lies in the
// page turned a quarter counter-clockwise, so its upright top edge runs down
// the stored box's left side.
void regionUVs(const AtlasRegion& ar, Size page, float (&uv)[4][2]) {
    const float x0 = static_cast<float>(ar.x) / page.width;
    const float y0 = static_cast<float>(ar.y) / page.height;
    // Width and height are those of the upright image, so a rotated region takes up its height
    // across the page and its width down it.
    const float storedW = static_cast<float>(ar.rotated ? ar.height : ar.width);
    const float storedH = static_cast<float>(ar.rotated ? ar.width : ar.height);
    const float x1 = x0 + storedW / page.width, y1 = y0 + storedH / page.height;
    const float upright[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    // For a rotated region of 20 x 60 at (10, 40) on a page of 100 x 100, the stored box runs from
    // 0.1 to 0.7 across and 0.4 to 0.6 down; the upright bottom-left corner reads (0.7, 0.6) and
    // the top-left (0.1, 0.6).
    const float turned[4][2] = {{x1, y1}, {x1, y0}, {x0, y0}, {x0, y1}};
    const auto& src = ar.rotated ? turned : upright;
    for (int i = 0; i < 4; ++i) {
        uv[i][0] = src[i][0];
        uv[i][1] = src[i][1];
    }
}

// Prefers the size the atlas states, then that of the image itself. The floor of 1 keeps regionUVs
// from dividing by zero.
Size pageSize(const AtlasPage& page, const std::string& file) {
    Size s{static_cast<float>(page.width), static_cast<float>(page.height)};
    if (s.width <= 0 || s.height <= 0) {
        s = Assets::instance().imageSize(file);
    }
    return {std::max(s.width, 1.0f), std::max(s.height, 1.0f)};
}

void drawQuad(Renderer& renderer, TextureId tex, const Affine& m, const Box& b,
              const float (&uv)[4][2], std::array<std::uint8_t, 4> rgba) {
    // Same corner order as regionUVs, so the two arrays pair up by index.
    const Vec2 corners[4] = {
        {b.left, b.bottom}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.top}};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        quad[i] = {p.x, p.y, uv[i][0], uv[i][1], rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    renderer.drawQuad(tex, quad, {});
}

}  // namespace

void SkeletonAnimation::draw(Renderer& renderer, const Affine& world) {
    const float s = state_->scale;
    const Affine root = world * Affine{s, 0, 0, s, 0, 0};
    const auto alpha = static_cast<std::uint8_t>(opacity());
    static constexpr float kNoUV[4][2] = {};
    if (data_->placeholder) {
        // A plain standing box where the character would be.
        drawQuad(renderer, 0, root, {-60, 0, 60, 160}, kNoUV, {235, 120, 160, alpha});
        return;
    }
    const SkeletonData& sk = data_->skeleton;
    // Starts from the setup pose every time and applies the tracks in ascending number, each on
    // top of the ones before. A track without a known animation adds nothing.
    Pose pose = setupPose(sk);
    for (const auto& [id, t] : state_->tracks) {
        const Entry& e = t.current;
        if (!t.playing || e.anim == nullptr) {
            continue;
        }
        // At a clock of 5 and a duration of 2, a loop shows time 1 and a one-shot holds its last
        // moment, 2. A loop of zero length takes the second branch, because fmod by zero would
        // give NaN.
        const double time = e.loop && e.duration > 0 ? std::fmod(t.time, double{e.duration})
                                                     : std::min<double>(t.time, e.duration);
        applyAnimation(sk, *e.anim, static_cast<float>(time), pose);
    }
    const auto bones = boneWorlds(sk, pose);
    // Slots are drawn in their stored order, later ones over earlier ones. The index i is shared
    // by slots, skin and the pose's attachments; a slot with no attachment, or one its skin does
    // not have, is left out.
    for (std::size_t i = 0; i < sk.slots.size(); ++i) {
        const auto found = sk.skin[i].find(pose.attachments[i]);
        if (pose.attachments[i].empty() || found == sk.skin[i].end()) {
            continue;
        }
        const RegionData& region = found->second;
        const SlotData& slot = sk.slots[i];
        const AtlasRegion* ar = data_->atlas ? data_->atlas->region(region.path) : nullptr;
        auto rgba = slot.colour;
        // The slot's alpha and the node's multiply as fractions of 255: 128 and 128 give 64.
        rgba[3] = static_cast<std::uint8_t>(rgba[3] * alpha / 255);
        // Read from right to left: attachment to bone, bone to skeleton, then the node's scale and
        // place in the world.
        const Affine m =
            root * bones[static_cast<std::size_t>(slot.bone)] * regionTransform(region);
        float uv[4][2] = {};
        // Without an atlas region, texture 0 and zero coordinates stay in force and the part is
        // drawn as a box in the slot's colour.
        TextureId tex = 0;
        if (ar != nullptr) {
            const std::string& file = data_->pageFiles[static_cast<std::size_t>(ar->page)];
            regionUVs(*ar, pageSize(data_->atlas->pages[static_cast<std::size_t>(ar->page)], file),
                      uv);
            tex = renderer.imageTexture(file);
        }
        drawQuad(renderer, tex, m, regionBox(region, ar), uv, rgba);
    }
}

}  // namespace engine
