/*
 * Shows six level buttons and leads from a tap on one to that level's scene, with a detour through
 * a video popup when the button wears a badge. A touch goes to the popup first, then to home and
 * more games, then to the levels; the popup's opacity and touchLocked decide which of them may
 * answer. chooseLevel stores the choice in the global LEVELNO, which the popup handlers,
 * openChosenLevel and replace read later. The steps are tied together by timed actions, so state
 * is changed before an animation starts and released only when it ends.
 */
#include "screens/LevelScreen.hpp"

#include "ads/Pemrova.hpp"
#include "app/Globals.hpp"
#include "screens/LevelRoutes.hpp"
#include "screens/MainScreen.hpp"
#include "screens/ScreenSetup.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>

#include <string>

using namespace engine;

namespace {

// The three markers differ by at most 2 steps of 255, so a state change can't be seen on screen.
constexpr int kClosed = 255;
constexpr int kOpen = 254;
constexpr int kMoving = 253;

// Home and more games: 255 ready, 254 pressed.
constexpr int kButtonReady = 255;
constexpr int kButtonPressed = 254;

// The last button has a delay of 3.5 s, so the levels stay locked until half a second after its
// entry is due to start.
constexpr float kArrivalSeconds = 4;
constexpr int kFirstLockedLevel = 3;

struct Arrival {
    int kind;  // 1 from the left, 2 from the right
    Vec2 target;
    float delay;
};
// Each button lands 150 below the one before, from alternating sides.
constexpr Arrival kArrivals[6] = {
    {1, {384, 775}, 1.0f}, {2, {384, 625}, 1.5f}, {1, {384, 475}, 2.0f},
    {2, {384, 325}, 2.5f}, {1, {384, 175}, 3.0f}, {2, {384, 25}, 3.5f},
};

void play(const std::string& file) {
    Director::instance().audio().playEffect(file);
}

// Level 3 gives LevelVoc3.mp3.
std::string levelVoice(int level) {
    return "LevelVoc" + std::to_string(level) + ".mp3";
}

// Guards the use of LEVELNO - 1 as an index into the six-element arrays; 0, which stands for the
// title screen, fails the test.
bool isLevel(int level) {
    return level >= 1 && level <= 6;
}

}  // namespace

std::unique_ptr<Scene> LevelScreen::createScene() {
    return screens::SceneWith<LevelScreen>();
}

bool LevelScreen::init() {
    if (!Layer::init()) {
        return false;
    }
    screens::ListenForBackKey(this,
                              [] { Director::instance().replaceScene(MainScreen::createScene()); });
    visibleSize_ = Director::instance().visibleSize();
    screens::ListenForTouches(this, [this](Vec2 world) { onTouchBegan(world); });
    touchLocked = true;
    // Must come before buildNodes, which reads the BtnPosI5 set here to place the top buttons.
    screens::FitToDevice(this);
    screens::FollowBanner(this);
    Pemrova::firebase_event("LevelScreen");
    buildNodes();
    background->run(seq(delay(kArrivalSeconds), call([this] { touchLocked = false; })));
    return true;
}

// Reached from the exit popup, the surgery it was pushed over still lies
// under us; nothing leads back to it, so it goes rather than piling up.
void LevelScreen::onEnter() {
    Layer::onEnter();
    Director::instance().releaseScenesBelowRunning();
}

void LevelScreen::buildNodes() {
    const Vec2 centre{visibleSize_.width / 2, visibleSize_.height / 2};
    background = Gen.GetSprite(this, 1, "ZEL_110620_LS_BG.png", centre, 0);
    // BackdropScene looks the sprite up by this name; under another name the window's bands would
    // get no backdrop.
    background->setName("background");
    homeButton = Gen.GetSprite(this, 1, "UI_Home.png", {70, 950.0f + BtnPosI5}, 100);
    homeButton->setName("homeButton");
    moreGamesButton = Gen.GetSprite(this, 1, "UI_MoreGames.png", {700, 950.0f + BtnPosI5}, 100);
    moreGamesButton->setName("moreGamesButton");
    // The rest position is taken once, so each jump lands exactly where it began. A cycle lasts
    // 2.5 s: a 1 s jump beside 0.9 s of squashing, then a 1.5 s pause.
    const Vec2 home = moreGamesButton->position();
    moreGamesButton->run(repeatForever(
        seq(spawn(jumpTo(1, home, 5, 2),
                  seq(scaleTo(0.3, 0.9f, 1.0f), scaleTo(0.3, 1.0f, 0.9f), scaleTo(0.3, 1.0f))),
            delay(1.5))));
    for (int i = 0; i < 3; ++i) {
        levelTitles[i] = Gen.GetSprite(
            this, 1, "ZEL_110620_LS_LvlTitle" + std::to_string(i + 1) + ".png", {384, 950}, 0);
        levelTitles[i]->setName("levelTitles[" + std::to_string(i) + "]");
    }
    buildLevelButtons();

    dimmer = Gen.GetSprite(this, 2, "BlackBg.png", centre, 99, 0);
    dimmer->setName("dimmer");
    videoPopup = Gen.GetSprite(this, 0, "WVidAdPopupL.png", centre, 99);
    videoPopup->setName("videoPopup");
    videoPopup->setOpacity(kClosed);
    // Yes and No are children of the popup: they scale with it, and their boxes must be tested
    // against a point in the popup's space, not the layer's.
    videoYesButton = Gen.GetSprite(videoPopup, 1, "WVidAdPopBtnY.png", {140, 100});
    videoYesButton->setName("videoYesButton");
    videoNoButton = Gen.GetSprite(videoPopup, 1, "WVidAdPopBtnN.png", {340, 100});
    videoNoButton->setName("videoNoButton");
}

void LevelScreen::buildLevelButtons() {
    for (int i = 0; i < 6; ++i) {
        // Levels count from 1 and the sprite arrays from 0, while LSVidChk is indexed by the level
        // itself.
        const int level = i + 1;
        levelButtons[i] =
            Gen.GetSprite(this, 1, "ZEL_110620_LS_LvlSurgery" + std::to_string(level) + ".png");
        levelButtons[i]->setName("levelButtons[" + std::to_string(i) + "]");
        videoBadges[i] = Gen.GetSprite(levelButtons[i], 0.75f, "videoadbtnL.png", {625, 46});
        videoBadges[i]->setName("videoBadges[" + std::to_string(i) + "]");
        // Levels 1 and 2 never show the badge; level 4 shows it until LSVidChk[4] is set.
        videoBadges[i]->setVisible(level >= kFirstLockedLevel && !LSVidChk[level]);
        const Arrival& a = kArrivals[i];
        Gen.ObjEntryEffect(levelButtons[i], a.target, a.kind, 0.5f, a.delay, true);
    }
}

void LevelScreen::onTouchBegan(Vec2 world) {
    const Vec2 inLayer = convertToNodeSpace(world);
    const Vec2 inPopup = videoPopup->convertToNodeSpace(world);
    // The last test makes the popup modal: while it is open or moving, a touch that misses Yes and
    // No ends here and can't reach the buttons behind it.
    if (pressYes(inPopup) || pressNo(inPopup) || videoPopup->opacity() != kClosed) {
        return;
    }
    if (pressHome(inLayer) || pressMoreGames(inLayer)) {
        return;
    }
    pressLevel(inLayer);
}

bool LevelScreen::pressYes(Vec2 inPopup) {
    if (!videoYesButton->boundingBox().containsPoint(inPopup) || videoPopup->opacity() != kOpen) {
        return false;
    }
    videoYesButton->run(screens::PressAnimation());
    play("Tap Button.mp3");
    if (isLevel(LEVELNO)) {
        // The badge is hidden for this visit and the global flag keeps it hidden when
        // buildLevelButtons next runs, so the level then opens without the popup.
        videoBadges[LEVELNO - 1]->setVisible(false);
        LSVidChk[LEVELNO] = true;
    }
    // The level opens at once: the video's outcome is never waited for.
    Pemrova::ShowRewardedVideo();
    // The popup is gone after 0.2 + 0.5 = 0.7 s, together with the dimmer. openChosenLevel then
    // waits 1 s more, so the level comes about 1.7 s after the press.
    videoPopup->run(seq(delay(0.2), easeBackIn(scaleTo(0.5, 0)), call([this] {
                            openChosenLevel();
                            touchLocked = true;
                        })));
    // Stays at 253: the screen is about to be replaced.
    videoPopup->setOpacity(kMoving);
    dimmer->run(fadeOut(0.7));
    return true;
}

bool LevelScreen::pressNo(Vec2 inPopup) {
    if (!videoNoButton->boundingBox().containsPoint(inPopup) || videoPopup->opacity() != kOpen) {
        return false;
    }
    play("Tap Button.mp3");
    videoNoButton->run(screens::PressAnimation());
    videoPopup->setOpacity(kMoving);
    dimmer->run(fadeOut(0.7));
    // The order matters: the closed marker is set only after the popup has shrunk, and the level
    // buttons are unlocked last. Until then a touch finds 253 and is dropped.
    videoPopup->run(seq(delay(0.2), easeBackIn(scaleTo(0.5, 0)), screens::SetMarker(kClosed),
                        call([this] { touchLocked = false; })));
    return true;
}

bool LevelScreen::pressHome(Vec2 p) {
    if (!homeButton->boundingBox().containsPoint(p) || homeButton->opacity() != kButtonReady) {
        return false;
    }
    // Comes before the click below is played, which it would otherwise cut off as well.
    Director::instance().audio().stopAllEffects();
    homeButton->run(screens::PressAnimation());
    // Nothing sets this button back to 255, so home can be pressed once per visit.
    homeButton->setOpacity(kButtonPressed);
    play("Other button.mp3");
    // A level chosen a moment ago would otherwise open halfway through the
    // fade to the title: going home wins.
    unschedule("replace");
    Director::instance().replaceScene(MainScreen::createScene(), Fade{1.0});
    return true;
}

bool LevelScreen::pressMoreGames(Vec2 p) {
    if (!moreGamesButton->boundingBox().containsPoint(p) ||
        moreGamesButton->opacity() != kButtonReady) {
        return false;
    }
    play("Other button.mp3");
    moreGamesButton->run(screens::PressAnimation());
    moreGamesButton->setOpacity(kButtonPressed);
    // The button is ready again after 0.8 s: 0.2 + 0.5 for the press animation and 0.1 for the
    // fade to 255.
    moreGamesButton->run(seq(screens::PressAnimation(), fadeTo(0.1, kButtonReady)));
    Pemrova::showMoreApps();
    return true;
}

void LevelScreen::pressLevel(Vec2 p) {
    for (int i = 0; i < 6; ++i) {
        // The lock is tested for each button because chooseLevel sets it: where two boxes overlap,
        // only the first one chooses a level.
        if (levelButtons[i]->boundingBox().containsPoint(p) && !touchLocked) {
            chooseLevel(i + 1);
        }
    }
}

void LevelScreen::chooseLevel(int level) {
    touchLocked = true;
    // Set before either branch below, since both the popup's Yes and openChosenLevel work from
    // LEVELNO.
    LEVELNO = level;
    play("Tap Button.mp3");
    Sprite* button = levelButtons[level - 1];
    button->run(seq(scaleTo(0.1, 0.9f), scaleTo(0.15, 1.0f)));
    // The badge's visibility is the lock itself: a visible badge means the video has not been
    // agreed to yet.
    if (videoBadges[level - 1]->isVisible()) {
        openVideoPopup();
    } else {
        openChosenLevel();
    }
}

void LevelScreen::openVideoPopup() {
    // Set at once, while 254 comes only after 0.2 + 0.5 s, so Yes and No can't be pressed while
    // the popup is still growing.
    videoPopup->setOpacity(kMoving);
    dimmer->run(fadeIn(0.7));
    videoPopup->run(seq(delay(0.2), call([] { play("ZoomIn2.mp3"); }), easeBackOut(scaleTo(0.5, 1)),
                        screens::SetMarker(kOpen)));
}

void LevelScreen::openChosenLevel() {
    if (!isLevel(LEVELNO)) {
        return;
    }
    play(levelVoice(LEVELNO));
    Gen.PlayCompPar(this, levelButtons[LEVELNO - 1]->position(), false);
    // pressHome cancels this by the name "replace", so the two strings must match. IsOnTop is
    // asked when the second is up, so a scene change begun in the meantime wins.
    scheduleOnce("replace", 1, [this] {
        if (screens::IsOnTop(this)) {
            replace();
        }
    });
}

void LevelScreen::replace() {
    // Both globals are set before openDestination because it builds the surgery scene, which
    // depends on them, within the call.
    RSCENENO = 1;
    CHAR_NO = Director::instance().random().uniformInt(1, patientsOf(LEVELNO));
    openDestination(LEVELNO);
}
