/*
 * Makes the rub step that heals closed cuts. While a cut is rubbed, its opacity is copied onto its
 * stitches; once healed it is hidden and counted, and the last one sends the laser home. The
 * callbacks share one const copy of the settings, which lives as long as any of them.
 */
#include "surgery/kit/Laser.hpp"

#include "toolkit/GeneratorClass2.hpp"

#include <memory>

namespace kit {

using namespace engine;
using step::Kind;

namespace {

// Gives null for a node that is not listed. The callers use the result unchecked, so they may pass
// only nodes from laser.cuts, the same list the step's target is made from.
const LaserCut* cutOf(const Laser& laser, const Node* cut) {
    for (const LaserCut& c : laser.cuts) {
        if (c.cut == cut) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

Step laserStep(Kit k, Laser laser) {
    auto l = std::make_shared<const Laser>(std::move(laser));
    auto allHealed = [k, l](int number) {
        k.layer.done[number] = true;
        if (l->healed) {
            l->healed();
        }
        k.layer.stopRubSound();
        l->tool->run(seq(moveTo(0.5, k.layer.toolHome), call([k, l] {
                             l->icon->setVisible(true);
                             Gen.ObjExitEffect(l->icon, 4, 0.5f, 0.5f, true);
                             k.layer.progressOut(0.5f, 0);
                             SurgeryLayer::park(l->tool);
                             if (l->thenHome) {
                                 l->thenHome();
                             }
                         })));
    };
    auto follow = [l](Node* cut) {
        for (Sprite* s : cutOf(*l, cut)->stitches) {
            s->setOpacity(cut->opacity());
        }
    };
    auto healedOne = [k, l, allHealed](Node* cut) {
        for (Sprite* s : cutOf(*l, cut)->stitches) {
            s->setVisible(false);
        }
        cut->setVisible(false);
        const int number = k.layer.currentStep().number;
        // A single cut needs no count, so stitchIndex is left alone here.
        if (l->cuts.size() == 1) {
            allHealed(number);
            return;
        }
        cut->setOpacity(0);
        // stitchIndex came back to 1 after the stitches; now it counts healed cuts.
        if (++k.layer.stitchIndex == static_cast<int>(l->cuts.size()) + 1) {
            // With two cuts the first healed makes the index 2, the second makes it 3, which is 2
            // + 1.
            allHealed(number);
        }
    };
    std::vector<Node*> cuts;
    for (const LaserCut& c : l->cuts) {
        cuts.push_back(c.cut);
    }
    // Points at the first cut in the list that is still visible; healed ones are hidden and so
    // passed over.
    auto hint = [k, cuts] {
        for (Node* cut : cuts) {
            if (cut->isVisible()) {
                Gen.SetMoveInstruction(&k.layer, kTrayPoint, cut->position(), 0.0f);
                return;
            }
        }
    };
    return {.kind = Kind::Rub,
            .tool = l->icon,
            .held = l->tool,
            .heldAt = l->heldAt,
            .probeAt = l->probe,
            .target = step::Target(cuts),
            .rub = l->rub,
            .hintBy = hint,
            .onRub = follow,
            .rubbedAway = healedOne};
}

}  // namespace kit
