// Sampling timelines and chaining bone transforms.
#include "skeleton_data.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The segment holding time: the index of the key at or before it, and how
// far towards the next key it is (0 when holding). Before the first key the
// first value holds, after the last the last.
template <class Key>
std::pair<std::size_t, float> segment(const std::vector<Key>& keys, float time) {
    // There must be at least one key. Leaving here also means the search below never returns the
    // first key, so the - 1 cannot wrap.
    if (time <= keys.front().time) {
        return {0, 0.0f};
    }
    // For keys at 0, 1 and 3 and time 2, next is the key at 3, i is 1 and the fraction is (2 - 1)
    // / (3 - 1) = 0.5.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Key& k) { return t < k.time; });
    const auto i = static_cast<std::size_t>(next - keys.begin()) - 1;
    if (next == keys.end() || keys[i].stepped) {
        return {i, 0.0f};
    }
    const float span = next->time - keys[i].time;
    return {i, span > 0 ? (time - keys[i].time) / span : 0.0f};
}

float rotationAt(const std::vector<Key1>& keys, float time) {
    const auto [i, f] = segment(keys, time);
    // A zero fraction may mean there is no next key, so keys[i + 1] must not be read before this
    // check.
    if (f == 0) {
        return keys[i].value;
    }
    // The short way round.
    float delta = std::fmod(keys[i + 1].value - keys[i].value, 360.0f);
    // From 350 to 10 the difference is -340, made 20 here, so halfway gives 360. The result is not
    // wrapped, as trs only takes its sine and cosine.
    if (delta > 180) {
        delta -= 360;
    } else if (delta < -180) {
        delta += 360;
    }
    return keys[i].value + delta * f;
}

Vec2 pairAt(const std::vector<Key2>& keys, float time) {
    const auto [i, f] = segment(keys, time);
    if (f == 0) {
        return {keys[i].x, keys[i].y};
    }
    return {keys[i].x + (keys[i + 1].x - keys[i].x) * f,
            keys[i].y + (keys[i + 1].y - keys[i].y) * f};
}

// Scales first, then turns, then moves: with scale 2 and 90 degrees, (1, 0) becomes (2, 0), then
// (0, 2), then (x, y + 2).
Affine trs(float x, float y, float degrees, float sx, float sy) {
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

}  // namespace

Pose setupPose(const SkeletonData& data) {
    Pose pose;
    pose.bones.reserve(data.bones.size());
    for (const auto& b : data.bones) {
        pose.bones.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
    }
    for (const auto& s : data.slots) {
        pose.attachments.push_back(s.attachment);
    }
    return pose;
}

// Values come from the setup pose, not from what the pose holds, so applying an animation twice
// does not add up. Channels without keys keep the pose's value. A setup rotation of 30 with a key
// of 15 gives 45.
void applyAnimation(const SkeletonData& data, const AnimationData& anim, float time, Pose& pose) {
    for (const auto& tl : anim.bones) {
        const BoneData& setup = data.bones[static_cast<std::size_t>(tl.bone)];
        BonePose& b = pose.bones[static_cast<std::size_t>(tl.bone)];
        if (!tl.rotate.empty()) {
            b.rotation = setup.rotation + rotationAt(tl.rotate, time);
        }
        if (!tl.translate.empty()) {
            const Vec2 t = pairAt(tl.translate, time);
            b.x = setup.x + t.x;
            b.y = setup.y + t.y;
        }
        if (!tl.scale.empty()) {
            const Vec2 s = pairAt(tl.scale, time);
            b.scaleX = setup.scaleX * s.x;
            b.scaleY = setup.scaleY * s.y;
        }
    }
    for (const auto& tl : anim.slots) {
        if (!tl.keys.empty()) {
            // Only the index matters, as attachment keys hold. Before the first key its name is
            // already in force, and an empty name leaves the slot bare.
            pose.attachments[static_cast<std::size_t>(tl.slot)] =
                tl.keys[segment(tl.keys, time).first].name;
        }
    }
}

std::vector<Affine> boneWorlds(const SkeletonData& data, const Pose& pose) {
    std::vector<Affine> world(data.bones.size());
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        const BonePose& p = pose.bones[i];
        const Affine local = trs(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        const int parent = data.bones[i].parent;
        // readBones puts parents first, so world[parent] is finished by now. The local transform
        // applies first, then the parent's.
        world[i] = parent >= 0 ? world[static_cast<std::size_t>(parent)] * local : local;
    }
    return world;
}

Affine regionTransform(const RegionData& r) {
    return trs(r.x, r.y, r.rotation, r.scaleX, r.scaleY);
}

}  // namespace engine
