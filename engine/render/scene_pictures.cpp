#include "scene_pictures.hpp"

#include <engine/director.hpp>
#include <engine/layer.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

#include <algorithm>
#include <vector>

namespace engine {

void ScenePictures::update(TextureStore& store) {
    const Director& director = Director::instance();
    std::vector<const Scene*> alive;
    for (const Scene* s : director.sceneStack()) {
        alive.push_back(s);
    }
    if (const Scene* out = director.outgoingScene()) {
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
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node);
        sprite && !sprite->imageFile().empty()) {
        store.prefetch(sprite->imageFile(), key);
    }
    if (const auto* bar = dynamic_cast<const ProgressTimer*>(&node);
        bar && bar->sprite() && !bar->sprite()->imageFile().empty()) {
        store.prefetch(bar->sprite()->imageFile(), key);
    }
    for (const Node* child : node.children()) {
        collect(*child, key, store);
    }
}

}  // namespace engine
