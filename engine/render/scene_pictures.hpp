// Which pictures the living scenes show: a scene's pictures start loading
// the frame it arrives (what its tree names then; what it draws later joins
// them), stay while it lives, under a pushed scene too, and go the frame
// after it is released, or after the midpoint of the fade that leaves it.
// The platform calls update() once a frame, before drawing, on the game
// thread.
//
// Frames and variants of a picture are numbered at the end of its name
// ("...InjectionAn2.png", "...Lip4.png"): when a scene shows one of them,
// the others of the catalog may follow at any moment, so they load with it.
#pragma once

#include "texture_store.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
class Scene;

class ScenePictures {
public:
    // Bytes of textures the pictures of both scenes may take over the first
    // half of a fade (0: no limit); the rest load as the outgoing ones go.
    // The game's windows share 12 MB: beyond that, the new scene's pictures
    // load once the old one's go at the fade's midpoint, when the screen is
    // one colour, rather than both scenes' pictures being held at once.
    static constexpr std::size_t kFadeBudget = std::size_t(12) << 20;
    explicit ScenePictures(std::size_t fadeBudget = 0) : budget_(fadeBudget) {}
    void update(TextureStore& store);
    // Scenes alive and known now.
    std::size_t scenes() const { return keys_.size(); }

private:
    void collect(const Node& node, TextureStore::SceneKey key, TextureStore& store);
    void prefetch(const std::string& file, TextureStore::SceneKey key, TextureStore& store);
    const std::vector<std::string>& family(const std::string& file);

    // A scene freed and another made at the same address within one frame
    // would pass for the first: the new one then loads its pictures as it
    // draws them, and the old one's stay until it goes.
    std::unordered_map<const Scene*, TextureStore::SceneKey> keys_;
    std::size_t budget_;
    TextureStore::SceneKey nextKey_ = 1;
    // Catalogued pictures by name less its closing number, read once.
    std::unordered_map<std::string, std::vector<std::string>> families_;
    bool familiesRead_ = false;
};

}  // namespace engine
