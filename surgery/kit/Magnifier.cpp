/*
 * Makes the two drag steps that end a stage. On a hit the tool glides to its resting point in 0.5
 * s, and the last call of that same sequence changes the stage. Each callback holds its own copy
 * of the settings.
 */
#include "surgery/kit/Magnifier.hpp"

namespace kit {

using namespace engine;

Step magnifierStep(Kit k, const Magnifier& m) {
    auto in = [k, m] {
        // The cheer comes at the hit here, while the X-ray cheers only once it has arrived.
        k.layer.success(m.burst.where(&k.layer));
        k.n.glassTool->run(seq(moveTo(0.5, m.rest), call([k] { k.layer.nextStage(); })));
    };
    return {.tool = k.n.glassIcon,
            .held = k.n.glassTool,
            .heldAt = m.heldAt,
            .probeAt = m.probe,
            .target = m.target,
            .hint = step::Move{kTrayPoint, m.hintTo},
            .onHit = in};
}

Step xrayStep(Kit k, const XRay& x) {
    auto in = [k, x] {
        k.n.xrayTool->run(seq(moveTo(0.5, x.rest), call([k, x] {
                                  k.layer.success(x.burst);
                                  k.n.xrayPicture->setTexture(x.picture);
                              }),
                              delay(1), call([k] { k.layer.nextStage(); })));
    };
    return {.tool = k.n.xrayIcon,
            .held = k.n.xrayTool,
            .heldAt = x.heldAt,
            .probeAt = x.probe,
            .target = x.target,
            .hint = step::Move{kTrayPoint, x.hintTo},
            .onHit = in};
}

}  // namespace kit
