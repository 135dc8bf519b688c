// The window is taller than a layer squeezed for a phone, which leaves bands
// at its top and bottom. A screen's scene draws the screen's own background
// (its "background" or "popupBackground" image) at full window size behind
// its layer, so the bands continue the screen instead of showing black. The
// backdrop is no node of the scene: the scene's children, the layer's place,
// scale and hit tests stay exactly as they were.
#pragma once

#include <engine/layer.hpp>
#include <engine/sprite.hpp>

#include <memory>

namespace screens {

class BackdropScene : public engine::Scene {
public:
    // Takes the background of the scene's layer; call once the layer is in.
    void takeBackdropFromLayer();
    const engine::Sprite* backdrop() const { return backdrop_.get(); }

    void draw(engine::Renderer& renderer, const engine::Affine& world) override;

private:
    std::unique_ptr<engine::Sprite> backdrop_;
};

}  // namespace screens
