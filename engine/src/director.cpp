// The director: the scene stack, the fade transition and the frame tick.
#include "action_ticker.hpp"

#include <engine/director.hpp>
#include <engine/label.hpp>
#include <engine/layer.hpp>
#include <engine/log.hpp>
#include <engine/node.hpp>
#include <engine/progress_timer.hpp>
#include <engine/renderer.hpp>
#include <engine/sprite.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace {
// Elapsed time is a sum of tick lengths: a 1 s fade ticked at 1/60 s must end
// on the 60th tick even when the sum falls a hair short of 1.
constexpr double kTimeSlack = 1e-9;

// The engine's node classes that have no per-frame update of their own are
// known by their exact type and skipped; any other class is updated.
template <class T>
constexpr bool kNoUpdateOfItsOwn = std::is_same_v<decltype(&T::update), void (Node::*)(float)>;
// The type of &T::update names Node only while T inherits the method. Once T declares its own, the
// type becomes void (T::*)(float) and the build stops here, before its updates could be skipped
// unnoticed.
static_assert(kNoUpdateOfItsOwn<Sprite> && kNoUpdateOfItsOwn<Layer> && kNoUpdateOfItsOwn<Scene> &&
                  kNoUpdateOfItsOwn<Label> && kNoUpdateOfItsOwn<ProgressTimer>,
              "a class with an update of its own must leave the list in updatesEachFrame");

// typeid gives the dynamic type, so a class derived from Sprite or Layer differs from all of these
// and is updated even if it adds no update of its own.
bool updatesEachFrame(const Node& node) {
    const std::type_info& type = typeid(node);
    return type != typeid(Node) && type != typeid(Sprite) && type != typeid(Layer) &&
           type != typeid(Scene) && type != typeid(Label) && type != typeid(ProgressTimer);
}
}  // namespace

// Exists only while a fade runs. The incoming scene is already on top of stack_; this holds the
// one it replaced, which keeps running until finishTransition.
struct Director::Transition {
    std::unique_ptr<Scene> outgoing;
    Fade fade;
    double elapsed = 0;
    // A transition started inside a tick starts counting on the next one,
    // like an action started from a callback.
    bool waitsOneTick = false;
};

// Built on the first call. Nothing the constructor runs may call instance(), because entering the
// initialisation of a local static again is undefined.
Director& Director::instance() {
    static Director director;
    return director;
}

Director::Director() {
    reset();
}

Director::~Director() {
    dropScenes();
}

// Moves every scene out of the members before any of them exits, so code run by exitTree finds an
// empty stack and no transition. All exits come before the first scene is destroyed.
void Director::dropScenes() {
    std::vector<std::unique_ptr<Node>> doomed;
    if (transition_ && transition_->outgoing) {
        doomed.push_back(std::move(transition_->outgoing));
    }
    transition_.reset();
    while (!stack_.empty()) {
        doomed.push_back(std::move(stack_.back()));
        stack_.pop_back();
    }
    for (auto& scene : doomed) {
        if (scene->isRunning()) {
            scene->exitTree();
        }
    }
    doomed.clear();
    // A destructor may hand more nodes to releaseLater. The swap sends those to the other vector
    // rather than the one being cleared, and the loop runs until none are left.
    while (!graveyard_.empty()) {
        dying_.swap(graveyard_);
        dying_.clear();
    }
    // These lists hold plain pointers to nodes that have just been destroyed.
    ticking_ = {};
    ActionTicker::clear();
}

// Scenes go first, while the view, dispatcher, audio and settings still exist for code that runs
// as nodes leave. The constructor uses this too, so a new director and a reset one start alike.
void Director::reset() {
    dropScenes();
    view_.reset();
    time_ = 0;
    frames_ = 0;
    animating_ = true;
    ended_ = false;
    inTick_ = false;
    dispatcher_.clear();
    dispatcher_.setEnabled(true);
    audio_ = std::make_unique<RecordingAudio>(makeSilentAudio());
    settings_ = std::make_unique<Settings>();
    random_.reseed(1);
    host_.clear();
    host_.clearLog();
    host_.keepWholeLog(false);
}

// --- view ------------------------------------------------------------------------

void Director::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
}

Size Director::visibleSize() const {
    return view_ ? view_->visibleSize() : Size{};
}

// --- scenes ------------------------------------------------------------------------

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    // Only the first scene is started here. replaceScene calls back only with an empty stack and
    // after finishing any fade, so the two do not bounce between each other.
    if (!stack_.empty() || transition_) {
        replaceScene(std::move(scene));
        return;
    }
    if (!scene) {
        warnOnce("director-null-scene", "a null scene was given to the director; ignored");
        return;
    }
    stack_.push_back(std::move(scene));
    stack_.back()->enterTree();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        warnOnce("director-null-scene", "a null scene was given to the director; ignored");
        return;
    }
    // Cuts a running fade short. Its incoming scene is on top of the stack and becomes the scene
    // replaced below.
    finishTransition();
    if (stack_.empty()) {
        runWithScene(std::move(scene));
        return;
    }
    std::unique_ptr<Scene> old = std::move(stack_.back());
    // The new scene takes the slot before the old one exits, so runningScene() already returns it
    // during the old scene's exit, although it has not entered yet.
    stack_.back() = std::move(scene);
    if (old->isRunning()) {
        old->exitTree();
    }
    // The call may come from a callback of a node in the old scene, so destroying it here could
    // free an object whose code is still running. It waits in the graveyard instead.
    releaseLater(std::move(old));
    stack_.back()->enterTree();
}

void Director::replaceScene(std::unique_ptr<Scene> scene, Fade fade) {
    if (!scene) {
        warnOnce("director-null-scene", "a null scene was given to the director; ignored");
        return;
    }
    finishTransition();
    // A zero or negative duration becomes a plain replacement, so a stored fade has a duration
    // above zero, which coverOpacity relies on when it divides.
    if (stack_.empty() || fade.duration <= 0) {
        replaceScene(std::move(scene));
        return;
    }
    transition_ = std::make_unique<Transition>();
    transition_->outgoing = std::move(stack_.back());
    transition_->fade = fade;
    transition_->waitsOneTick = inTick_;
    // The incoming scene enters at once while the outgoing one has not exited, so both are ticked
    // during the fade.
    stack_.back() = std::move(scene);
    stack_.back()->enterTree();
    // Stays off until finishTransition turns it on again; each way out of a fade must therefore go
    // through there or through reset.
    dispatcher_.setEnabled(false);
}

void Director::pushScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        warnOnce("director-null-scene", "a null scene was given to the director; ignored");
        return;
    }
    finishTransition();
    // The covered scene exits but keeps its place on the stack, and popScene enters it again.
    if (!stack_.empty() && stack_.back()->isRunning()) {
        stack_.back()->exitTree();
    }
    stack_.push_back(std::move(scene));
    stack_.back()->enterTree();
}

// With A below B, B exits and A enters again. Popping the last scene calls end(), while a call on
// an already empty stack does nothing.
void Director::popScene() {
    finishTransition();
    if (stack_.empty()) {
        return;
    }
    std::unique_ptr<Scene> top = std::move(stack_.back());
    stack_.pop_back();
    if (top->isRunning()) {
        top->exitTree();
    }
    releaseLater(std::move(top));
    if (stack_.empty()) {
        end();
        return;
    }
    stack_.back()->enterTree();
}

Scene* Director::runningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

Scene* Director::outgoingScene() const {
    return transition_ ? transition_->outgoing.get() : nullptr;
}

// The scenes switch at half time, when the cover is opaque and hides the change: a 1 s fade ticked
// at 1/60 s shows the new scene from the 30th tick. The slack absorbs rounding in the sum.
Scene* Director::drawnScene() const {
    if (transition_ && transition_->elapsed < transition_->fade.duration / 2 - kTimeSlack) {
        return transition_->outgoing.get();
    }
    return runningScene();
}

bool Director::isInTransition() const {
    return transition_ != nullptr;
}

float Director::coverOpacity() const {
    if (!transition_) {
        return 0;
    }
    // Rises to 1 at half time and falls back to 0. For a 2 s fade, 0.5 s gives t = 0.25 and
    // opacity 0.5, 1 s gives 1, and 1.5 s gives 0.5 again.
    const double t = std::clamp(transition_->elapsed / transition_->fade.duration, 0.0, 1.0);
    return static_cast<float>(t < 0.5 ? 2 * t : 2 * (1 - t));
}

// Bottom scene first, running scene last. The pointers are borrowed, and the outgoing scene of a
// fade is not among them.
std::vector<Scene*> Director::sceneStack() const {
    std::vector<Scene*> out;
    out.reserve(stack_.size());
    for (const auto& s : stack_) {
        out.push_back(s.get());
    }
    return out;
}

// Afterwards the running scene is the only one on the stack, so the next popScene ends the
// director instead of returning to an earlier scene.
void Director::releaseScenesBelowRunning() {
    if (stack_.size() < 2) {
        return;
    }
    for (auto it = stack_.begin(); it + 1 != stack_.end(); ++it) {
        if ((*it)->isRunning()) {
            (*it)->exitTree();
        }
        releaseLater(std::move(*it));
    }
    // The loop left null pointers in these slots, and they must go before anything uses the stack
    // as a list of scenes.
    stack_.erase(stack_.begin(), stack_.end() - 1);
}

void Director::finishTransition() {
    if (!transition_) {
        return;
    }
    // The transition is cleared before the scene exits, so code run by exitTree sees no fade and a
    // nested call returns at once.
    std::unique_ptr<Scene> out = std::move(transition_->outgoing);
    transition_.reset();
    if (out) {
        if (out->isRunning()) {
            out->exitTree();
        }
        releaseLater(std::move(out));
    }
    dispatcher_.setEnabled(true);
}

// Takes ownership until the graveyard is emptied, at the end of tick or in dropScenes.
void Director::releaseLater(std::unique_ptr<Node> node) {
    if (node) {
        graveyard_.push_back(std::move(node));
    }
}

// --- frame loop ---------------------------------------------------------------------

// The nodes with something to step, in the order of the trees (the outgoing
// scene of a fade first), found again only when the trees or what their
// nodes run have changed since the last tick.
bool Director::collectTicking() {
    // The result tells tick whether the lists were rebuilt, which it passes on to
    // ActionTicker::collect. An unchanged version keeps the old lists and saves walking the trees.
    if (ticking_.version == Node::tickSetVersion()) {
        return false;
    }
    ticking_.actions.clear();
    ticking_.updates.clear();
    ticking_.schedules.clear();
    // The lambda receives itself as an argument because it cannot name itself in its own body.
    // Parents are listed before their children, and one node may land in several lists.
    auto collect = [this](auto& self, Node* node) -> void {
        if (!node->actions_.empty()) {
            ticking_.actions.push_back(node);
        }
        if (updatesEachFrame(*node)) {
            ticking_.updates.push_back(node);
        }
        if (!node->schedules_.empty()) {
            ticking_.schedules.push_back(node);
        }
        for (Node* child : node->children()) {
            self(self, child);
        }
    };
    if (transition_ && transition_->outgoing) {
        collect(collect, transition_->outgoing.get());
    }
    // Only the top of the stack is walked, so scenes covered by pushScene stand still.
    if (!stack_.empty()) {
        collect(collect, stack_.back().get());
    }
    ticking_.version = Node::tickSetVersion();
    return true;
}

// Steps actions first, then updates, schedules, audio and the fade, and destroys released nodes
// last. While animating_ is false, time and frame count stand still but released nodes are still
// destroyed.
void Director::tick(double dt) {
    if (animating_) {
        inTick_ = true;
        time_ += dt;
        ++frames_;
        Node::raiseTickFence();
        // Nodes removed by a callback stay alive in the graveyard until the
        // end of the tick, so every pointer collected here stays valid; the
        // running check skips those that left their scene meanwhile. Whatever
        // starts during the tick waits for the next one anyway, so lists
        // collected as the tick begins miss nothing.
        ActionTicker::collect(ticking_.actions, collectTicking());
        ActionTicker::step(dt);
        for (Node* n : ticking_.updates) {
            if (n->running_) {
                n->update(static_cast<float>(dt));
            }
        }
        for (Node* n : ticking_.schedules) {
            if (n->running_) {
                n->stepSchedules(dt);
            }
        }
        Node::lowerTickFence();
        audio_->update(time_);
        if (transition_) {
            // A fade started by a callback in tick n has its flag cleared at the end of that same
            // tick, without adding dt; tick n + 1 is the first that counts.
            if (transition_->waitsOneTick) {
                transition_->waitsOneTick = false;
            } else {
                transition_->elapsed += dt;
                if (transition_->elapsed >= transition_->fade.duration - kTimeSlack) {
                    finishTransition();
                }
            }
        }
        inTick_ = false;
    }
    // Swapped before clearing, as in dropScenes, because destructors may release more nodes.
    while (!graveyard_.empty()) {
        dying_.swap(graveyard_);
        dying_.clear();
    }
}

void Director::draw(Renderer& renderer) {
    if (Scene* shown = drawnScene()) {
        shown->visit(renderer, Affine::identity());
    }
    const float cover = coverOpacity();
    // Without a transition the opacity is 0, so this return also protects the use of transition_
    // below.
    if (cover <= 0) {
        return;
    }
    const Size s = visibleSize();
    const Color3B c = transition_->fade.color;
    const auto alpha = static_cast<std::uint8_t>(std::lround(cover * 255));
    const Vertex corners[4] = {{0, 0, 0, 1, c.r, c.g, c.b, alpha},
                               {s.width, 0, 1, 1, c.r, c.g, c.b, alpha},
                               {s.width, s.height, 1, 0, c.r, c.g, c.b, alpha},
                               {0, s.height, 0, 0, c.r, c.g, c.b, alpha}};
    renderer.drawQuad(0, corners, BlendFunc{});
}

// --- services --------------------------------------------------------------------------

void Director::setAudio(std::unique_ptr<AudioEngine> audio) {
    // Null brings back the silent recorder, so audio_ is never null and tick can use it unchecked.
    audio_ = audio ? std::move(audio) : std::make_unique<RecordingAudio>(makeSilentAudio());
}

// Null when the installed engine is not a RecordingAudio.
RecordingAudio* Director::audioRecorder() const {
    return dynamic_cast<RecordingAudio*>(audio_.get());
}

void Director::setSettings(std::unique_ptr<Settings> settings) {
    // Null gives fresh default settings, so settings_ always points to an object.
    settings_ = settings ? std::move(settings) : std::make_unique<Settings>();
}

}  // namespace engine
