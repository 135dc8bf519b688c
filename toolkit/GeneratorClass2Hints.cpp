// The hint hands: a sprite on the parent at z 100, found again by its tag,
// looping its gesture until someone removes it.
#include "toolkit/GeneratorClass2.hpp"
#include "toolkit/HintSprite.hpp"

#include <engine/action.hpp>

#include <cstdint>
#include <limits>

namespace {

using engine::Vec2;
using Kind = HintSprite::Kind;

constexpr int kHintZ = 100;
constexpr float kHandSpeed = 600;  // design units per second
// Anchors are fractions of the image size and mark the spot that lies on the hint's position, so
// the fingertip, not the middle of the picture, touches the target.
constexpr Vec2 kHandTip{0.2f, 0.9f};
constexpr Vec2 kFingerTip{0.1f, 0.9f};
constexpr Vec2 kPointerTip{0.5f, 1.0f};
constexpr const char* kHand = "Indication.png";
constexpr const char* kPointer = "IndicationA.png";
constexpr const char* kRing = "WR_1902020_CMN_UT_RedRoundHint.png";

// Does not look for an earlier hint with the same tag, so clear the old one before setting a new
// one.
HintSprite* addHint(engine::Node* parent, const char* image, const Vec2* anchor, int tag,
                    Kind kind) {
    HintSprite* hint = parent->addChild(HintSprite::create(image), kHintZ);
    hint->setScale(1);
    // Keeps the hint out of sight during a start delay; the place step that opens each round
    // brings it in.
    hint->setPosition(kOffScreen);
    if (anchor != nullptr) {
        hint->setAnchorPoint(*anchor);
    }
    hint->setTag(tag);
    hint->stopAllActions();
    // The kind, and the points the callers fill in, only describe the gesture. The running actions
    // have their own copies, so changing these fields later does not alter the movement.
    hint->kind = kind;
    return hint;
}

// A wait before the first round is part of the same action, so the loop
// starts on the very tick the wait ends; a repeat of the largest count is a
// loop no player will outlast.
void loop(engine::Node* hint, float delay, engine::FinitePtr round) {
    // A zero or negative delay starts at once. The delayed case needs a counted repeat because an
    // endless action has no length and cannot be a step of a sequence.
    if (delay > 0) {
        hint->run(engine::seq(
            engine::delay(delay),
            engine::repeat(std::move(round), std::numeric_limits<std::uint32_t>::max())));
    } else {
        hint->run(engine::repeatForever(std::move(round)));
    }
}

// The duration is worked out when the action is built, so from must be where the hand will be by
// then: 300 units take 0.5 s.
engine::FinitePtr moveAtHandSpeed(Vec2 from, Vec2 to) {
    return engine::moveTo(from.distance(to) / kHandSpeed, to);
}

// Each round ends back at scale 1, so the next joins without a jump. A peak of 1.1 with a 0.2 s
// pause makes a round of 0.8 s.
engine::FinitePtr pulse(Vec2 at, float peak, float pause) {
    using namespace engine;
    auto round = seq(place(at), scaleTo(0.3, peak), scaleTo(0.3, 1.0f));
    return pause > 0 ? seq(std::move(round), engine::delay(pause)) : std::move(round);
}

}  // namespace

void GeneratorClass2::SetMoveInstruction(Node* parent, Vec2 from, Vec2 to, float delay) {
    using namespace engine;
    HintSprite* hint = addHint(parent, kHand, &kHandTip, kHintTag, Kind::Move);
    hint->from = from;
    hint->to = to;
    // The move takes 0.8 s whatever the distance, unlike the tagged form below, which keeps a
    // steady speed.
    loop(hint, delay, seq(place(from), moveTo(0.8, to), engine::delay(0.3)));
}

void GeneratorClass2::SetScaleInstruction(Node* parent, Vec2 at, float delay) {
    HintSprite* hint = addHint(parent, kHand, &kFingerTip, kHintTag, Kind::Tap);
    hint->at = at;
    loop(hint, delay, pulse(at, 1.1f, 0.2f));
}

void GeneratorClass2::SetDoubleMoveInstruction(Node* parent, Vec2 a, Vec2 b, Vec2 c, float delay) {
    using namespace engine;
    HintSprite* hint = addHint(parent, kHand, &kHandTip, kHintTag, Kind::DoubleMove);
    hint->from = a;
    hint->via = b;
    hint->to = c;
    // From (0, 0) through (300, 0) to (300, 600) the legs take 0.5 s and 1 s, and with both waits
    // the round lasts 1.8 s.
    loop(hint, delay,
         seq(place(a), engine::delay(0.1), moveAtHandSpeed(a, b), moveAtHandSpeed(b, c),
             engine::delay(0.2)));
}

void GeneratorClass2::SetJumpInstruction(Node* parent, Vec2 at, float delay) {
    using namespace engine;
    HintSprite* hint = addHint(parent, kPointer, &kPointerTip, kHintTag, Kind::Jump);
    hint->at = at;
    // The jump ends where it starts, so the pointer hops twice on the spot, 25 units high, then
    // rests for 0.5 s.
    loop(hint, delay, seq(place(at), jumpTo(0.4, at, 25, 2), engine::delay(0.5)));
}

void GeneratorClass2::SetMoveInstruction(Node* parent, Vec2 from, Vec2 to, int tag,
                                         float /*ignored*/) {
    using namespace engine;
    HintSprite* hint = addHint(parent, kHand, &kFingerTip, tag, Kind::Move);
    hint->from = from;
    hint->to = to;
    // The last parameter is not used, so the loop starts at once.
    loop(hint, 0, seq(place(from), moveAtHandSpeed(from, to), engine::delay(0.3)));
}

void GeneratorClass2::SetScaleInstruction(Node* parent, Vec2 at, int tag, float /*ignored*/) {
    HintSprite* hint = addHint(parent, kHand, &kFingerTip, tag, Kind::Tap);
    hint->at = at;
    loop(hint, 0, pulse(at, 1.1f, 0.2f));
}

void GeneratorClass2::SetRoundInstruction(Node* parent, Vec2 at, int tag, float /*ignored*/) {
    // With no anchor passed, the ring keeps the sprite's default one.
    HintSprite* hint = addHint(parent, kRing, nullptr, tag, Kind::Round);
    hint->at = at;
    loop(hint, 0, pulse(at, 1.2f, 0));
}

// Reaches only a hint tagged kHintTag; one set under another tag needs the form below.
void GeneratorClass2::ClearInstruction(Node* parent) {
    ClearInstruction(parent, kHintTag);
}

void GeneratorClass2::ClearInstruction(Node* parent, int tag) {
    if (parent == nullptr) {
        return;
    }
    // When no child has the tag nothing happens, so clearing twice is allowed.
    if (Node* hint = parent->childByTag(tag)) {
        parent->removeChild(hint);
    }
}

void GeneratorClass2::hide_indication(Node* parent) {
    if (parent == nullptr) {
        return;
    }
    if (Node* hint = parent->childByTag(kHintTag)) {
        // Only visibility changes: the hint stays on the parent with its tag, ready for
        // show_indication.
        hint->setVisible(false);
    }
}

void GeneratorClass2::show_indication(Node* parent) {
    if (parent == nullptr) {
        return;
    }
    if (Node* hint = parent->childByTag(kHintTag)) {
        hint->setVisible(true);
    }
}
