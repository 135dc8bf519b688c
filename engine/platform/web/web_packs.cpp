// Data packs: the page unpacks each pack into the data folder and says so;
// the index (packs.json, from the first pack) tells which pack holds which
// file. The packs named "alongside" (the fonts) come with every other pack.
// A newly running scene whose images or label fonts lie in a pack not yet
// in holds the game until that pack arrives, so no picture is looked for
// before its file exists. A file of a pack on its way counts as arriving
// (Assets::isArriving): a label made before its font is in waits for it
// instead of keeping the fallback for good.
#include "web_impl.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/file_read.hpp>
#include <engine/label.hpp>
#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/pack_index.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

namespace engine {

namespace {

// A line a file: a few hundred kilobytes at most.
constexpr std::size_t kMaxPackIndexBytes = std::size_t(8) << 20;

// The files a scene draws from: its pictures and its labels' fonts.
void collectFiles(const Node& node, std::set<std::string>& out) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node);
        sprite && !sprite->imageFile().empty()) {
        out.insert(sprite->imageFile());
    }
    if (const auto* bar = dynamic_cast<const ProgressTimer*>(&node); bar && bar->sprite()) {
        out.insert(bar->sprite()->imageFile());
    }
    if (const auto* label = dynamic_cast<const Label*>(&node); label) {
        out.insert(label->fontFile());
    }
    for (const Node* child : node.children()) {
        collectFiles(*child, out);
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
    Assets::instance().setArrivingCheck([this](std::string_view name) {
        const auto it = packOfFile.find(std::string(name));
        if (it == packOfFile.end() || packIn(it->second)) {
            return false;
        }
        onTheWay.insert(it->second);  // polled every frame until it is in
        return true;
    });
}

bool WebPlatform::Impl::packIn(const std::string& pack) {
    if (packsIn.count(pack) != 0) {
        return true;
    }
    if (ls_web_pack_state(pack.c_str()) != 2) {
        return false;
    }
    packsIn.insert(pack);
    onTheWay.erase(pack);
    // Answers cached while a file was missing are forgotten, and labels
    // waiting for a font look again.
    Assets::instance().noteArrivals();
    return true;
}

void WebPlatform::Impl::pollArrivals() {
    for (auto it = onTheWay.begin(); it != onTheWay.end();) {
        const std::string pack = *it++;  // packIn erases it once it is in
        packIn(pack);
    }
}

void WebPlatform::wantPack(const std::string& pack) {
    if (hasPack(pack)) {
        return;
    }
    ls_web_pack_want(pack.c_str());
    impl_->onTheWay.insert(pack);
    for (const auto& other : impl_->alongside) {
        if (other != pack && !hasPack(other)) {
            ls_web_pack_want(other.c_str());
            impl_->onTheWay.insert(other);
        }
    }
}

bool WebPlatform::hasPack(const std::string& pack) const {
    return impl_->packIn(pack);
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
        std::set<std::string> files;
        if (scene != nullptr) {
            collectFiles(*scene, files);
        }
        for (const auto& file : files) {
            const auto it = impl.packOfFile.find(file);
            if (it != impl.packOfFile.end() && impl.packsIn.count(it->second) == 0) {
                impl.awaited.insert(it->second);
            }
        }
        if (!impl.awaited.empty()) {
            // Labels made later in the scene draw with the fonts too.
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
