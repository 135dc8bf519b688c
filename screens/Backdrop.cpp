/*
 * Copies the background image of a scene's layer into a separate sprite and draws it stretched
 * over the window. takeBackdropFromLayer fills backdrop_ and draw paints it; until a background is
 * found, backdrop_ stays null and draw paints nothing.
 */
#include "screens/Backdrop.hpp"

#include <engine/director.hpp>

namespace screens {

void BackdropScene::takeBackdropFromLayer() {
    for (engine::Node* child : children()) {
        auto* layer = dynamic_cast<engine::Layer*>(child);
        if (layer == nullptr) {
            continue;
        }
        const auto* source = dynamic_cast<const engine::Sprite*>(layer->childByName("background"));
        if (source == nullptr) {
            source = dynamic_cast<const engine::Sprite*>(layer->childByName("popupBackground"));
        }
        // The first layer found decides: without a usable image the search ends and there is no
        // backdrop.
        if (source == nullptr || source->imageFile().empty()) {
            return;
        }
        backdrop_ = engine::Sprite::create(source->imageFile());
        const engine::Size visible = engine::Director::instance().visibleSize();
        const engine::Size image = backdrop_->contentSize();
        backdrop_->setPosition(visible.width / 2, visible.height / 2);
        // Width and height stretch independently: a 768 x 1024 image in a 768 x 1280 window gets 1
        // and 1.25. The test avoids dividing by zero.
        if (image.width > 0 && image.height > 0) {
            backdrop_->setScaleX(visible.width / image.width);
            backdrop_->setScaleY(visible.height / image.height);
        }
        return;
    }
}

void BackdropScene::draw(engine::Renderer& renderer, const engine::Affine& world) {
    if (backdrop_ != nullptr) {
        backdrop_->visit(renderer, world);
    }
}

}  // namespace screens
