/*
 * Builds what screens are made of (sprites, bars, skeletons, labels, effects and particle bursts)
 * and keeps the saved coin total. A factory creates a node, sets it up and hands it to the parent,
 * so the raw pointer it returns is good only while the node stays in the tree. Effects are queued
 * as actions on the node and play out over later ticks. Sounds, random picks and settings all go
 * through the shared director. The MUSIC switch is consulted only for the entry and exit sounds of
 * ObjEntryEffect and ObjExitEffect.
 */
#include "toolkit/GeneratorClass2.hpp"

#include "app/Globals.hpp"

#include <engine/action.hpp>
#include <engine/director.hpp>
#include <engine/particle_system.hpp>

#include <algorithm>
#include <climits>
#include <string>

// Built during static initialisation, so static initialisers in other source files cannot count on
// it being ready.
GeneratorClass2 Gen;

namespace {

using engine::Vec2;

engine::Director& director() {
    return engine::Director::instance();
}

// Plays at once without looking at MUSIC. A sound that must follow the switch goes through
// soundIfMusicOn instead.
void play(const std::string& file) {
    director().audio().playEffect(file, false, 1, 0, 1);
}

// Draws from the director's shared stream, so adding, dropping or reordering a call changes the
// picks that come after it.
int randomIn(int low, int high) {
    return director().random().uniformInt(low, high);
}

// The number is not padded: "EventParticle", 2 and ".plist" give EventParticle2.plist.
std::string numbered(const char* prefix, int n, const char* suffix) {
    return prefix + std::to_string(n) + suffix;
}

// The entry and exit sounds follow the sound switch as it is when they are due,
// so switching sound off also silences effects already on their way.
engine::FinitePtr soundIfMusicOn(const char* file) {
    // The lambda keeps the pointer, not a copy of the text, so file must outlive the action.
    // String literals, as passed below, do.
    return engine::call([file] {
        if (MUSIC == 1) {
            play(file);
        }
    });
}

// Far enough past the design edges that nothing of the node shows; the phone
// layout needs a little more room.
float offLow() {
    // ToolPosI5 is read on each call. With 50 in it, the low side is -1050 and the high side 2050.
    return -1000.0f - static_cast<float>(ToolPosI5);
}
float offHigh() {
    return 2000.0f + static_cast<float>(ToolPosI5);
}

}  // namespace

GeneratorClass2::GeneratorClass2() {
    engine::Director::instance();
}

// --- sprites ------------------------------------------------------------------

engine::Sprite* GeneratorClass2::GetSprite(Node* parent, float scale, std::string file, Vec2 pos,
                                           int z) {
    // Adding to the parent comes first because addChild returns the raw pointer that the setters
    // below work on.
    Sprite* sprite = parent->addChild(Sprite::create(std::move(file)), z);
    sprite->setScale(scale);
    sprite->setPosition(pos);
    return sprite;
}

engine::Sprite* GeneratorClass2::GetSprite(Node* parent, float scale, std::string file, Vec2 pos) {
    return GetSprite(parent, scale, std::move(file), pos, 0);
}

engine::Sprite* GeneratorClass2::GetSprite(Node* parent, float scale, std::string file, Vec2 pos,
                                           int z, int opacity) {
    Sprite* sprite = parent->addChild(Sprite::create(std::move(file)), z);
    sprite->setPosition(pos);
    sprite->setScale(scale);
    sprite->setOpacity(opacity);
    return sprite;
}

engine::Sprite* GeneratorClass2::GetSprite(Node* parent, float scale, std::string file) {
    Sprite* sprite = parent->addChild(Sprite::create(std::move(file)));
    sprite->setScale(scale);
    // With a file but no position given, the sprite waits at kOffScreen until the caller moves it.
    sprite->setPosition(kOffScreen);
    return sprite;
}

engine::Sprite* GeneratorClass2::GetSprite(Node* parent, std::string file) {
    Sprite* sprite = parent->addChild(Sprite::create(std::move(file)));
    sprite->setPosition(kOffScreen);
    return sprite;
}

engine::Sprite* GeneratorClass2::GetSprite(Node* parent, float scale, Vec2 pos, int z) {
    Sprite* sprite = parent->addChild(Sprite::create(), z);
    sprite->setPosition(pos);
    sprite->setScale(scale);
    return sprite;
}

// This form has always taken a scale without applying it; the empty sprite
// keeps scale 1.
engine::Sprite* GeneratorClass2::GetSprite(Node* parent, float /*scale*/, Vec2 pos) {
    Sprite* sprite = parent->addChild(Sprite::create());
    sprite->setPosition(pos);
    return sprite;
}

// Unlike the forms that take a file and no position, this one leaves the position at its default
// instead of kOffScreen.
engine::Sprite* GeneratorClass2::GetSprite(Node* parent, float scale) {
    Sprite* sprite = parent->addChild(Sprite::create());
    sprite->setScale(scale);
    return sprite;
}

engine::Sprite* GeneratorClass2::GetSprite(Node* parent) {
    return parent->addChild(Sprite::create());
}

// Half the content size, meant for placing a child inside the node: a size of 200 x 40 gives (100,
// 20). It is not a point in the parent's space.
engine::Vec2 GeneratorClass2::GetCenter(Node* node) {
    const engine::Size size = node->contentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

// --- effects ------------------------------------------------------------------

engine::Sprite* GeneratorClass2::DefaultValue(Sprite* sprite) {
    // Sets the state that ENTRY_EFFECT animates from: enlarged, clear and hidden. ENTRY_EFFECT
    // does not set it up itself, so call this first, or a sprite already opaque at scale 1 shows
    // no change.
    sprite->setScale(3.0f);
    sprite->setOpacity(0);
    sprite->setVisible(false);
    return sprite;
}

// After the delay the sprite is shown, the sound plays, and it shrinks to scale 1 in 0.2 s while
// the fade-in finishes in the first 0.1 s. The end scale is fixed at 1, so a sprite meant to rest
// at another scale needs a different effect.
engine::Sprite* GeneratorClass2::ENTRY_EFFECT(Sprite* sprite, float delay) {
    using namespace engine;
    // The engine:: prefix is needed because the parameter named delay hides the function.
    sprite->run(seq(engine::delay(delay), show(),
                    call([] { play("DLV_120320_ScaleEffect_OpenSFX.mp3"); }),
                    spawn(easeSineOut(scaleTo(0.2, 1.0f)), fadeIn(0.1))));
    return sprite;
}

// `sound` is true at every call; the sound switch alone decides.
void GeneratorClass2::ObjEntryEffect(Node* node, Vec2 target, int kind, float duration, float delay,
                                     bool /*sound*/) {
    using namespace engine;
    // The start differs from the target on one axis only, so the node travels in a straight
    // horizontal or vertical line.
    switch (kind) {
        case 1:
            node->setPosition(offLow(), target.y);
            break;
        case 2:
            node->setPosition(offHigh(), target.y);
            break;
        case 3:
            node->setPosition(target.x, offHigh());
            break;
        case 4:
            node->setPosition(target.x, offLow());
            break;
        // Any other kind leaves the node where it is, and it moves to the target from there.
        default:
            break;
    }
    // The start position was set above at once, so the node waits outside the screen during the
    // delay. The spawn makes the sound begin together with the move.
    node->run(seq(engine::delay(delay),
                  spawn(soundIfMusicOn("entry_sfx.mp3"), easeBackInOut(moveTo(duration, target)))));
}

void GeneratorClass2::ObjExitEffect(Node* node, int kind, float duration, float delay,
                                    bool /*sound*/) {
    using namespace engine;
    // Read now, not when the delay ends: a node at (300, 400) leaving with kind 2 and ToolPosI5 at
    // 0 heads for (2000, 400), even if something moves it in the meantime.
    const Vec2 at = node->position();
    Vec2 end;
    switch (kind) {
        case 1:
            end = {offLow(), at.y};
            break;
        case 2:
            end = {offHigh(), at.y};
            break;
        case 3:
            end = {at.x, offHigh()};
            break;
        case 4:
            end = {at.x, offLow()};
            break;
        default:
            break;
    }
    // The sequence ends with the move, so the node stays in its parent. Removing it is up to the
    // caller.
    node->run(seq(engine::delay(delay),
                  spawn(soundIfMusicOn("exit_sfx.mp3"), easeBackInOut(moveTo(duration, end)))));
}

// --- progress bars --------------------------------------------------------------

namespace {

// Shared by the four bar factories. The midpoint is the edge the fill grows from and the rate is
// the axis it grows along; the bar starts empty, at 0 percent.
engine::ProgressTimer* makeBar(engine::Node* parent, float scale, const std::string& fill, Vec2 pos,
                               Vec2 midpoint, Vec2 rate) {
    auto timer = engine::ProgressTimer::create(engine::Sprite::create(fill));
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    timer->setPercentage(0);
    timer->setPosition(pos);
    timer->setScale(scale);
    return parent->addChild(std::move(timer), 0);
}

// The frame is the bar's child, so it moves and scales with it.
void addBack(engine::ProgressTimer* bar, const char* frame, Vec2 centre) {
    // A null frame is swapped for an empty string, because a std::string must not be built from a
    // null pointer.
    auto back = engine::Sprite::create(frame != nullptr ? frame : "");
    back->setPosition(centre);
    // The negative z draws the frame behind the fill.
    bar->addChild(std::move(back), -1);
}

// Points are fractions of the bar's size. The left edge goes with the x axis to fill rightwards,
// the bottom edge with the y axis to fill upwards; mixing the pairs would change how the bar
// fills.
constexpr Vec2 kLeftEdge{0, 0.5f}, kAlongX{1, 0};
constexpr Vec2 kBottomEdge{0.5f, 0}, kAlongY{0, 1};

}  // namespace

engine::ProgressTimer* GeneratorClass2::GetHorizontalProgress(Node* parent, float scale,
                                                              const char* frame, const char* fill,
                                                              Vec2 pos) {
    auto* bar = makeBar(parent, scale, fill != nullptr ? fill : "", pos, kLeftEdge, kAlongX);
    // The centre can be read only once makeBar has given the bar its size. It is in the bar's own
    // space, so the bar's scale reaches the frame once, through the parent.
    addBack(bar, frame, GetCenter(bar));
    return bar;
}

engine::ProgressTimer* GeneratorClass2::GetVerticalProgress(Node* parent, float scale,
                                                            const char* frame, const char* fill,
                                                            Vec2 pos) {
    auto* bar = makeBar(parent, scale, fill != nullptr ? fill : "", pos, kBottomEdge, kAlongY);
    addBack(bar, frame, GetCenter(bar));
    return bar;
}

engine::ProgressTimer* GeneratorClass2::GetHorizontalProgress(Node* parent, float scale,
                                                              std::string fill, Vec2 pos) {
    // Without a frame argument no back sprite is added, so the bar has no child of its own here.
    return makeBar(parent, scale, fill, pos, kLeftEdge, kAlongX);
}

engine::ProgressTimer* GeneratorClass2::GetVerticalProgress(Node* parent, float scale,
                                                            std::string fill, Vec2 pos) {
    return makeBar(parent, scale, fill, pos, kBottomEdge, kAlongY);
}

// --- skeletons and labels ----------------------------------------------------------

engine::SkeletonAnimation* GeneratorClass2::GetSkeletonAnimation(Node* parent, float scale,
                                                                 const char* name, Vec2 pos,
                                                                 const char* animation) {
    // One base name serves both files: "hero" loads hero.json and hero.atlas, so the two must sit
    // side by side under the same name.
    const std::string base = name != nullptr ? name : "";
    auto skeleton = engine::SkeletonAnimation::create(base + ".json", base + ".atlas", 1);
    // The animation loops on track 1; code that wants to replace it later must name the same
    // track.
    skeleton->setAnimation(1, animation != nullptr ? animation : "", true);
    skeleton->setScale(scale);
    skeleton->setPosition(pos);
    return parent->addChild(std::move(skeleton));
}

// The engine's labels are single-line and align their text left and top
// already; the node keeps the engine's anchor for labels, so callers place a
// read-out by its middle.
engine::Label* GeneratorClass2::createLabel(Node* parent, std::string text, std::string fontFile,
                                            Vec2 pos, float size, engine::Color3B color, int z) {
    auto label = engine::Label::createWithTTF(std::move(text), std::move(fontFile), size);
    label->setPosition(pos);
    label->setTextColor(color);
    return parent->addChild(std::move(label), z);
}

engine::Label* GeneratorClass2::createLabelSystem(Node* parent, std::string text,
                                                  std::string fontName, Vec2 pos, float size,
                                                  engine::Color3B color, int z) {
    // Takes a font name for the system to look up, where createLabel takes a font file.
    auto label = engine::Label::createWithSystemFont(std::move(text), std::move(fontName), size);
    label->setPosition(pos);
    label->setTextColor(color);
    return parent->addChild(std::move(label), z);
}

// --- particles and sounds ------------------------------------------------------------

namespace {

// A bright star that pops up and out under the particles, so a success is
// seen at once even before the particles spread. It draws no random number
// and leaves by itself, so the burst's files and the game's random stream
// stay what they were.
void popAt(engine::Node* parent, Vec2 pos) {
    using namespace engine;
    // The burst uses z 50 as well, so being added first is what keeps the star underneath.
    // PlayCompPar therefore calls popAt before it adds the burst.
    Sprite* pop = parent->addChild(Sprite::create("ZEL_110620_Cmn_SuccessPop.png"), 50);
    pop->setPosition(pos);
    pop->setScale(0.2f);
    // The star overshoots 1.1 and settles there in 0.18 s, then swells and fades for 0.3 s, and is
    // removed after about 0.48 s.
    pop->run(seq(easeBackOut(scaleTo(0.18, 1.1f)), spawn(scaleTo(0.3, 1.5f), fadeOut(0.3)),
                 removeSelf()));
}

}  // namespace

// The random draws come in a fixed order: burst file, success sound, then the voice if asked for.
// A call takes two draws without voice and three with it, so swapping the steps changes which
// files a given seed picks.
void GeneratorClass2::PlayCompPar(Node* parent, Vec2 pos, bool voice) {
    popAt(parent, pos);
    auto burst =
        engine::ParticleSystem::create(numbered("EventParticle", randomIn(1, 2), ".plist"));
    burst->setPosition(pos);
    parent->addChild(std::move(burst), 50);
    play(numbered("EventCompleteSFX", randomIn(1, 12), ".mp3"));
    if (voice) {
        play(numbered("vac_snd_", randomIn(1, 16), ".mp3"));
    }
}

void GeneratorClass2::PlayParAny(Node* parent, std::string file, Vec2 pos, bool relative, int z,
                                 float duration, int rotation) {
    auto system = engine::ParticleSystem::create(std::move(file));
    system->setPosition(pos);
    // Replaces the duration that came with the particle file.
    system->setDuration(duration);
    // When relative is false, the position type is left as the loaded system has it.
    if (relative) {
        system->setPositionType(engine::PositionType::Relative);
    }
    system->setRotation(static_cast<float>(rotation));
    parent->addChild(std::move(system), z);
}

// The rings go on the toolkit object, which is never in a scene: they are
// never seen and their actions never advance. Only the sound is heard.
void GeneratorClass2::TapParticle(Vec2 pos) {
    using namespace engine;
    // One entry per ring, indexed by the loop below, so the array and the loop count must change
    // together.
    const double firstGrow[] = {0.3, 0.25};
    for (int i = 0; i < 2; ++i) {
        Sprite* ring = addChild(Sprite::create("Tap.png"), 5);
        ring->setPosition(pos);
        ring->setScale(0.1f);
        ring->setOpacity(200);
        ring->run(seq(engine::delay(i == 0 ? 0.0 : 0.2),
                      spawn(scaleTo(firstGrow[i], 0.6f), fadeIn(0.2)),
                      spawn(scaleTo(0.2, 0.9f), fadeOut(0.2))));
    }
    play("TapParticleSFX.mp3");
}

void GeneratorClass2::PlayNOSound() {
    // Takes one draw from the shared random stream, so even a wrong answer shifts later picks.
    play(numbered("wrong_vac_snd_", randomIn(1, 5), ".mp3"));
}

// --- coins -----------------------------------------------------------------------------

namespace {
// Saved totals live under this key; with a different one, getTotalCoin would start from 0 again.
constexpr std::string_view kCoinKey = "COIN_DATA";
}

// Gives 0 when nothing is stored yet. A negative stored value is returned as it is, since only
// setTotalCoin resets it.
int GeneratorClass2::getTotalCoin() {
    return director().settings().getInteger(kCoinKey, 0);
}

// Adds amount to the stored total instead of replacing it: with 120 stored, 30 makes 150 and -20
// makes 100. It does not stop at zero, so a caller that spends must check the balance first. When
// the stored total is already negative, amount is dropped and 0 is stored.
void GeneratorClass2::setTotalCoin(int amount) {
    engine::Settings& settings = director().settings();
    const int total = settings.getInteger(kCoinKey, 0);
    if (total < 0) {
        // A negative total is taken as damaged and starts again from nothing.
        settings.setInteger(kCoinKey, 0);
    } else {
        // Saturates instead of wrapping round to a negative total.
        const long long sum = static_cast<long long>(total) + amount;
        // The sum is made in long long, so INT_MAX plus 1 is exact there and is then cut back to
        // INT_MAX. Added as int, it would overflow, which is undefined.
        settings.setInteger(kCoinKey,
                            static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
    }
    // Both branches reach the flush, so a total reset to 0 is written out too.
    settings.flush();
}
