#include "toolkit/HintSprite.hpp"

std::unique_ptr<HintSprite> HintSprite::create(std::string file) {
    auto hint = std::make_unique<HintSprite>();
    hint->setTexture(std::move(file));
    return hint;
}
