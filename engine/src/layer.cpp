// Layers and scenes: full-screen nodes placed by their lower-left corner.
#include <engine/director.hpp>
#include <engine/layer.hpp>

namespace engine {

Layer::Layer() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
    setContentSize(Director::instance().visibleSize());
    return true;
}

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Scene> Scene::create() {
    auto scene = std::make_unique<Scene>();
    scene->setContentSize(Director::instance().visibleSize());
    return scene;
}

}  // namespace engine
