/*
 * Runs the title screen: the title and three buttons arrive on timers, and each answers taps only
 * once its own timer has set its marker to 254. onTouchBegan offers a touch to the press methods
 * in turn, and hits checks place and marker together for all of them. A press sets 253 at once and
 * an action restores 254 later, except on Play, which leaves for the level screen. The global
 * MUSIC carries the sound setting and is switched by the sound button.
 */
#include "screens/MainScreen.hpp"

#include "ads/Pemrova.hpp"
#include "app/Globals.hpp"
#include "screens/LevelScreen.hpp"
#include "screens/ScreenSetup.hpp"
#include "toolkit/GeneratorClass2.hpp"

#include <engine/director.hpp>

using namespace engine;

namespace {

constexpr int kReady = 254;
constexpr int kPressed = 253;

constexpr const char* kSoundOn = "ZEL_110620_MS_SoundOn.png";
constexpr const char* kSoundOff = "ZEL_110620_MS_SoundOff.png";

AudioEngine& audio() {
    return Director::instance().audio();
}

void play(const char* file) {
    audio().playEffect(file);
}

// Both must hold: a tap inside the box of a node that is still arriving or handling a press counts
// as a miss.
bool hits(const Node* node, Vec2 p, int marker) {
    return node->boundingBox().containsPoint(p) && node->opacity() == marker;
}

}  // namespace

std::unique_ptr<Scene> MainScreen::createScene() {
    return screens::SceneWith<MainScreen>();
}

bool MainScreen::init() {
    if (!Layer::init()) {
        return false;
    }
    screens::ListenForBackKey(this, [] { Director::instance().end(); });
    visibleSize_ = Director::instance().visibleSize();
    screens::ListenForTouches(this, [this](Vec2 world) { onTouchBegan(world); });
    // Play switched input off; the transition that brought us here may not
    // be the one that switches it back on.
    Director::instance().dispatcher().setEnabled(true);
    // Must run before buildNodes, which places the character by the ToolPosI5 set here.
    screens::FitToDevice(this);
    screens::FollowBanner(this);
    Pemrova::firebase_event("MainScreen");
    buildNodes();
    return true;
}

void MainScreen::buildNodes() {
    background = Gen.GetSprite(this, 1, "ZEL_110620_MS_BG.png", {384, 512});
    // The scene's backdrop is found by this name.
    background->setName("background");
    chair = Gen.GetSprite(this, 1, "ZEL_110620_MS_Chair.png", {384, 512});
    chair->setName("chair");

    // The offset moves the character down on tall phones: y is -130 normally and -250 when
    // ToolPosI5 is 120.
    character = Gen.GetSkeletonAnimation(this, 0.9f, "ZEL_110620_MS_Char",
                                         {256, -130.0f - static_cast<float>(ToolPosI5)}, "Idle_eb");
    character->setName("character");
    // A few idle loops, one fidget, then idle for good.
    character->addAnimation(1, "Idle_eb", false);
    character->addAnimation(1, "Idle_eb", false);
    character->addAnimation(1, "Random", false);
    character->addAnimation(1, "Idle_eb", true);

    title = Gen.GetSprite(this, 0, "ZEL_110620_MS_Title.png", {500, 1900});
    title->setName("title");
    arriveTitle();

    playButton = Gen.GetSprite(this, 1, "ZEL_110620_MS_PlayBtn.png", {635, 610}, 5);
    playButton->setName("playButton");
    // Hung from its top edge, the button swings like a sign when arriveButtons rotates it.
    playButton->setAnchorPoint({0.5f, 1.0f});
    soundButton = Gen.GetSprite(this, 1, MUSIC == 1 ? kSoundOn : kSoundOff, {635, 0});
    soundButton->setName("soundButton");
    moreGamesButton = Gen.GetSprite(this, 1, "ZEL_110620_MS_MoreGame.png", {635, 240});
    moreGamesButton->setName("moreGamesButton");
    arriveButtons();
}

void MainScreen::arriveTitle() {
    // The rocking never ends and runs beside the arrival below. pressTitle relies on this when it
    // counts running actions.
    title->run(repeatForever(screens::TitleRocking()));
    // The title waits 1 s, drops from y 1900 to 900 in 0.5 s, and turns ready 3.5 s later, 5 s
    // after the screen was built.
    title->run(seq(delay(1), call([] {
                       if (MUSIC == 1) {
                           play("entry_sfx.mp3");
                       }
                   }),
                   spawn(easeBackOut(moveBy(0.5, {0, -1000})), scaleTo(0.5, 1)),
                   call([] { play("TitleVoc1.mp3"); }), delay(3.5), screens::SetMarker(kReady)));
}

void MainScreen::arriveButtons() {
    // Readiness runs on its own timer beside the entry effect and doesn't wait for it. Change an
    // entry's timing and the marker's delay has to be checked too: 3 s for play, 2.6 s for sound,
    // 2 s for more games.
    playButton->run(seq(delay(3), screens::SetMarker(kReady)));
    // The turns add up to zero (-5 + 10 - 5), so the swing doesn't drift however often it repeats.
    playButton->run(repeatForever(seq(rotateBy(1, -5), rotateBy(1.5, 10), rotateBy(1, -5))));
    Gen.ObjEntryEffect(playButton, {635, 610}, 4, 1, 0.5f, true);

    soundButton->run(repeatForever(
        seq(rotateBy(1, -5), rotateBy(1.5, 10), rotateBy(0.5, -5), rotateTo(0.5, 0))));
    soundButton->run(seq(delay(2.6), screens::SetMarker(kReady)));
    Gen.ObjEntryEffect(soundButton, {635, 0}, 2, 1, 1.6f, true);

    moreGamesButton->run(seq(
        delay(2), screens::SetMarker(kReady), call([this] {
            // Started only once the button is ready. The jump has no net movement, so each 2.5 s
            // cycle ends where it began.
            moreGamesButton->run(repeatForever(seq(
                spawn(jumpBy(1, {0, 0}, 5, 2),
                      seq(scaleTo(0.3, 0.9f, 1.0f), scaleTo(0.3, 1.0f, 0.9f), scaleTo(0.3, 1.0f))),
                delay(1.5))));
        })));
    Gen.ObjEntryEffect(moreGamesButton, {635, 240}, 2, 1, 1.9f, true);
}

void MainScreen::onTouchBegan(Vec2 world) {
    // Button positions and boxes are in the layer's space, which FitToDevice may have squeezed, so
    // the touch is converted first. The || chain below stops at the first method that takes the
    // touch.
    const Vec2 p = convertToNodeSpace(world);
    (void)(pressPlay(p) || pressSound(p) || pressMoreGames(p) || pressTitle(p));
}

bool MainScreen::pressPlay(Vec2 p) {
    if (!hits(playButton, p, kReady)) {
        return false;
    }
    Gen.PlayCompPar(playButton, Gen.GetCenter(playButton), false);
    playButton->setLocalZOrder(10);
    // Never set back to 254: the button stays spent for the rest of this screen's life.
    playButton->setOpacity(kPressed);
    // No input until the level screen is up; its fade switches input back on.
    Director::instance().dispatcher().setEnabled(false);
    // The level screen is built only after the 0.7 s press animation, and only if no other scene
    // change has begun by then.
    playButton->run(seq(screens::PressAnimation(), call([this] {
                            if (screens::IsOnTop(this)) {
                                Director::instance().replaceScene(LevelScreen::createScene(),
                                                                  Fade{0.5});
                            }
                        })));
    return true;
}

bool MainScreen::pressSound(Vec2 p) {
    if (!hits(soundButton, p, kReady)) {
        return false;
    }
    play("Other button.mp3");
    soundButton->setOpacity(kPressed);
    // The switch answers again after 0.7 s, so quick repeated taps toggle it once.
    soundButton->run(seq(screens::PressAnimation(), screens::SetMarker(kReady)));
    // Back on means full volume: the quieter launch volume does not return.
    if (MUSIC == 1) {
        // Muting sets the music's volume to 0 and doesn't stop the track. MUSIC also picks the
        // button's image the next time this screen is built.
        MUSIC = 0;
        soundButton->setTexture(kSoundOff);
        audio().setBackgroundMusicVolume(0);
    } else {
        soundButton->setTexture(kSoundOn);
        audio().setBackgroundMusicVolume(1.0f);
        MUSIC = 1;
    }
    return true;
}

bool MainScreen::pressMoreGames(Vec2 p) {
    if (!hits(moreGamesButton, p, kReady)) {
        return false;
    }
    moreGamesButton->setOpacity(kPressed);
    // Ready again once the 0.7 s press animation is over.
    moreGamesButton->run(seq(screens::PressAnimation(), screens::SetMarker(kReady)));
    play("Tap Button.mp3");
    Pemrova::showMoreApps();
    return true;
}

bool MainScreen::pressTitle(Vec2 p) {
    // While the jump plays the title runs it beside its rocking: ignore.
    if (!hits(title, p, kReady) || title->numberOfRunningActions() != 1) {
        return false;
    }
    play("Other button.mp3");
    title->setOpacity(kPressed);
    play("TitleVoc2.mp3");
    // One hop goes 20 up and 20 down and swells to 1.1 and back, so it leaves position and scale
    // unchanged. Two hops take 0.8 s; with the 1 s pause and the 0.1 s fade the title is ready
    // again after 1.9 s.
    auto hop = [] {
        return seq(spawn(scaleTo(0.2, 1.1f), jumpBy(0.2, {0, 20}, 10, 1)),
                   easeSineOut(spawn(scaleTo(0.2, 1.0f), jumpBy(0.2, {0, -20}, 10, 1))));
    };
    title->run(seq(repeat(hop(), 2), delay(1), fadeTo(0.1, kReady)));
    return true;
}
