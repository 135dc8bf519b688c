// Runs a stage's step table: the input gate, pick-up, drag test, rubbing,
// sweeping, the return of a released tool and the hint for the next step.
// toolHeld alone keeps steps from overlapping: it is set from the layer's
// build, at every pick-up and accepted tap, and cleared only by SetAllTouch.
#include "surgery/SurgeryLayer.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>
#include <engine/input.hpp>

using namespace engine;
using step::Kind;
using step::Step;
using step::Target;

// Fills in negative row numbers by counting on from the row before: -1, 5, -1 becomes 0, 5, 6.
// These numbers index picked and done, so two rows sharing one would share their progress. The
// lookups below and current_ hand out pointers into steps_, and replacing the table ends their
// validity.
void SurgeryLayer::setSteps(std::vector<Step> steps) {
    int next = 0;
    for (Step& row : steps) {
        if (row.number < 0) {
            row.number = next;
        }
        next = row.number + 1;
    }
    steps_ = std::move(steps);
}

// Finds the row that input may start: the first in table order neither picked nor done. A row in
// hand is skipped, so without the toolHeld test in touchBegan a second finger could start the row
// after it.
const Step* SurgeryLayer::openStep() const {
    for (const Step& row : steps_) {
        if (!picked[row.number] && !done[row.number]) {
            return &row;
        }
    }
    return nullptr;
}

// Unlike openStep this ignores picked, since it chooses the row to hint at, not the one to start.
const Step* SurgeryLayer::nextStep() const {
    for (const Step& row : steps_) {
        if (!done[row.number]) {
            return &row;
        }
    }
    return nullptr;
}

// Gives null as soon as the step is done. That is how a finished drag stops following the finger
// and why moveback leaves the tool to the sequence started by onHit.
const Step* SurgeryLayer::heldStep() const {
    for (const Step& row : steps_) {
        if (picked[row.number] && !done[row.number]) {
            return &row;
        }
    }
    return nullptr;
}

// A row with a separate held node leaves its icon in place and drags the held one; otherwise the
// tool itself moves.
Node* SurgeryLayer::movedNode(const Step& row) const {
    return row.held ? row.held : row.tool;
}

bool SurgeryLayer::contains(const Target& target, Vec2 p) const {
    for (const Rect& box : target.boxesIn(this)) {
        if (box.containsPoint(p)) {
            return true;
        }
    }
    return false;
}

// Any overlap of the two boxes is enough here, while a tap in contains needs the point itself
// inside a box.
bool SurgeryLayer::probeMeets(const Step& row) const {
    const Rect probe = Target::boxIn(tipProbe, this);
    for (const Rect& box : row.target.boxesIn(this)) {
        if (probe.intersectsRect(box)) {
            return true;
        }
    }
    return false;
}

// --- touches --------------------------------------------------------------------

bool SurgeryLayer::follows(const Touch& touch) const {
    return followedTouch_ == touch.id;
}

bool SurgeryLayer::touchBegan(const Touch& touch) {
    // Another finger already down is the one followed; this one is claimed
    // (so nothing under the surgery hears it) and ignored to its end.
    if (followedTouch_ && *followedTouch_ != touch.id &&
        Director::instance().dispatcher().holdsTouch(this, *followedTouch_)) {
        return true;
    }
    // Also reached when an earlier touch is still recorded but the dispatcher no longer holds it,
    // so a touch whose end never arrived cannot block input for good.
    followedTouch_ = touch.id;
    // The layer is scaled and moved under the banner: test in its own space.
    const Vec2 p = convertToNodeSpace(touch.location);
    // The HUD is asked first, so its buttons still answer while toolHeld keeps the steps closed.
    if (pressHudButton(p) || toolHeld) {
        return true;
    }
    if (const Step* row = openStep()) {
        stepInput(*row, p);
    }
    return true;
}

void SurgeryLayer::stepInput(const Step& row, Vec2 p) {
    switch (row.kind) {
        case Kind::ToolDrag:
        case Kind::ObjectDrag:
        case Kind::Rub:
        case Kind::Sweep:
            if (row.tool != nullptr && Target::boxIn(row.tool, this).containsPoint(p)) {
                pickUp(row, p);
            }
            break;
        case Kind::Tap:
        case Kind::RepeatedTap:
            if (contains(row.target, p)) {
                acceptTap(row);
            }
            break;
        // A scripted row takes no input, yet openStep keeps returning it until code sets its done
        // flag, which holds back the rows after it.
        case Kind::Scripted:
            break;
    }
}

void SurgeryLayer::clearHint(const Step& row) {
    Gen.ClearInstruction(row.hintOn != nullptr ? row.hintOn : this);
}

// Order matters: toolHome is read before anything moves, because moveback and the kit's sequences
// send the tool back to that point.
void SurgeryLayer::pickUp(const Step& row, Vec2 p) {
    clearHint(row);
    toolHeld = true;
    picked[row.number] = true;
    play("Tap Button.mp3");
    // Where the tool stands as drawn in the layer (a towel inside its bowl).
    toolHome = step::Spot(row.tool).where(this);
    // hideOnPick hides only a part of the icon, such as the cotton ball, and leaves the rest
    // standing. Without it the whole icon gives way to the held node.
    if (row.hideOnPick != nullptr) {
        row.hideOnPick->setVisible(false);
    } else if (row.held != nullptr) {
        row.tool->setVisible(false);
    }
    if (row.held != nullptr) {
        Vec2 at = p;
        if (row.heldMaxY && at.y > *row.heldMaxY) {
            at.y = *row.heldMaxY;
        }
        row.held->setPosition(at);
    }
}

void SurgeryLayer::acceptTap(const Step& row) {
    clearHint(row);
    // Closes input for taps too. The row's onHit must therefore see to it that SetAllTouch runs
    // later, or no further step can start.
    toolHeld = true;
    if (row.kind == Kind::Tap) {
        // A plain tap is done when accepted; a repeated tap's code decides.
        done[row.number] = true;
        play(row.sound.empty() ? "Tap Button.mp3" : row.sound);
    } else if (!row.sound.empty()) {
        play(row.sound);
    }
    // Set before onHit, so that the row's code can ask the layer which step it is running for.
    current_ = &row;
    if (row.onHit) {
        row.onHit(*this);
    }
}

void SurgeryLayer::touchMoved(const Touch& touch) {
    if (!follows(touch)) {
        return;
    }
    const Step* row = heldStep();
    if (row == nullptr) {
        return;
    }
    const Vec2 p = convertToNodeSpace(touch.location);
    Vec2 at = p + row->heldAt;
    // Only the drawn node is limited; the probe below follows the unlimited finger. With heldMaxY
    // 200, no heldAt and a finger at y 300, the node stays at 200 while a probeAt of 350 puts the
    // probe at 650.
    if (row->heldMaxY && at.y > *row->heldMaxY) {
        at.y = *row->heldMaxY;
    }
    movedNode(*row)->setPosition(at);
    tipProbe->setPosition(p + row->probeAt);
    switch (row->kind) {
        case Kind::Rub:
            rubMove(*row);
            break;
        case Kind::Sweep:
            sweepMove(*row);
            break;
        default:
            if (probeMeets(*row)) {
                // Marked done before onHit runs, so heldStep finds nothing on the next move and
                // the hit counts once.
                done[row->number] = true;
                current_ = row;
                if (row->onHit) {
                    row->onHit(*this);
                }
            }
            break;
    }
}

void SurgeryLayer::rubMove(const Step& row) {
    const Rect probe = Target::boxIn(tipProbe, this);
    for (Node* target : row.target.nodes()) {
        // Tested for each target, because onRub or rubbed may finish the step in the middle of
        // this pass.
        if (done[row.number]) {
            break;
        }
        if (!target->isVisible() || !probe.intersectsRect(Target::boxIn(target, this))) {
            continue;
        }
        if (rubSoundOn == 0) {
            startRubSound(row.rub.sound);
        }
        // Growth stops at the first value above 1: from 0.98 with growBy 0.05 the target ends at
        // 1.03.
        if (row.rub.growBy > 0 && target->scaleX() <= 1.0f) {
            target->setScale(target->scaleX() + row.rub.growBy);
        }
        target->setOpacity(target->opacity() + row.rub.opacityStep);
        for (const step::AlsoFade& also : row.rub.alsoFade) {
            also.node->setOpacity(also.node->opacity() + also.by);
        }
        // Added once per target met, so a move across two targets advances the bar by two steps.
        progressBar->setPercentage(progressBar->percentage() + row.rub.progressStep);
        current_ = &row;
        if (row.onRub) {
            row.onRub(*this, target);
        }
        // Tested last, against the opacity just set. A rub without an until condition never ends
        // here and needs its own code to set done.
        if (row.rub.until && row.rub.until->met(target->opacity())) {
            rubbed(row, target);
        }
    }
}

// With rubbedAway the row's code decides when the step is done, as it must when several targets
// have to go. Without it the first finished target ends the step.
void SurgeryLayer::rubbed(const Step& row, Node* target) {
    if (row.rubbedAway) {
        row.rubbedAway(*this, target);
        return;
    }
    done[row.number] = true;
    if (row.onHit) {
        row.onHit(*this);
    }
}

void SurgeryLayer::sweepMove(const Step& row) {
    const Rect probe = Target::boxIn(tipProbe, this);
    for (Node* object : row.row) {
        if (done[row.number]) {
            break;
        }
        // 254 marks an object already taken; it shrinks away but stays.
        Vec2 at = object->position();
        // Objects may hang under other nodes, so their positions are brought into the layer's
        // space, where the probe's box is measured.
        if (object->parent() != nullptr && object->parent() != this) {
            at = convertToNodeSpace(object->parent()->convertToWorldSpace(at));
        }
        // Only a fully opaque object can be taken. The 254 set below looks the same but fails this
        // test, so later moves over the object do not count it again.
        if (object->opacity() != 255 || !probe.containsPoint(at)) {
            continue;
        }
        if (!row.sound.empty()) {
            play(row.sound);
        }
        object->setOpacity(254);
        ++stitchIndex;
        object->run(easeBackIn(scaleTo(0.35, 0.0f)));
        current_ = &row;
        // The sweep never sets done itself; onTake has to do so, for instance once stitchIndex
        // reaches the number of objects.
        if (row.onTake) {
            row.onTake(*this, object);
        }
    }
}

void SurgeryLayer::touchEnded(const Touch& touch) {
    if (!follows(touch)) {
        return;
    }
    followedTouch_.reset();
    // toolHeld is also true after a tap or a finished drag; moveback then finds no held step and
    // does nothing.
    if (toolHeld) {
        moveback();
    }
}

// --- return and hint ----------------------------------------------------------------------

void SurgeryLayer::moveback() {
    const Step* row = heldStep();
    if (row == nullptr) {
        return;
    }
    // Opens the step for another try, though toolHeld still blocks input until SetAllTouch, due
    // after the same 0.5 s that the way home takes.
    picked[row->number] = false;
    scheduleSetAllTouch(0.5f);
    if (row->kind == Kind::Rub && rubSoundOn != 0) {
        stopRubSound();
    }
    step::Return how = row->ret;
    if (how == step::Return::Default) {
        how = row->held ? step::Return::Standard : step::Return::MoveOnly;
    }
    // Standard needs a held node: it flies to toolHome and leaves the screen, and the icon or its
    // hidden part reappears at that moment. MoveOnly slides the dragged node back and hides
    // nothing.
    if (how == step::Return::Standard) {
        row->held->run(seq(moveTo(0.5, toolHome), place(kOffScreen)));
        Node* shown = row->hideOnPick ? row->hideOnPick : row->tool;
        shown->run(seq(delay(0.5), show()));
    } else if (how == step::Return::MoveOnly) {
        movedNode(*row)->run(moveTo(0.5, row->returnTo.value_or(toolHome)));
    }
    // Runs in addition to the return chosen above, so a row can add to the movement or, with
    // neither of the two, supply all of it.
    if (row->returnBy) {
        current_ = row;
        row->returnBy(*this);
    }
}

void SurgeryLayer::SetAllTouch() {
    // With every step done there is no hint to show, but input is still released.
    if (const Step* row = nextStep()) {
        showHint(*row);
    }
    toolHeld = false;
}

void SurgeryLayer::showHint(const Step& row) {
    current_ = &row;
    if (row.hintBy) {
        row.hintBy(*this);
        return;
    }
    // Points are read in the layer's space, then drawn in the space of the
    // node that carries the hint.
    Node* on = row.hintOn != nullptr ? row.hintOn : this;
    auto drawnAt = [this, on](const step::Spot& spot) {
        const Vec2 p = spot.where(this);
        return on == this ? p : on->convertToNodeSpace(convertToWorldSpace(p));
    };
    // A row whose hint is neither a move nor a tap shows nothing.
    if (const auto* move = std::get_if<step::Move>(&row.hint)) {
        Gen.SetMoveInstruction(on, drawnAt(move->from), drawnAt(move->to), 0.0f);
    } else if (const auto* tap = std::get_if<step::Tap>(&row.hint)) {
        Gen.SetScaleInstruction(on, drawnAt(tap->at), 0.0f);
    }
}
