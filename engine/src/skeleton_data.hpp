// Skeletons and texture atlases as read from their files, and the pose a
// skeleton takes at a moment of its animations.
#pragma once

#include <engine/geometry.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::array<std::uint8_t, 4> colour{255, 255, 255, 255};
    std::string attachment;  // the setup attachment; empty: none
};

struct RegionData {
    std::string path;  // the atlas key
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = -1, height = -1;  // -1: the atlas region's own size
};

struct Key1 {
    float time = 0, value = 0;
    bool stepped = false;
};
struct Key2 {
    float time = 0, x = 0, y = 0;
    bool stepped = false;
};
struct BoneTimeline {
    int bone = 0;
    std::vector<Key1> rotate;
    std::vector<Key2> translate, scale;
};
struct AttachmentKey {
    float time = 0;
    std::string name;     // empty: none
    bool stepped = true;  // an attachment holds until the next key
};
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};
struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

struct SkeletonData {
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unordered_map<std::string, RegionData>> skin;  // per slot
    std::vector<AnimationData> animations;
    const AnimationData* animation(std::string_view name) const;
};

struct AtlasPage {
    std::string file;
    int width = 0, height = 0;
};
struct AtlasRegion {
    std::string name;
    int page = 0;
    bool rotated = false;  // stored turned a quarter counter-clockwise
    int x = 0, y = 0;      // top-left in the page, y down
    int width = 0, height = 0;
    int origWidth = 0, origHeight = 0;
    int offsetX = 0, offsetY = 0;
    bool sized = false;  // a size or bounds line was read
};
struct AtlasData {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    const AtlasRegion* region(std::string_view name) const;
};

// nullopt with the reason when the text is not a usable skeleton.
std::optional<SkeletonData> parseSkeletonJson(std::string_view text, std::string& error);
// Tolerant: unknown keys are skipped; nullopt only when no page or region
// can be made out, or a region has an absurd size.
std::optional<AtlasData> parseAtlas(std::string_view text, std::string& error);

// --- pose -------------------------------------------------------------------

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};
struct Pose {
    std::vector<BonePose> bones;
    std::vector<std::string> attachments;  // per slot
};

Pose setupPose(const SkeletonData& data);
// Applies the animation at time (already wrapped for loops) over the pose:
// rotation and translation add to the setup pose, scale multiplies it.
void applyAnimation(const SkeletonData& data, const AnimationData& anim, float time, Pose& pose);
// Each bone's transform into the skeleton's space (y up, degrees
// counter-clockwise).
std::vector<Affine> boneWorlds(const SkeletonData& data, const Pose& pose);
// The transform of a region attachment's quad space into its bone's space.
Affine regionTransform(const RegionData& region);

}  // namespace engine
