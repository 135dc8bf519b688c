// The surgery layer's set-up, heads-up buttons and the timed helpers every
// success sequence uses. The step table runner is in SurgerySteps.cpp.
#include "surgery/SurgeryLayer.hpp"

#include "ads/Pemrova.hpp"
#include "app/Globals.hpp"
#include "screens/Ad_Popup.hpp"
#include "screens/LoadingScreen.hpp"
#include "screens/ScreenSetup.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>
#include <engine/input.hpp>
#include <engine/particle_system.hpp>

#include <cstdio>

using namespace engine;

namespace {
// Sets up a surgery scene and supplies the delayed moves that its success sequences are put
// together from. init registers the key and touch handlers, builds the common nodes and then lets
// the derived class build its stage, with toolHeld set so that step input stays shut until
// SetAllTouch opens it. The timed helpers return at once and leave the work to actions and timers,
// so the delays given to one call all count from that call. Progress is carried by the globals
// RSCENENO and LEVELNO, which outlive the layer that is replaced at each change.
constexpr Vec2 kProgressBarPoint{470, 1015};
constexpr Vec2 kLevelCompleteParticles{512, 384};
}  // namespace

// Only the pointer to the name is kept, so the text has to outlive the layer, as a string literal
// does.
SurgeryLayer::SurgeryLayer(const char* name, SceneFactory sameClass)
    : name_(name), sameClass_(sameClass) {}

bool SurgeryLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    KeyListener keys;
    keys.onReleased = [this](int key) { keyReleased(key); };
    addKeyListener(std::move(keys));
    // centre() halves this size, and both the common nodes and the stage are placed with it, so it
    // has to be read before either is built.
    visible_ = Director::instance().visibleSize();
    TouchListener touches;
    touches.onBegan = [this](const Touch& t) { return touchBegan(t); };
    touches.onMoved = [this](const Touch& t) { touchMoved(t); };
    touches.onEnded = [this](const Touch& t) { touchEnded(t); };
    touches.swallow = true;
    addTouchListener(std::move(touches));

    // Until SetAllTouch clears this flag, touchBegan still serves the heads-up buttons but passes
    // nothing on to the step table. stitchIndex starts at 1 because lastSiteDone takes that value
    // for the first site.
    toolHeld = true;
    stitchIndex = 1;
    screens::FitToDevice(this);
    screens::FollowBanner(this);
    Pemrova::firebase_event(name_);

    buildCommonNodes();
    // The stage code may use progressBar and the other common nodes, so they have to exist by now.
    buildStage(RSCENENO);
    table = sprite("table", "ZEL_110620_S1Table.png", centre(), 0);
    return true;
}

void SurgeryLayer::buildCommonNodes() {
    // At z -100 it lies behind the background. What counts is its box, which follows the finger
    // during a drag and is tested against the step's targets.
    tipProbe = sprite("tipProbe", "CloseNormal.png", Vec2{}, -100);
    background = sprite("background", backgroundImage(), backgroundAt(), 0);
    progressBar = Gen.GetHorizontalProgress(this, 1, "ZEL_110620_Cmn_ProgressB.png",
                                            "ZEL_110620_Cmn_ProgressF.png", kOffScreen);
    progressBar->setLocalZOrder(5);
    progressBar->setName("progressBar");
    const float buttonY = 950.0f + static_cast<float>(BtnPosI5);
    levelButton = sprite("levelButton", "UI_Level.png", {70, buttonY}, 100);
    moreGamesButton = sprite("moreGamesButton", "UI_MoreGames.png", {200, buttonY}, 100);
    // The more-games button hops and squashes to draw the eye, then rests.
    moreGamesButton->run(repeatForever(
        seq(spawn(jumpTo(1, moreGamesButton->position(), 5, 2),
                  seq(scaleTo(0.3, 0.9f, 1.0f), scaleTo(0.3, 1.0f, 0.9f), scaleTo(0.3, 1.0f))),
            delay(1.5))));
    // Waits at kOffScreen until startLevelComplete places it. pressHudButton accepts a press only
    // at opacity 255.
    nextButton = sprite("nextButton", "UI_Next.png", kOffScreen, 100);
    nextButton->setOpacity(255);
}

Sprite* SurgeryLayer::sprite(Node* parent, const char* name, const std::string& file, Vec2 pos,
                             int z) {
    Sprite* s = Gen.GetSprite(parent, 1.0f, file, pos, z);
    s->setName(name);
    return s;
}

// The pattern must take exactly one int. A result longer than 255 characters is cut off, since
// snprintf keeps the last byte for the terminator.
std::string SurgeryLayer::format(const char* pattern, int n) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

// Both ends are included: 1 to 3 gives 1, 2, 3, and 3 to 1 gives 3, 2, 1. The end is tested after
// the name is added, so equal ends give one name.
std::vector<std::string> SurgeryLayer::frames(const char* pattern, int first, int last) {
    std::vector<std::string> names;
    const int stepBy = first <= last ? 1 : -1;
    for (int i = first;; i += stepBy) {
        names.push_back(format(pattern, i));
        if (i == last) {
            break;
        }
    }
    return names;
}

// --- heads-up buttons and keys -------------------------------------------------

FinitePtr SurgeryLayer::press() {
    return screens::PressAnimation();
}

FinitePtr SurgeryLayer::bounce() {
    return seq(scaleTo(0.1, 0.9f), scaleTo(0.15, 1.0f));
}

// Returns true when a button took the touch, which keeps touchBegan from also handing it to the
// step underneath. The level and Next buttons use opacity as a latch: 255 accepts a press, 254
// looks the same but refuses it.
bool SurgeryLayer::pressHudButton(Vec2 p) {
    auto& director = Director::instance();
    if (levelButton->boundingBox().containsPoint(p) && levelButton->opacity() == 255) {
        play("Other button.mp3");
        // 254 keeps a second press out until the popup is closed and the
        // fade below, paused with this scene meanwhile, re-arms the button.
        levelButton->setOpacity(254);
        exitPopupPending_ = true;
        levelButton->run(seq(press(), call([this] {
                                 if (exitPopupPending_) {
                                     openExitPopup();
                                 }
                             }),
                             fadeTo(0.2, 255)));
        return true;
    }
    if (moreGamesButton->boundingBox().containsPoint(p)) {
        play("Other button.mp3");
        moreGamesButton->run(press());
        Pemrova::showMoreApps();
        return true;
    }
    if (nextButton->boundingBox().containsPoint(p) && nextButton->opacity() == 255) {
        director.audio().stopAllEffects();
        play("Other button.mp3");
        nextButton->run(press());
        // Taps that land during the fade now miss this branch, so LEVELNO goes up once and one
        // scene change is started.
        nextButton->setOpacity(254);
        ++LEVELNO;
        director.replaceScene(LoadingScreen::createScene(), Fade{1.0});
        return true;
    }
    return false;
}

void SurgeryLayer::keyReleased(int key) {
    if (key == kKeyBack) {
        openExitPopup();
    }
}

void SurgeryLayer::openExitPopup() {
    // Cleared before the test below, so a request made while another scene is on top is dropped
    // and does not open the popup later.
    exitPopupPending_ = false;
    if (!screens::IsOnTop(this)) {
        return;
    }
    auto& director = Director::instance();
    director.audio().pauseAllEffects();
    director.pushScene(Ad_Popup::createScene());
}

void SurgeryLayer::onEnter() {
    Layer::onEnter();
    // On the first entry no step is picked yet, so heldStep gives null and nothing moves.
    if (heldStep() != nullptr && !Director::instance().dispatcher().holdsTouch(this)) {
        moveback();
    }
}

// --- timed helpers ------------------------------------------------------------------

void SurgeryLayer::scheduleSetAllTouch(float delaySeconds) {
    scheduleOnce("SetAllTouch", delaySeconds, [this] { SetAllTouch(); });
}

void SurgeryLayer::park(Node* node) {
    node->setPosition(kOffScreen);
}

void SurgeryLayer::play(const std::string& sound) {
    Director::instance().audio().playEffect(sound, false);
}

void SurgeryLayer::success(Vec2 at) {
    Gen.PlayCompPar(this, at, true);
}

void SurgeryLayer::enterTray(Node* icon, float after, Vec2 at) {
    Gen.ObjEntryEffect(icon, at, 4, 0.5f, after, true);
}

void SurgeryLayer::openWith(std::function<void()> opening) {
    run(seq(delay(1), call(std::move(opening))));
}

// The icon takes 0.5 s to rise, so input opens as it arrives, 1.5 s after this call.
void SurgeryLayer::openWithIcon(Node* icon, Vec2 at) {
    openWith([this, icon, at] {
        enterTray(icon, 0, at);
        scheduleSetAllTouch(0.5f);
    });
}

// The three delays run side by side. With 0.5, 1 and 1.5 the used icon starts to leave at 0.5 s,
// the next one rises from 1 s to 1.5 s, and input opens as it arrives. Either icon may be null;
// input is scheduled all the same.
void SurgeryLayer::handOver(Node* used, float exitAfter, Node* next, float enterAfter,
                            float setAllTouchAfter, Vec2 nextAt) {
    if (used != nullptr) {
        // Picking up a tool usually hides its icon, and moveback does not show it again once the
        // step is done, so it has to reappear here before it can be seen leaving.
        used->setVisible(true);
        Gen.ObjExitEffect(used, 4, 0.5f, exitAfter, true);
    }
    if (next != nullptr) {
        enterTray(next, enterAfter, nextAt);
    }
    scheduleSetAllTouch(setAllTouchAfter);
}

void SurgeryLayer::progressIn(float after, bool fromZero) {
    // Rubbing adds to the current percentage, so without this a second use would carry on from
    // where the last one stopped.
    if (fromZero) {
        progressBar->setPercentage(0);
    }
    Gen.ObjEntryEffect(progressBar, kProgressBarPoint, 3, 0.5f, after, true);
}

void SurgeryLayer::progressOut(float after, float duration) {
    Gen.ObjExitEffect(progressBar, 3, duration, after, true);
}

void SurgeryLayer::startRubSound(const std::string& sound) {
    // The flag keeps rubMove from starting another loop on every touch move; the id is what
    // stopRubSound needs to end this one.
    rubSoundOn = 1;
    rubSoundId = Director::instance().audio().playEffect(sound, true);
}

void SurgeryLayer::stopRubSound() {
    rubSoundOn = 0;
    Director::instance().audio().stopEffect(rubSoundId);
}

// With 5 ticks a fresh label shows 0 to 4. A second call on the same label counts on from its tag.
// ticks must not be negative, because the cast would turn it into a huge repeat count.
void SurgeryLayer::countUp(Label* label, int ticks) {
    // The counter lives in the tag, which starts at the engine's -1, so the
    // reading ends one below the number of ticks.
    label->run(repeat(seq(call([label] {
                              label->setTag(label->tag() + 1);
                              label->setString(format("%i", label->tag()));
                          }),
                          delay(0.05)),
                      static_cast<std::uint32_t>(ticks)));
}

void SurgeryLayer::startLevelComplete() {
    run(seq(delay(1), call([this] {
                int voice = Director::instance().random().uniformInt(1, 2);
                play(voice == 1 ? "vac_snd_8.mp3" : "vac_snd_9.mp3");
                play("Level Complete particle.mp3");
                for (int i = 1; i <= 3; ++i) {
                    auto burst = ParticleSystem::create(format("PC_Particle%d.plist", i));
                    burst->setPosition(kLevelCompleteParticles);
                    addChild(std::move(burst), 500);
                }
            })));
    // Uses the same height as the level and more-games buttons in buildCommonNodes, so a change
    // there belongs here too.
    const Vec2 nextAt{700, 950.0f + static_cast<float>(BtnPosI5)};
    nextButton->run(seq(delay(1.5), place(nextAt), call([this] {
                            nextButton->setOpacity(255);
                            nextButton->run(repeatForever(press()));
                        })));
}

// Pass the numbers of the rows to be played again. Clearing their flags makes openStep and
// nextStep, which search from the top, find those rows once more. After the second site the flags
// stay set and the table moves on. Any stitchIndex other than 1 counts as the second site.
bool SurgeryLayer::lastSiteDone(std::initializer_list<int> steps) {
    if (stitchIndex == 1) {
        for (int k : steps) {
            done[k] = false;
            picked[k] = false;
        }
        stitchIndex = 2;
        scheduleSetAllTouch(1);
        return false;
    }
    stitchIndex = 1;
    return true;
}

void SurgeryLayer::nextStage() {
    // Raised before the factory runs, because the new layer's init reads RSCENENO to choose the
    // stage it builds.
    ++RSCENENO;
    Director::instance().replaceScene(sameClass_(), Fade{1.0});
}
