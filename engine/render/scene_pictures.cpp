#include "scene_pictures.hpp"

#include <engine/assets.hpp>
#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {

void ScenePictures::update(TextureStore& store) {
    const Director& director = Director::instance();
    std::vector<const Scene*> alive;
    for (const Scene* s : director.sceneStack()) {
        alive.push_back(s);
    }
    // A fade's outgoing scene is drawn no more once its midpoint is past.
    if (const Scene* out = director.outgoingScene(); out && out == director.drawnScene()) {
        alive.push_back(out);
    }
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (std::find(alive.begin(), alive.end(), it->first) == alive.end()) {
            store.sceneGone(it->second);
            it = keys_.erase(it);
        } else {
            ++it;
        }
    }
    // Over the first half of a fade both scenes' pictures are held; the
    // incoming scene's beyond the budget wait for the outgoing one's to go.
    // The budget is set before the incoming scene's pictures are asked for,
    // in the frame its fade starts.
    const bool fading =
        director.outgoingScene() != nullptr && director.outgoingScene() == director.drawnScene();
    store.setBudget(fading ? budget_ : 0);
    for (const Scene* s : alive) {
        if (keys_.find(s) == keys_.end()) {
            const TextureStore::SceneKey key = nextKey_++;
            keys_.emplace(s, key);
            collect(*s, key, store);
        }
    }
    const Scene* drawn = director.drawnScene();
    const auto it = drawn ? keys_.find(drawn) : keys_.end();
    store.drawingFor(it == keys_.end() ? 0 : it->second);
}

void ScenePictures::collect(const Node& node, TextureStore::SceneKey key, TextureStore& store) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        prefetch(sprite->imageFile(), key, store);
    }
    // A bar is not itself asked for a file; its picture is named by the sprite it holds.
    if (const auto* bar = dynamic_cast<const ProgressTimer*>(&node); bar && bar->sprite()) {
        prefetch(bar->sprite()->imageFile(), key, store);
    }
    for (const Node* child : node.children()) {
        collect(*child, key, store);
    }
}

void ScenePictures::prefetch(const std::string& file, TextureStore::SceneKey key,
                             TextureStore& store) {
    if (file.empty()) {
        return;
    }
    // The file comes before its siblings. A catalogued numbered file is in its own family too, so
    // the store gets that name twice.
    store.prefetch(file, key);
    for (const std::string& sibling : family(file)) {
        store.prefetch(sibling, key);
    }
}

namespace {

// "...Lip4.png" -> "...Lip.png"; "" for a name without a closing number.
std::string familyName(const std::string& file) {
    const auto dot = file.rfind('.');
    // A dot at the very start has no character before it to test.
    if (dot == std::string::npos || dot == 0 ||
        !std::isdigit(static_cast<unsigned char>(file[dot - 1]))) {
        return "";
    }
    auto start = dot;
    // The whole number goes, not just one digit: "Walk12.png" gives "Walk.png".
    while (start > 0 && std::isdigit(static_cast<unsigned char>(file[start - 1]))) {
        --start;
    }
    return file.substr(0, start) + file.substr(dot);
}

}  // namespace

// The reference stays good after the call: it points into a map filled only once, or to the static
// empty list.
const std::vector<std::string>& ScenePictures::family(const std::string& file) {
    if (!familiesRead_) {
        familiesRead_ = true;
        for (const std::string& name : Assets::instance().cataloguedNames()) {
            if (const std::string f = familyName(name); !f.empty()) {
                families_[f].push_back(name);
            }
        }
    }
    static const std::vector<std::string> none;
    const std::string f = familyName(file);
    // A name without a number has no family, so "Lip.png" does not bring "Lip4.png" with it.
    const auto it = f.empty() ? families_.end() : families_.find(f);
    return it == families_.end() ? none : it->second;
}

}  // namespace engine
