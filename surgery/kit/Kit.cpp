/*
 * Makes a surgery's sprites in list order, and runs the endless blink of the lid against the
 * lashes.
 */
#include "surgery/kit/Kit.hpp"

#include <engine/action.hpp>

namespace kit {

using namespace engine;

void buildParts(SurgeryLayer& layer, std::initializer_list<Part> parts) {
    for (const Part& part : parts) {
        *part.field = layer.sprite(part.name, part.image, part.at.value_or(layer.centre()));
    }
}

void blink(Sprite* lid, Sprite* lashes) {
    // Both loops last 1 s and switch at 0.75 s, so they must keep equal times.
    lid->run(repeat(seq(hide(), delay(0.75), show(), delay(0.25)), SurgeryLayer::kEndless));
    if (lashes != nullptr) {
        lashes->run(repeat(seq(show(), delay(0.75), hide(), delay(0.25)), SurgeryLayer::kEndless));
    }
}

}  // namespace kit
