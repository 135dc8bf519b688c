// The JSON skeleton (3.8 layout) to skeleton data: bones, slots, region
// attachments of the default skin, and bone and attachment timelines.
#include "skeleton_data.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using json = nlohmann::json;

// Anything but a number of magnitude below 1e9 gives the fallback: a missing key, a string, even a
// j that is no object. The bound also keeps the narrowing to float finite.
float num(const json& j, const char* key, float fallback) {
    if (!j.is_object()) {
        return fallback;
    }
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number()) {
        return fallback;
    }
    const auto v = it->get<double>();
    return std::isfinite(v) && std::abs(v) < 1e9 ? static_cast<float>(v) : fallback;
}

std::string str(const json& j, const char* key, std::string fallback = {}) {
    if (!j.is_object()) {
        return fallback;
    }
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Gives a shared null instead of failing, so lookups can be chained without checks; looping over
// that null runs zero times. The result refers into j, so the document must outlive it.
const json& member(const json& j, const char* key) {
    static const json kNull;
    if (!j.is_object()) {
        return kNull;
    }
    const auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

// Takes two hex digits per channel in order; a missing or malformed pair leaves that channel at
// 255. "ff8000" gives 255, 128, 0 and, with no fourth pair, 255.
std::array<std::uint8_t, 4> colour(const std::string& hex) {
    std::array<std::uint8_t, 4> c{255, 255, 255, 255};
    for (std::size_t i = 0; i < 4 && i * 2 + 2 <= hex.size(); ++i) {
        const std::string byte = hex.substr(i * 2, 2);
        // Checking both digits first keeps std::stoi from throwing std::invalid_argument, which
        // parseSkeletonJson does not catch, and from accepting a pair such as "+f".
        if (std::isxdigit(static_cast<unsigned char>(byte[0])) &&
            std::isxdigit(static_cast<unsigned char>(byte[1]))) {
            c[i] = static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16));
        }
    }
    return c;
}

template <class V>
int indexOf(const V& items, const std::string& name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Parents are looked up only among the bones already read, so a parent's index is below its
// child's. boneWorlds depends on that order to get by with a single pass; a name first defined at
// or after the bone itself is an error.
bool readBones(const json& doc, SkeletonData& d, std::string& error) {
    for (const json& b : member(doc, "bones")) {
        BoneData bone;
        bone.name = str(b, "name");
        const std::string parent = str(b, "parent");
        if (!parent.empty()) {
            bone.parent = indexOf(d.bones, parent);
            if (bone.parent < 0) {
                error = "bone \"" + bone.name + "\" names parent \"" + parent +
                        "\" before it is defined";
                return false;
            }
        }
        bone.length = num(b, "length", 0);
        bone.x = num(b, "x", 0);
        bone.y = num(b, "y", 0);
        bone.rotation = num(b, "rotation", 0);
        bone.scaleX = num(b, "scaleX", 1);
        bone.scaleY = num(b, "scaleY", 1);
        d.bones.push_back(std::move(bone));
    }
    if (d.bones.empty()) {
        error = "no bones";
        return false;
    }
    return true;
}

// Needs the bones in place, as each slot stores its bone's index. An unknown bone rejects the
// whole file, whereas unknown slots in a skin or animation are skipped.
bool readSlots(const json& doc, SkeletonData& d, std::string& error) {
    for (const json& s : member(doc, "slots")) {
        SlotData slot;
        slot.name = str(s, "name");
        slot.bone = indexOf(d.bones, str(s, "bone"));
        if (slot.bone < 0) {
            error = "slot \"" + slot.name + "\" is on unknown bone \"" + str(s, "bone") + "\"";
            return false;
        }
        slot.colour = colour(str(s, "color", "ffffffff"));
        slot.attachment = str(s, "attachment");
        d.slots.push_back(std::move(slot));
    }
    // One map per slot, empty or not, so that a slot index is valid in skin too.
    d.skin.resize(d.slots.size());
    return true;
}

// The skin called "default", else the first: an array of skins (3.8) or an
// object of them (older files).
const json& defaultSkinAttachments(const json& doc) {
    // In the array form the attachments sit under a skin's "attachments"; in the object form the
    // skin's value is itself the attachment map.
    const json& skins = member(doc, "skins");
    if (skins.is_array()) {
        for (const json& s : skins) {
            if (str(s, "name") == "default") {
                return member(s, "attachments");
            }
        }
        return skins.empty() ? member(skins, "") : member(skins.front(), "attachments");
    }
    if (skins.is_object() && !skins.empty()) {
        return skins.contains("default") ? skins["default"] : skins.begin().value();
    }
    return member(skins, "");
}

void readSkin(const json& doc, SkeletonData& d) {
    const json& attachments = defaultSkinAttachments(doc);
    if (!attachments.is_object()) {
        return;
    }
    for (const auto& [slotName, entries] : attachments.items()) {
        const int slot = indexOf(d.slots, slotName);
        if (slot < 0 || !entries.is_object()) {
            continue;
        }
        for (const auto& [key, a] : entries.items()) {
            if (str(a, "type", "region") != "region") {
                continue;  // meshes and the rest are beyond what we draw
            }
            RegionData r;
            // The atlas key falls back from path to name to the entry's own key, while the map
            // stays keyed by the entry. Entry "head" with name "head-2" and no path is stored
            // under "head" with path "head-2".
            r.path = str(a, "path", str(a, "name", key));
            r.x = num(a, "x", 0);
            r.y = num(a, "y", 0);
            r.rotation = num(a, "rotation", 0);
            r.scaleX = num(a, "scaleX", 1);
            r.scaleY = num(a, "scaleY", 1);
            r.width = num(a, "width", -1);
            r.height = num(a, "height", -1);
            d.skin[static_cast<std::size_t>(slot)].emplace(key, std::move(r));
        }
    }
}

bool stepped(const json& key) {
    return str(key, "curve") == "stepped";
}

// An animation's timelines share one duration, which only grows: a rotate track ending at 0.5 and
// an attachment track ending at 0.8 leave 0.8. Anything that is not an array gives no keys, which
// applyAnimation takes as an untouched channel.
template <class Key, class Fill>
std::vector<Key> readKeys(const json& keys, float& duration, Fill fill) {
    std::vector<Key> out;
    if (!keys.is_array()) {
        return out;
    }
    for (const json& k : keys) {
        Key key;
        key.time = std::max(0.0f, num(k, "time", 0));
        // The key's own default counts: an AttachmentKey starts stepped and must stay so without a
        // "curve". Other curves, such as Bezier control points, leave bone keys linear.
        key.stepped = key.stepped || stepped(k);
        fill(k, key);
        duration = std::max(duration, key.time);
        out.push_back(key);
    }
    // segment() searches by time and needs this order. Being stable, the sort keeps keys of equal
    // time in file order: of times 0, 1 and 1, sampling at 1 picks the last.
    std::stable_sort(out.begin(), out.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    return out;
}

AnimationData readAnimation(const std::string& name, const json& a, const SkeletonData& d) {
    AnimationData anim;
    anim.name = name;
    const json& bones = member(a, "bones");
    if (bones.is_object()) {
        for (const auto& [boneName, t] : bones.items()) {
            const int bone = indexOf(d.bones, boneName);
            if (bone < 0) {
                continue;
            }
            BoneTimeline tl;
            tl.bone = bone;
            // The angle may be under either key; "angle" wins when both are numbers.
            tl.rotate = readKeys<Key1>(
                member(t, "rotate"), anim.duration,
                [](const json& k, Key1& key) { key.value = num(k, "angle", num(k, "value", 0)); });
            tl.translate =
                readKeys<Key2>(member(t, "translate"), anim.duration, [](const json& k, Key2& key) {
                    key.x = num(k, "x", 0);
                    key.y = num(k, "y", 0);
                });
            // Missing factors are 1 because scale multiplies the setup pose, whereas missing
            // offsets are 0 because translation adds to it.
            tl.scale =
                readKeys<Key2>(member(t, "scale"), anim.duration, [](const json& k, Key2& key) {
                    key.x = num(k, "x", 1);
                    key.y = num(k, "y", 1);
                });
            anim.bones.push_back(std::move(tl));
        }
    }
    const json& slots = member(a, "slots");
    if (slots.is_object()) {
        for (const auto& [slotName, t] : slots.items()) {
            const int slot = indexOf(d.slots, slotName);
            if (slot < 0) {
                continue;
            }
            SlotTimeline tl;
            tl.slot = slot;
            tl.keys = readKeys<AttachmentKey>(
                member(t, "attachment"), anim.duration,
                [](const json& k, AttachmentKey& key) { key.name = str(k, "name"); });
            anim.slots.push_back(std::move(tl));
        }
    }
    return anim;
}

}  // namespace

// Points into animations, so the result dangles once that vector is changed or destroyed; nullptr
// when no name matches.
const AnimationData* SkeletonData::animation(std::string_view name) const {
    for (const auto& a : animations) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

// The order of reading is fixed: slots name bones, the skin names slots, and animations name both,
// each resolved to an index in a list already filled.
std::optional<SkeletonData> parseSkeletonJson(std::string_view text, std::string& error) {
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        SkeletonData d;
        d.width = num(member(doc, "skeleton"), "width", 0);
        d.height = num(member(doc, "skeleton"), "height", 0);
        if (!readBones(doc, d, error) || !readSlots(doc, d, error)) {
            return std::nullopt;
        }
        readSkin(doc, d);
        const json& anims = member(doc, "animations");
        if (anims.is_object()) {
            for (const auto& [name, a] : anims.items()) {
                d.animations.push_back(readAnimation(name, a, d));
            }
        }
        return d;
    } catch (const json::exception& e) {
        error = std::string("unexpected JSON shape: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace engine
