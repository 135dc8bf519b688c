/*
 * Plays a list of levels by sending touches once per frame. beforeTick updates the progress clock,
 * fails the run if nothing has moved for too long, then hands control to look or holding depending
 * on phase_. look recognises the screen by its class name and taps, or calls surgery, which
 * follows the hint and switches to Holding when a press has picked up a tool. holding drags that
 * tool along a path made by searchPath until a step is done or the path ends, then returns to
 * Look. waitFrames_ is shared by these methods and pauses all of them after a touch.
 */
#include "automation/Bot.hpp"

#include "app/Globals.hpp"
#include "automation/Dump.hpp"
#include "automation/Input.hpp"
#include "screens/LevelRoutes.hpp"
#include "toolkit/GeneratorClass2.hpp"
#include "toolkit/HintSprite.hpp"

#include <engine/director.hpp>
#include <engine/progress_timer.hpp>

#include <cmath>
#include <numbers>

namespace automation {
namespace {

constexpr double kStuckSeconds = 60;
// Touch moves sent in one holding call. The step state is read again after each one, so a drop in
// the middle of a batch is still noticed.
constexpr int kMovesPerFrame = 24;
constexpr float kSearchSpacing = 12;
constexpr float kSearchRadius = 700;
constexpr int kRubMoves = 16;

engine::Director& director() {
    return engine::Director::instance();
}

// A node's visible flag is not enough: one parked at kOffScreen may still have it set, so x must
// also be below half that distance.
bool onScreen(const engine::Node& node) {
    return node.isVisible() && node.position().x < kOffScreen.x / 2;
}

// The centre of a node's box, in device pixels.
engine::Vec2 centreInPixels(const engine::Node& node) {
    // The box is in the parent's space, so its centre is converted through the parent and not
    // through the node itself.
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 centre{box.midX(), box.midY()};
    return node.parent() ? nodeToPixels(*node.parent(), centre) : centre;
}

// The edges count as inside. Without a view nothing does, which leaves searchPath empty and makes
// holding let go on its first call.
bool insideScreen(engine::Vec2 px) {
    const engine::View* view = director().view();
    if (view == nullptr) {
        return false;
    }
    const engine::Size s = view->frameSize();
    return px.x >= 0 && px.y >= 0 && px.x <= s.width && px.y <= s.height;
}

}  // namespace

Bot::Bot(std::vector<int> levels, std::function<void()> foreground)
    : levels_(std::move(levels)), foreground_(std::move(foreground)) {
    if (levels_.empty()) {
        for (int level = 1; level <= 6; ++level) {
            if (levelExists(level)) {
                levels_.push_back(level);
            }
        }
    }
}

bool Bot::beforeTick() {
    if (done_ || !failure_.empty()) {
        return false;
    }
    // While the director is not animating, the frame ends before noteProgress and checkStuck, so
    // no failure can be raised here.
    if (!director().isAnimating()) {
        if (foreground_) {
            foreground_();
        }
        return true;
    }
    // Progress is noted before the stuck test, so a change first seen in this frame resets the
    // clock in time. Both come before the waits and transitions below, which therefore count
    // towards the limit.
    noteProgress();
    checkStuck();
    if (!failure_.empty()) {
        return false;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    if (director().isInTransition()) {
        return true;
    }
    engine::Layer* layer = runningLayer();
    if (layer == nullptr) {
        return true;
    }
    if (phase_ == Phase::Holding) {
        holding(*layer, stepState(*layer));
    } else {
        look();
    }
    return !done_ && failure_.empty();
}

float Bot::progressValue() const {
    const engine::Layer* layer = runningLayer();
    const auto* bar =
        layer ? dynamic_cast<const engine::ProgressTimer*>(layer->findByName("progressBar"))
              : nullptr;
    return bar ? bar->percentage() : 0;
}

// Anything a player would call progress: another screen, stage or step, a
// rising progress bar, a moving stitch counter.
void Bot::noteProgress() {
    const engine::Layer* layer = runningLayer();
    std::string key =
        layerClass(layer) + "/" + std::to_string(LEVELNO) + "/" + std::to_string(RSCENENO);
    if (layer != nullptr) {
        const StepState s = stepState(*layer);
        // The bar is cut to a whole number: going from 41.2 to 41.9 leaves the key unchanged,
        // while 42.0 changes it and restarts the clock.
        key += "/" + std::to_string(s.doneCount()) + "/" + std::to_string(s.stitchIndex) + "/" +
               std::to_string(static_cast<int>(progressValue()));
    }
    if (key != progressKey_) {
        progressKey_ = key;
        lastProgressTime_ = director().time();
    }
}

void Bot::checkStuck() {
    if (director().time() - lastProgressTime_ < kStuckSeconds) {
        return;
    }
    const engine::Layer* layer = runningLayer();
    std::string where = "on " + layerClass(layer);
    if (layer != nullptr && stepState(*layer).surgery) {
        where = "in level " + std::to_string(LEVELNO) + " stage " + std::to_string(RSCENENO) +
                ", first open step " + std::to_string(stepState(*layer).firstUnfinishedStep());
    }
    // The hint is gone while a tool is in hand: name the last one shown.
    const nlohmann::json hint = layer ? dumpHint(layer) : nlohmann::json();
    failure_ = "bot stuck " + where + " for " + std::to_string(static_cast<int>(kStuckSeconds)) +
               " s of game time, hint " + (hint.is_null() ? lastHint_ : hint).dump();
}

void Bot::press(engine::Vec2 layerPoint) {
    ++touches_;
    touchDown(layerToPixels(layerPoint));
}

void Bot::tapLayerPoint(engine::Vec2 p) {
    press(p);
    touchUp(layerToPixels(p));
}

void Bot::tapNode(const char* name) {
    engine::Layer* layer = runningLayer();
    engine::Node* node = layer ? layer->findByName(name) : nullptr;
    if (node == nullptr) {
        return;
    }
    // The point is worked out once, before the press, so press and release land on the same pixel
    // even if the press moves the node.
    const engine::Vec2 px = centreInPixels(*node);
    ++touches_;
    touchDown(px);
    touchUp(px);
}

void Bot::look() {
    engine::Layer* layer = runningLayer();
    const std::string cls = layerClass(layer);
    // A missing node gives -1, which equals none of the opacities tested below, so it is handled
    // as not ready.
    auto opacityOf = [&](const char* name) {
        const engine::Node* n = layer->findByName(name);
        return n ? n->opacity() : -1;
    };
    if (cls == "MainScreen") {
        if (opacityOf("playButton") == 254) {
            tapNode("playButton");
            waitFrames_ = 30;
        }
    } else if (cls == "LevelScreen") {
        // Listed levels that do not exist are skipped. With {2, 9, 3} and no level 9, the index
        // moves from 9 straight to 3.
        while (nextLevel_ < levels_.size() && !levelExists(levels_[nextLevel_])) {
            ++nextLevel_;
        }
        if (nextLevel_ >= levels_.size()) {
            done_ = true;
            return;
        }
        // An open popup is answered first and ends this look. A level button is tried only when
        // the same node reads 255.
        if (opacityOf("videoPopup") == 254) {
            tapNode("videoYesButton");
            waitFrames_ = 30;
            return;
        }
        // A layer without this field is taken as locked, so the bot waits instead of tapping too
        // early.
        const bool locked = layerFields(*layer).value("touchLocked", true);
        if (!locked && opacityOf("videoPopup") == 255) {
            // The names count from zero: level 3 is "levelButtons[2]".
            const std::string button =
                "levelButtons[" + std::to_string(levels_[nextLevel_] - 1) + "]";
            tapNode(button.c_str());
            waitFrames_ = 30;
        }
    } else if (cls == "Ad_Popup") {
        tapNode("noButton");
        waitFrames_ = 30;
    } else if (const StepState state = stepState(*layer); state.surgery) {
        surgery(*layer, state);
    }
}

void Bot::surgery(engine::Layer& layer, const StepState& state) {
    if (nextLevel_ >= levels_.size()) {
        // Every level of the list is played: the bot stops where the last
        // Next has led, in the following level, as a player would see it.
        done_ = true;
        return;
    }
    // currentLevel_ is cleared after each Next, so playing the same level twice in a row still
    // starts a new time and touch count.
    if (currentLevel_ != LEVELNO) {
        currentLevel_ = LEVELNO;
        levelStart_ = director().time();
        levelTouchesStart_ = touches_;
    }
    const engine::Node* next = layer.findByName("nextButton");
    if (next != nullptr && onScreen(*next) && next->opacity() == 255) {
        reports_.push_back(
            {LEVELNO, CHAR_NO, director().time() - levelStart_, touches_ - levelTouchesStart_});
        // The list advances only if the level just finished is the one it was waiting for. Another
        // level is reported but leaves nextLevel_ alone.
        if (nextLevel_ < levels_.size() && levels_[nextLevel_] == LEVELNO) {
            ++nextLevel_;
        }
        currentLevel_ = 0;
        tapNode("nextButton");
        waitFrames_ = 60;
        return;
    }
    const HintSprite* hint = FindHint(&layer);
    if (state.toolHeld || hint == nullptr) {
        return;
    }
    lastHint_ = dumpHint(&layer);
    const engine::Node* space = hint->parent();
    // Hint points are in the space of the node the hint is drawn on, which need not be the layer.
    auto toPixels = [&](engine::Vec2 p) {
        return space ? nodeToPixels(*space, p) : layerToPixels(p);
    };
    // Every kind but the two moves is a tap at one point. A DoubleMove is played like a Move, from
    // its start to its end, without visiting via.
    if (hint->kind != HintSprite::Kind::Move && hint->kind != HintSprite::Kind::DoubleMove) {
        ++touches_;
        touchDown(toPixels(hint->at));
        touchUp(toPixels(hint->at));
        waitFrames_ = 20;
        return;
    }
    const engine::Vec2 target = hint->to;
    ++touches_;
    touchDown(toPixels(hint->from));
    const StepState after = stepState(layer);
    // The first open step is by definition not picked, so it only stands in until the loop finds a
    // step that is picked and not done. With step 0 done and step 1 picked, holdStep_ becomes 1;
    // with nothing picked, the test below lets go.
    holdStep_ = after.firstOpenStep();
    for (int k = 0; k < 30; ++k) {
        if (after.picked[k] && !after.done[k]) {
            holdStep_ = k;
            break;
        }
    }
    if (holdStep_ < 0 || !after.picked[holdStep_]) {
        // Nothing came up where the hint starts: let go and look again.
        touchUp(toPixels(hint->from));
        waitFrames_ = 30;
        return;
    }
    // The search runs in the layer's space, where the hint's end is.
    const engine::Vec2 layerTarget =
        space && space != &layer ? layer.convertToNodeSpace(space->convertToWorldSpace(target))
                                 : target;
    path_ = searchPath(layerTarget);
    pathIndex_ = 0;
    rubbing_ = 0;
    // Until a spot counts, finger_ is the hint's end. It is also where the touch is released if
    // the path runs out.
    finger_ = layerTarget;
    lastProgress_ = progressValue();
    // The baseline is taken after the press, so a step finished by the press itself does not end
    // the hold.
    holdDone_ = after.doneCount();
    phase_ = Phase::Holding;
    if (toolMoved_) {
        // A move where the finger already is: the tool comes into the hand,
        // and nothing is reached that the press did not reach.
        touchMove(toPixels(hint->from));
        const StepState moved = stepState(layer);
        if (moved.picked[holdStep_] && !moved.done[holdStep_]) {
            toolMoved_(toPixels(hint->from));
        }
    }
}

void Bot::holding(engine::Layer& layer, const StepState& state) {
    if (!state.surgery || holdStep_ < 0 || !state.picked[holdStep_] || state.done[holdStep_]) {
        phase_ = Phase::Look;
        return;
    }
    static constexpr engine::Vec2 kJitter[] = {{4, 0}, {0, 4}, {-4, 0}, {0, -4}};
    for (int i = 0; i < kMovesPerFrame; ++i) {
        engine::Vec2 p;
        if (rubbing_ > 0) {
            // rubbing_ counts down, so 16 picks offset 0, 15 offset 3, 14 offset 2: the finger
            // circles finger_ at 4 units, four rounds for 16 moves.
            p = finger_ + kJitter[rubbing_ % 4];
            --rubbing_;
        } else if (pathIndex_ < path_.size()) {
            p = path_[pathIndex_++];
        } else {
            // Searched everywhere a finger can go: let go, the tool returns.
            touchUp(layerToPixels(finger_));
            phase_ = Phase::Look;
            waitFrames_ = 40;
            return;
        }
        touchMove(layerToPixels(p));
        const StepState now = stepState(layer);
        // A rise in the count also ends the hold when a step other than the held one was finished,
        // and a changed layer ends it when the screen has moved on.
        if (now.done[holdStep_] || now.doneCount() > holdDone_ || runningLayer() != &layer) {
            touchUp(layerToPixels(p));
            phase_ = Phase::Look;
            waitFrames_ = 10;
            return;
        }
        const float progress = progressValue();
        if (progress > lastProgress_) {
            // This spot counts: rub here until it stops counting.
            lastProgress_ = progress;
            if (rubbing_ == 0) {
                finger_ = p;
            }
            // Each gain refills the counter, so rubbing ends after kRubMoves moves without one,
            // and the path then goes on from pathIndex_.
            rubbing_ = kRubMoves;
        }
    }
}

// Where the finger goes looking for the drop: first straight down from the
// hint's end (most tools carry their tip above the finger), then rings
// around it, then every other point of the screen.
std::vector<engine::Vec2> Bot::searchPath(engine::Vec2 target) const {
    std::vector<engine::Vec2> path;
    auto add = [&](engine::Vec2 p) {
        // Points outside the screen are dropped here, so the path holds only places a finger could
        // reach.
        if (insideScreen(layerToPixels(p))) {
            path.push_back(p);
        }
    };
    for (float d = 0; d <= 450; d += kSearchSpacing) {
        add({target.x, target.y - d});
    }
    for (float r = kSearchSpacing; r <= kSearchRadius; r += kSearchSpacing) {
        // The count grows with the radius to keep neighbours at most 12 units apart: r = 12 gives
        // 7 points, r = 24 gives 13.
        const int n = static_cast<int>(std::ceil(2 * std::numbers::pi * r / kSearchSpacing));
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            add({target.x + r * static_cast<float>(std::cos(a)),
                 target.y + r * static_cast<float>(std::sin(a))});
        }
    }
    // This grid does not depend on the target, so it also covers places beyond the widest ring, at
    // 24 units between points.
    for (float y = -200; y <= 1250; y += 2 * kSearchSpacing) {
        for (float x = -50; x <= 820; x += 2 * kSearchSpacing) {
            add({x, y});
        }
    }
    return path;
}

}  // namespace automation
