/*
 * Converts points between layer, design and device pixel space and passes touches and keys to the
 * director's dispatcher. The touch functions expect device pixels, so callers convert with
 * layerToPixels or nodeToPixels first.
 */
#include "automation/Input.hpp"

#include "automation/Dump.hpp"

#include <engine/director.hpp>
#include <engine/input.hpp>
#include <engine/layer.hpp>

namespace automation {

engine::Vec2 nodeToPixels(const engine::Node& node, engine::Vec2 p) {
    const engine::View* view = engine::Director::instance().view();
    const engine::Vec2 world = node.convertToWorldSpace(p);
    return view ? view->designToScreen(world) : world;
}

engine::Vec2 layerToPixels(engine::Vec2 p) {
    const engine::Layer* layer = runningLayer();
    // Without a running layer the point is taken as design coordinates already.
    if (layer == nullptr) {
        const engine::View* view = engine::Director::instance().view();
        return view ? view->designToScreen(p) : p;
    }
    return nodeToPixels(*layer, p);
}

// Undoes layerToPixels in reverse order: first from screen to design, then into the layer.
engine::Vec2 pixelsToLayer(engine::Vec2 px) {
    const engine::View* view = engine::Director::instance().view();
    const engine::Vec2 world = view ? view->screenToDesign(px) : px;
    const engine::Layer* layer = runningLayer();
    return layer ? layer->convertToNodeSpace(world) : world;
}

void touchDown(engine::Vec2 px, int id) {
    engine::Director::instance().dispatcher().touchBegan(id, px);
}
void touchMove(engine::Vec2 px, int id) {
    engine::Director::instance().dispatcher().touchMoved(id, px);
}
void touchUp(engine::Vec2 px, int id) {
    engine::Director::instance().dispatcher().touchEnded(id, px);
}
// Press and release are sent in one call, so the key is never left down.
void backKey() {
    auto& d = engine::Director::instance().dispatcher();
    d.keyPressed(engine::kKeyBack);
    d.keyReleased(engine::kKeyBack);
}

}  // namespace automation
