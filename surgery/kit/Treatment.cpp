/*
 * Builds the icons and tools of wound care and returns the step rows for spreading ointment,
 * rubbing something away and cutting along a line. The rows share one course: the icon is swapped
 * for its tool, the hit starts a sequence that works and takes the tool to toolHome and off the
 * screen, and then the step cheers and hands over to the next icon. Ointment brings in the
 * progress bar and a rub takes it out again, so the two are meant to follow each other. Each
 * lambda copies its description, because it runs long after the caller's own is gone.
 */
#include "surgery/kit/Treatment.hpp"

#include "toolkit/GeneratorClass2.hpp"

namespace kit {

using namespace engine;
using step::Kind;

void buildWoundCareIcons(Kit k) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.ointmentIcon = l.sprite("ointmentIcon", "ZEL_110620_S2OintmentP.png", kOffScreen, 1);
    n.cottonIcon = l.sprite("cottonIcon", "ZEL_110620_S2CottonBckP.png", kOffScreen, 1);
    // A child of the bowl icon, so it can be hidden alone while the bowl stays in the tray.
    n.cottonBall = l.sprite(n.cottonIcon, "cottonBall", "ZEL_110620_S2CottonP.png",
                            Gen.GetCenter(n.cottonIcon));
    n.markerIcon = l.sprite("markerIcon", "ZEL_110620_S2MarkerP.png", kOffScreen, 1);
    n.knifeIcon = l.sprite("knifeIcon", "ZEL_110620_S1ZKnifeP.png", kOffScreen, 1);
}

void buildWoundCareTools(Kit k, const WoundCareTools& tools) {
    SurgeryLayer& l = k.layer;
    SharedNodes& n = k.n;
    n.ointmentTool = l.sprite("ointmentTool", tools.ointment, kOffScreen, 5);
    n.ointmentTool->setRotation(-45);
    // The tube pressed, shown behind it while it squeezes.
    n.ointmentSqueeze = l.sprite(n.ointmentTool, "ointmentSqueeze", tools.squeeze,
                                 Gen.GetCenter(n.ointmentTool), -1);
    n.ointmentSqueeze->setVisible(false);
    n.cottonTool = l.sprite("cottonTool", tools.cotton, kOffScreen, 5);
    n.markerTool = l.sprite("markerTool", tools.marker, kOffScreen, 5);
    n.markerTool->setRotation(45);
    n.knifeTool = l.sprite("knifeTool", tools.knife, kOffScreen, 5);
    n.knifeTool->setRotation(45);
}

Step ointmentStep(Kit k, const Ointment& o) {
    auto in = [k, o] {
        // The call returns at once, so the delay of 1 s after it is what holds the tube in place
        // while the squeeze shows and the cream grows to a quarter of its size. With 0.5 s there
        // and 0.5 s back, the cheer comes after 2 s.
        o.tool->run(seq(moveTo(0.5, o.squeezeAt), call([k, o] {
                            k.layer.play("Common_TubeSfx.mp3");
                            o.squeeze->run(seq(show(), delay(1), hide()));
                            o.cream->setVisible(true);
                            o.cream->run(scaleTo(1, 0.25f));
                        }),
                        delay(1), moveTo(0.5, k.layer.toolHome), place(kOffScreen), call([k, o] {
                            k.layer.success(o.cream->position());
                            k.layer.handOver(o.icon, 0.5f, o.next, 1, 1.5f);
                            k.layer.progressIn(1, o.barFromZero);
                        })));
    };
    return {.tool = o.icon,
            .held = o.tool,
            .probeAt = o.probe,
            .target = o.cream,
            .hint = step::Move{kTrayPoint, o.cream},
            .onHit = in};
}

Step rubAwayStep(Kit k, const RubAway& r) {
    auto gone = [k, r] {
        // Has to be stopped here: moveback stops the sound only for a rub let go unfinished, and
        // this one is already done.
        k.layer.stopRubSound();
        r.target->setVisible(false);
        r.tool->run(seq(moveTo(0.5, k.layer.toolHome), place(kOffScreen), call([k, r] {
                            k.layer.success(r.target->position());
                            k.layer.handOver(r.icon, 0.5f, r.next, 1, 1.5f);
                            // pickUp hid this part, and moveback brings it back only for an
                            // unfinished step, so a finished one must show it itself.
                            if (r.shownIcon != nullptr) {
                                r.shownIcon->setVisible(true);
                            }
                            k.layer.progressOut(0);
                        })));
    };
    return {.kind = Kind::Rub,
            .tool = r.icon,
            .held = r.tool,
            .hideOnPick = r.shownIcon,
            .heldAt = r.heldAt,
            .probeAt = r.probe,
            .target = r.target,
            .rub = r.rub,
            .hint = step::Move{kTrayPoint, r.target},
            .onHit = gone};
}

Step cottonRubStep(Kit k, engine::Node* target, engine::Node* next, engine::Node* soothed) {
    // A copy, because the extra fade is added to this step alone and kCottonRub is shared.
    step::Rub rub = kCottonRub;
    if (soothed != nullptr) {
        // Fades by the same step as the target, so both change together with each counted move.
        rub.alsoFade.push_back({soothed, kCottonRub.opacityStep});
    }
    return rubAwayStep(k, {.icon = k.n.cottonIcon,
                           .shownIcon = k.n.cottonBall,
                           .tool = k.n.cottonTool,
                           .target = target,
                           .rub = rub,
                           .next = next});
}

// Sends a tool to the path's start, along its legs, home and off the screen as one sequence.
// Either callback may be empty and is then left out; onHome runs when the tool is already off the
// screen. toolHome is read at the call, so call this only after the pick-up.
void trace(Kit k, Node* tool, const Path& path, std::function<void()> onArrive,
           std::function<void()> onHome) {
    std::vector<FinitePtr> steps;
    steps.push_back(moveTo(path.toStart, path.start));
    if (onArrive) {
        steps.push_back(call(std::move(onArrive)));
    }
    for (const Leg& leg : path.legs) {
        steps.push_back(moveTo(leg.seconds, leg.to));
    }
    if (path.wait > 0) {
        steps.push_back(delay(path.wait));
    }
    steps.push_back(moveTo(0.5, k.layer.toolHome));
    steps.push_back(place(kOffScreen));
    if (onHome) {
        steps.push_back(call(std::move(onHome)));
    }
    tool->run(sequence(std::move(steps)));
}

Step lineCutStep(Kit k, const LineCut& c) {
    auto in = [k, c] {
        k.layer.play("Common_WritingSnd.mp3");
        // The line draws itself beside the tool's move and is not driven by it. The 0.5 s wait
        // stands for the way to the start and the 1 s for the single leg, so a change to the
        // timing of the path needs the same change here.
        c.line->run(seq(delay(0.5), progressTo(1, 100)));
        if (c.alsoWhenHit) {
            c.alsoWhenHit();
        }
        trace(k, c.tool, {.start = c.via, .legs = {{c.to, 1}}}, nullptr, [k, c] {
            k.layer.success(c.line->position());
            k.layer.handOver(c.icon, 0.5f, c.next, 1, 1.5f);
        });
    };
    return {.tool = c.icon,
            .held = c.tool,
            .probeAt = c.probe,
            .target = c.target,
            .hint = step::Move{kTrayPoint, c.hintTo},
            .onHit = in};
}

}  // namespace kit
