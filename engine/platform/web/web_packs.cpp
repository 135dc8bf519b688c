// Data packs: the page unpacks each pack into the data folder and says so;
// the index (packs.json, from the first pack) tells which pack holds which
// file. The packs named "alongside" (the fonts) come with every other pack.
// A newly running scene whose images lie in a pack not yet in holds
// the game until that pack arrives, so no picture is looked for before its
// file exists.
#include "web_impl.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/file_read.hpp>
#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/pack_index.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

namespace engine {

namespace {

// A line a file: a few hundred kilobytes at most.
constexpr std::size_t kMaxPackIndexBytes = std::size_t(8) << 20;

void collectImages(const Node& node, std::set<std::string>& out) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node);
        sprite && !sprite->imageFile().empty()) {
        out.insert(sprite->imageFile());
    }
    if (const auto* bar = dynamic_cast<const ProgressTimer*>(&node); bar && bar->sprite()) {
        out.insert(bar->sprite()->imageFile());
    }
    for (const Node* child : node.children()) {
        collectImages(*child, out);
    }
}

}  // namespace

void WebPlatform::Impl::readPackIndex() {
    const std::string file = dataFolder + "/packs.json";
    const FileRead read = readRegularFile(file, kMaxPackIndexBytes);
    std::string why = read.why;
    const auto index = read.bytes ? parsePackIndex(*read.bytes, why) : std::nullopt;
    if (!index) {
        warnOnce("web:packs", "the data index " + file + " is missing or broken (" + why +
                                  "); every file counts as in");
        return;
    }
    if (!why.empty()) {
        warnOnce("web:packs", "the data index " + file + ": " + why);
    }
    packOfFile = index->packOfFile;
    if (!index->first.empty()) {
        first = index->first;
        packsIn.insert(first);
    }
    alongside = index->alongside;
}

// Answers cached while a file was missing are forgotten.
void WebPlatform::Impl::notePacksArrived() {
    Assets& assets = Assets::instance();
    assets.setPlaceholderFolder(dataFolder + "/placeholders");
}

void WebPlatform::wantPack(const std::string& pack) {
    if (hasPack(pack)) {
        return;
    }
    ls_web_pack_want(pack.c_str());
    for (const auto& other : impl_->alongside) {
        if (other != pack && !hasPack(other)) {
            ls_web_pack_want(other.c_str());
        }
    }
}

bool WebPlatform::hasPack(const std::string& pack) const {
    if (impl_->packsIn.count(pack) != 0) {
        return true;
    }
    if (ls_web_pack_state(pack.c_str()) == 2) {
        impl_->packsIn.insert(pack);
        impl_->notePacksArrived();
        return true;
    }
    return false;
}

bool WebPlatform::isWaitingForPacks() const {
    return !impl_->awaited.empty();
}

void WebPlatform::leaveWait() {
    Impl& impl = *impl_;
    if (impl.awaited.empty() || !onLeaveWait_) {
        return;
    }
    // The packs still come (and are kept for next time); only the scene that
    // waited for them goes.
    impl.awaited.clear();
    impl.watchedScene = nullptr;
    ls_web_waiting(0);
    onLeaveWait_();
}

bool WebPlatform::waitingForPacks() {
    Impl& impl = *impl_;
    const Scene* scene = Director::instance().runningScene();
    if (scene != impl.watchedScene) {
        impl.watchedScene = scene;
        std::set<std::string> images;
        if (scene != nullptr) {
            collectImages(*scene, images);
        }
        for (const auto& image : images) {
            const auto it = impl.packOfFile.find(image);
            if (it != impl.packOfFile.end() && impl.packsIn.count(it->second) == 0) {
                impl.awaited.insert(it->second);
            }
        }
        if (!impl.awaited.empty()) {
            // Labels draw with the fonts, which no sprite names.
            for (const auto& pack : impl.alongside) {
                if (!hasPack(pack)) {
                    impl.awaited.insert(pack);
                }
            }
        }
        for (const auto& pack : impl.awaited) {
            wantPack(pack);
        }
    }
    if (impl.awaited.empty()) {
        return false;
    }
    for (auto it = impl.awaited.begin(); it != impl.awaited.end();) {
        it = hasPack(*it) ? impl.awaited.erase(it) : std::next(it);
    }
    ls_web_waiting(impl.awaited.empty() ? 0 : 1);
    return !impl.awaited.empty();
}

}  // namespace engine
