/*
 * Builds a clock hidden at scale 0 and plays its healing scene as three parallel actions, on the
 * dimmer, the clock and its hand, which are kept in step only by their durations.
 */
#include "surgery/kit/HealingClock.hpp"

#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>

namespace kit {

using namespace engine;

void buildClock(Kit k) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.clock = l.sprite("clock", "ZEL_110620_S4Clock.png", l.centre(), 5);
    n.clock->setScale(0);
    n.clockHand =
        l.sprite(n.clock, "clockHand", "ZEL_110620_S4ClockIn2.png", Gen.GetCenter(n.clock), 5);
    // The hand turns about its own hub, near its lower end.
    n.clockHand->setAnchorPoint({0.5f, 0.15f});
    n.clockCap =
        l.sprite(n.clock, "clockCap", "ZEL_110620_S4ClockIn1.png", Gen.GetCenter(n.clock), 5);
}

void runHealingClock(Kit k) {
    SharedNodes& n = k.n;
    n.dimmer->run(seq(fadeIn(0.5), delay(5), fadeOut(0.5)));
    k.layer.play("ZoomIn2.mp3");
    n.clock->run(seq(easeBackOut(scaleTo(0.25, 1.0f)), delay(5.5),
                     call([k] { k.layer.play("ZoomOut1.mp3"); }), easeBackIn(scaleTo(0.25, 0.0f))));
    // The hand starts after 0.5 s, once the clock has grown in 0.25 s, and stops at 5.5 s, before
    // the clock shrinks at 5.75 s. The full 360 degrees bring it back to its first angle, ready
    // for another run.
    n.clockHand->run(seq(
        delay(0.5), call([k] {
            k.layer.rubSoundId = Director::instance().audio().playEffect("ClockTickTock.mp3", true);
        }),
        rotateBy(5, 360),
        call([k] { Director::instance().audio().stopEffect(k.layer.rubSoundId); })));
}

}  // namespace kit
