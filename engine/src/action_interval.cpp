// The timed changes of a node: move, jump, scale, turn, fade, progress and
// frame animation, as the records of action_program.hpp. Each reads its
// starting values when it starts (action_step.cpp).
#include "action_program.hpp"

#include <engine/action.hpp>

#include <algorithm>

namespace engine {
namespace {

OpHead timedHead(OpKind kind, std::size_t bytes, double seconds, std::uint8_t flag = 0) {
    // A negative time becomes 0, so the sums and maxima taken over children never see one below
    // zero.
    return OpHead{kind, flag, 0, 0, static_cast<std::uint32_t>(bytes), std::max(0.0, seconds)};
}

// v fills both arg and delta: for a move by a displacement delta is already right, while the flag
// marks v as an end point. A jump begins with a MoveOp, so it passes its own kind and full size;
// with sizeof(MoveOp) the record after it would be sought in the middle of the jump.
MoveOp moveOp(double seconds, Vec2 v, bool toPoint, OpKind kind = OpKind::Move,
              std::size_t bytes = sizeof(MoveOp)) {
    return MoveOp{timedHead(kind, bytes, seconds, toPoint ? 1 : 0), v, v, {}, {}};
}

FinitePtr jump(double seconds, Vec2 v, bool toPoint, float height, int count) {
    // Without hops only the displacement is left, so a plain move is made and the height is
    // dropped.
    if (count <= 0) {
        return ActionProgram::leaf(moveOp(seconds, v, toPoint));
    }
    return ActionProgram::leaf(
        JumpOp{moveOp(seconds, v, toPoint, OpKind::Jump, sizeof(JumpOp)), height, count});
}

FinitePtr scale(double seconds, float sx, float sy, bool relative) {
    // The flag tells a factor on the current scale from an absolute one; begin and end stay zero
    // until the start.
    return ActionProgram::leaf(ScaleOp{
        timedHead(OpKind::Scale, sizeof(ScaleOp), seconds, relative ? 1 : 0), {sx, sy}, {}, {}});
}

FinitePtr rotate(double seconds, float degrees, bool aboutY) {
    // Both axes share this record, and the flag picks the vertical one.
    return ActionProgram::leaf(RotateToOp{
        timedHead(OpKind::RotateTo, sizeof(RotateToOp), seconds, aboutY ? 1 : 0), degrees, 0, 0});
}

}  // namespace

FinitePtr moveTo(double s, Vec2 p) {
    return ActionProgram::leaf(moveOp(s, p, true));
}
FinitePtr moveBy(double s, Vec2 delta) {
    return ActionProgram::leaf(moveOp(s, delta, false));
}
FinitePtr jumpTo(double s, Vec2 p, float height, int count) {
    return jump(s, p, true, height, count);
}
FinitePtr jumpBy(double s, Vec2 delta, float height, int count) {
    return jump(s, delta, false, height, count);
}
FinitePtr scaleTo(double s, float k) {
    return scale(s, k, k, false);
}
FinitePtr scaleTo(double s, float sx, float sy) {
    return scale(s, sx, sy, false);
}
FinitePtr scaleBy(double s, float k) {
    return scale(s, k, k, true);
}
FinitePtr scaleBy(double s, float sx, float sy) {
    return scale(s, sx, sy, true);
}
FinitePtr rotateTo(double s, float degrees) {
    return rotate(s, degrees, false);
}
FinitePtr rotateBy(double s, float degrees) {
    // A turn by an amount has a record of its own, with no end angle and no choice of axis.
    return ActionProgram::leaf(
        RotateByOp{timedHead(OpKind::RotateBy, sizeof(RotateByOp), s), degrees, 0});
}
FinitePtr rotateYTo(double s, float degrees) {
    return rotate(s, degrees, true);
}
FinitePtr fadeIn(double s) {
    return fadeTo(s, 255);
}
FinitePtr fadeOut(double s) {
    return fadeTo(s, 0);
}
FinitePtr fadeTo(double s, int opacity) {
    // The opacity is held to 0..255, so 300 becomes 255 and -20 becomes 0. The last 255 only fills
    // begin until the action starts.
    return ActionProgram::leaf(
        FadeOp{timedHead(OpKind::Fade, sizeof(FadeOp), s), std::clamp(opacity, 0, 255), 255});
}
FinitePtr progressTo(double s, float percentage) {
    // The bar is null until there is a target to take it from.
    return ActionProgram::leaf(
        ProgressOp{timedHead(OpKind::Progress, sizeof(ProgressOp), s), nullptr, percentage, 0});
}
FinitePtr animate(std::vector<std::string> frames, double perFrame) {
    // Counted before the list is moved away below. Four frames at 0.1 give 0.4 seconds; an empty
    // list or a time per frame of 0 or less gives 0.
    const double seconds = perFrame > 0 ? perFrame * static_cast<double>(frames.size()) : 0;
    auto held = std::make_unique<std::vector<std::string>>(std::move(frames));
    // As in call(), held keeps the list until the record exists to own it. shown starts at -1,
    // which is no frame's index, so even frame 0 counts as new.
    FinitePtr a = ActionProgram::leaf(
        AnimateOp{timedHead(OpKind::Animate, sizeof(AnimateOp), seconds), held.get(), nullptr, -1});
    held.release();
    return a;
}

}  // namespace engine
