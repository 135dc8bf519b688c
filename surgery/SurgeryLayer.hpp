// What the six surgeries share: the per-layer step state, the common nodes,
// the layer set-up, the heads-up buttons, the input gate, pick-up, drag,
// rubbing, sweeping and return, the hint for the next step, hand-over, the
// progress bar, stage change, level completion and the back key.
//
// A surgery derives from SurgeryLayer, builds the nodes of stage RSCENENO in
// buildStage, hands the stage's step table to setSteps and writes only what
// is particular to its steps as member functions.
#pragma once

#include "screens/ScreenSetup.hpp"
#include "surgery/Step.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/action.hpp>
#include <engine/label.hpp>
#include <engine/layer.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct Touch;
}

class SurgeryLayer : public engine::Layer {
public:
    // --- per-layer state (read by dumps and bots) --------------------------------
    bool toolHeld = false;  // step input is ignored while set
    int stitchIndex = 0;    // counter for steps over a row of like objects
    engine::Vec2 toolHome;  // where the held tool goes back to
    int rubSoundOn = 0;
    unsigned rubSoundId = 0;
    bool picked[30] = {};
    bool done[30] = {};

    // --- common nodes, in creation order ---------------------------------------------
    engine::Sprite* tipProbe = nullptr;
    engine::Sprite* background = nullptr;
    engine::ProgressTimer* progressBar = nullptr;
    engine::Sprite* levelButton = nullptr;
    engine::Sprite* moreGamesButton = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* table = nullptr;  // created last, over the patient's lower part

    bool init() override;
    // Back from the exit popup: a tool left in hand with no finger on it
    // (the finger was lifted while the popup was up, so its end never came)
    // goes home as on a release.
    void onEnter() override;

    // Shows the hint of the first unfinished step and opens step input.
    void SetAllTouch();
    // Returns the tool of the step in hand (picked, not done) to where it came from.
    void moveback();

    const char* surgeryName() const { return name_; }
    const std::vector<step::Step>& steps() const { return steps_; }
    // The first row whose step is neither picked nor done (the step input
    // goes to), or null.
    const step::Step* openStep() const;
    // The first row whose step is not done (the one SetAllTouch hints), or null.
    const step::Step* nextStep() const;
    // The row whose tool is in hand (picked, not done), or null.
    const step::Step* heldStep() const;

    // The row whose input or sequence is being handled right now (valid inside
    // its onHit, onRub, onTake and rubbedAway).
    const step::Step& currentStep() const { return *current_; }

    // --- building (for the surgeries and the kit) ----------------------------------
    engine::Size visibleSize() const { return visible_; }
    engine::Vec2 centre() const { return {visible_.width / 2, visible_.height / 2}; }
    // A sprite named after the field that keeps it.
    engine::Sprite* sprite(engine::Node* parent, const char* name, const std::string& file,
                           engine::Vec2 pos, int z = 0);
    engine::Sprite* sprite(const char* name, const std::string& file, engine::Vec2 pos, int z = 0) {
        return sprite(this, name, file, pos, z);
    }
    // "%i" / "%d" filled with n.
    static std::string format(const char* pattern, int n);
    // Names of the frames pattern(first..last), stepping by +1 or -1.
    static std::vector<std::string> frames(const char* pattern, int first, int last);
    // A sequence repeated (practically) without end, for blinking and pulsing.
    static constexpr std::uint32_t kEndless = 4294967295u;

    // --- timed behaviour ----------------------------------------------------------------
    void scheduleSetAllTouch(float delay);
    static void park(engine::Node* node);
    void play(const std::string& sound);
    // After 1 s the stage opens: the first icon comes up to its point, input
    // opens 0.5 s later; or whatever else the stage opens with.
    void openWithIcon(engine::Node* icon, engine::Vec2 at = kTrayPoint);
    void openWith(std::function<void()> opening);
    // The icon rises to the tray point (or another point) from below.
    void enterTray(engine::Node* icon, float after, engine::Vec2 at = kTrayPoint);
    // The used icon shows and leaves downwards, the next (if any) comes up to
    // the tray point, and input opens again.
    void handOver(engine::Node* used, float exitAfter, engine::Node* next, float enterAfter,
                  float setAllTouchAfter, engine::Vec2 nextAt = kTrayPoint);
    // The bar comes down from above; a bar used before starts again from 0 %.
    void progressIn(float after, bool fromZero = false);
    void progressOut(float after, float duration = 0.5f);
    void startRubSound(const std::string& sound);
    void stopRubSound();
    // Counts a reading label up from its tag: one tick every 0.05 s.
    static void countUp(engine::Label* label, int ticks);
    // Celebration after 1 s, the Next button after 1.5 s.
    void startLevelComplete();
    // RSCENENO + 1 and a fresh scene of this surgery through a 1 s fade.
    void nextStage();
    void success(engine::Vec2 at);  // the burst with its sound and voice
    // Steps played once per wound site, stitchIndex being the site: after the
    // first site their flags clear, the second site comes and input opens in
    // 1 s (false); after the second stitchIndex is back to 1 (true).
    bool lastSiteDone(std::initializer_list<int> steps);

    static engine::FinitePtr bounce();
    static engine::FinitePtr press();

protected:
    using SceneFactory = std::unique_ptr<engine::Scene> (*)();
    // name: the analytics event and class name; sameClass: a new scene of this
    // surgery, for stage changes.
    SurgeryLayer(const char* name, SceneFactory sameClass);

    // Creates the nodes of the stage, sets its steps and starts its opening.
    virtual void buildStage(int stage) = 0;
    // The background of the stage being built.
    virtual std::string backgroundImage() const = 0;
    virtual engine::Vec2 backgroundAt() const { return centre(); }
    void setSteps(std::vector<step::Step> steps);

    template <class S>
    static std::unique_ptr<engine::Scene> createSurgeryScene();

private:
    bool touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded(const engine::Touch& touch);
    // True for the finger the surgery follows: the one that came down while
    // no other followed finger was down.
    bool follows(const engine::Touch& touch) const;
    void keyReleased(int key);
    // Over this surgery only while it is on screen: not over the loading
    // screen a Next has begun to fade to.
    void openExitPopup();
    bool pressHudButton(engine::Vec2 p);
    void stepInput(const step::Step& row, engine::Vec2 p);
    void pickUp(const step::Step& row, engine::Vec2 p);
    void acceptTap(const step::Step& row);
    void rubMove(const step::Step& row);
    void sweepMove(const step::Step& row);
    void showHint(const step::Step& row);
    void clearHint(const step::Step& row);
    void rubbed(const step::Step& row, engine::Node* target);
    bool probeMeets(const step::Step& row) const;
    bool contains(const step::Target& target, engine::Vec2 p) const;
    engine::Node* movedNode(const step::Step& row) const;
    void buildCommonNodes();

    const char* name_;
    SceneFactory sameClass_;
    engine::Size visible_;
    std::vector<step::Step> steps_;
    const step::Step* current_ = nullptr;
    // The level button was pressed and its popup waits for the press
    // animation; the back key meanwhile opens it at once instead.
    bool exitPopupPending_ = false;
    // The finger the surgery follows. Small hands touch with several fingers
    // or a palm at once: while one finger is down (holding a tool or not),
    // the others neither pick up, tap, press nor let go of anything.
    std::optional<int> followedTouch_;
};

template <class S>
std::unique_ptr<engine::Scene> SurgeryLayer::createSurgeryScene() {
    return screens::SceneWith<S>();
}
