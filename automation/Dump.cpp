/*
 * Describes the running game as JSON. dumpState gathers the time, globals, scene stack, running
 * layer, named nodes, hint, audio and host calls, using the small helpers above it. runningLayer
 * and layerClass decide what counts as the current screen and what it is called, and the bot and
 * the input helpers build on them too. Most numbers pass through tidy so that equal states give
 * equal text.
 */
#include "automation/Dump.hpp"

#include "ads/StandInHost.hpp"
#include "app/Globals.hpp"
#include "automation/LayerFields.hpp"
#include "toolkit/GeneratorClass2.hpp"
#include "toolkit/HintSprite.hpp"

#include <engine/action.hpp>
#include <engine/assets.hpp>
#include <engine/audio.hpp>
#include <engine/director.hpp>
#include <engine/label.hpp>
#include <engine/progress_timer.hpp>
#include <engine/sprite.hpp>

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace automation {
namespace {

using nlohmann::json;

json point(engine::Vec2 p) {
    return json::array({p.x, p.y});
}

// Rounds away float noise so dumps of the same state compare equal as text.
double tidy(double v) {
    // Three decimals are kept, so 1.23456 becomes 1.235. A small negative such as -0.0004 rounds
    // to minus zero, which would print differently from zero, so the next line replaces it.
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;
}
json tidyPoint(engine::Vec2 p) {
    return json::array({tidy(p.x), tidy(p.y)});
}

json globals() {
    json vids = json::array();
    for (bool b : LSVidChk) {
        vids.push_back(b);
    }
    return {{"LEVELNO", LEVELNO},   {"RSCENENO", RSCENENO},  {"CHAR_NO", CHAR_NO},
            {"MUSIC", MUSIC},       {"LSVidChk", vids},      {"IPhone5", IPhone5},
            {"BtnPosI5", BtnPosI5}, {"ToolPosI5", ToolPosI5}};
}

// Walks the tree depth first, parent before children. Unnamed nodes are left out themselves but
// still searched, so a named node below one is found.
void collectNamed(const engine::Node& node, json& out) {
    for (const engine::Node* child : node.children()) {
        if (!child->name().empty()) {
            std::string key = child->name();
            // out is shared by the whole walk, so names repeated under different parents also get
            // a number: three nodes called "star" become "star", "star#2" and "star#3". The
            // numbers follow tree order, so reordering children can change which node a key means.
            for (int n = 2; out.contains(key); ++n) {
                key = child->name() + "#" + std::to_string(n);
            }
            out[key] = dumpNode(*child);
        }
        collectNamed(*child, out);
    }
}

json audio() {
    auto& director = engine::Director::instance();
    const engine::RecordingAudio* rec = director.audioRecorder();
    json out = {{"music", nullptr},
                {"musicVolume", tidy(director.audio().backgroundMusicVolume())},
                {"playing", json::array()},
                {"log", json::array()}};
    // Without a recorder the music stays null and both lists stay empty, but the volume above is
    // still real, since it comes from the audio engine itself.
    if (rec == nullptr) {
        return out;
    }
    if (!rec->music().empty()) {
        out["music"] = rec->music();
    }
    for (const auto& p : rec->playing()) {
        out["playing"].push_back(
            {{"id", p.id}, {"file", p.file}, {"loop", p.loop}, {"paused", p.paused}});
    }
    for (const auto& e : rec->log()) {
        json entry = {{"t", tidy(e.t)}, {"op", e.op}};
        // Fields that say nothing for an entry are omitted: an empty file, an id of 0, loop for
        // anything but "play" and "music", and value for anything but "musicVolume". Readers must
        // allow for missing keys.
        if (!e.file.empty()) {
            entry["file"] = e.file;
        }
        if (e.id != 0) {
            entry["id"] = e.id;
        }
        if (e.op == "play" || e.op == "music") {
            entry["loop"] = e.loop;
        }
        if (e.op == "musicVolume") {
            entry["value"] = tidy(e.value);
        }
        out["log"].push_back(std::move(entry));
    }
    return out;
}

json hostCalls() {
    json out = json::array();
    // With no current host the result is an empty array, not null.
    if (const StandInHost* host = StandInHost::current()) {
        for (const auto& call : host->calls()) {
            out.push_back({{"t", tidy(call.t)},
                           {"class", call.cls},
                           {"method", call.method},
                           {"args", call.args}});
        }
    }
    return out;
}

}  // namespace

engine::Layer* screenLayer(engine::Scene* scene) {
    // Null is accepted so that runningLayer can pass on the running scene without checking it.
    if (scene == nullptr) {
        return nullptr;
    }
    for (engine::Node* child : scene->children()) {
        // The cast also matches classes derived from Layer, which is how a screen's own type is
        // found. Only direct children are tried.
        if (auto* layer = dynamic_cast<engine::Layer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

engine::Layer* runningLayer() {
    return screenLayer(engine::Director::instance().runningScene());
}

std::string layerClass(const engine::Node* layer) {
    if (layer == nullptr) {
        return "";
    }
    // typeid on the dereferenced pointer gives the object's real class, not Node. A class inside a
    // namespace would come back with its qualifier and no longer match the plain names Bot::look
    // compares with.
    const char* mangled = typeid(*layer).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it must be released with std::free and not
    // delete. The returned string is copied from it before that happens.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is returned, so a non-null layer still yields a name.
    return status == 0 && demangled ? demangled.get() : mangled;
}

json dumpNode(const engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    json out = {
        {"parent", node.parent() ? node.parent()->name() : ""},
        {"position", tidyPoint(node.position())},
        {"box", json::array({tidy(box.minX()), tidy(box.minY()), tidy(box.size.width),
                             tidy(box.size.height)})},
        {"scale", json::array({tidy(node.scaleX()), tidy(node.scaleY())})},
        {"rotation", tidy(node.rotation())},
        {"opacity", node.opacity()},
        {"visible", node.isVisible()},
        {"z", node.localZOrder()},
        {"tag", node.tag()},
        {"actions", node.numberOfRunningActions()},
    };
    // These type checks are independent of each other, so a node adds the keys of each type it
    // matches.
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        out["image"] = sprite->imageFile();
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        out["text"] = label->string();
    }
    if (const auto* progress = dynamic_cast<const engine::ProgressTimer*>(&node)) {
        out["percentage"] = tidy(progress->percentage());
        // A timer may have no sprite, and then "image" is left out.
        if (progress->sprite() != nullptr) {
            out["image"] = progress->sprite()->imageFile();
        }
    }
    return out;
}

json dumpHint(const engine::Node* layer) {
    const HintSprite* hint = FindHint(layer);
    if (hint == nullptr) {
        return nullptr;
    }
    // Points as the layer tests touches, wherever the hint is drawn; "on"
    // names the node it is drawn on and "hand" is where the hand is now.
    const engine::Node* on = hint->parent();
    // Hint points are stored in the space of the node the hint hangs on. They go through world
    // space into the layer's, unless that node is the layer and no conversion is needed. They are
    // not rounded, unlike the node positions.
    auto inLayer = [layer, on](engine::Vec2 p) {
        return point(on == layer ? p : layer->convertToNodeSpace(on->convertToWorldSpace(p)));
    };
    json out;
    // Five kinds become two for the reader: a double move is a "move" with an extra "via", and
    // Tap, Jump and Round are all a "tap" at one point.
    switch (hint->kind) {
        case HintSprite::Kind::Move:
            out = {{"kind", "move"}, {"from", inLayer(hint->from)}, {"to", inLayer(hint->to)}};
            break;
        case HintSprite::Kind::DoubleMove:
            out = {{"kind", "move"},
                   {"from", inLayer(hint->from)},
                   {"via", inLayer(hint->via)},
                   {"to", inLayer(hint->to)}};
            break;
        case HintSprite::Kind::Tap:
        case HintSprite::Kind::Jump:
        case HintSprite::Kind::Round:
            out = {{"kind", "tap"}, {"at", inLayer(hint->at)}};
            break;
    }
    out["parent"] = layerClass(on);
    // An unnamed node, or the layer itself, is given by its class instead, so "on" then repeats
    // "parent".
    out["on"] = on == layer || on->name().empty() ? layerClass(on) : on->name();
    out["hand"] = inLayer(hint->position());
    return out;
}

json dumpState() {
    auto& director = engine::Director::instance();
    json scenes = json::array();
    for (engine::Scene* scene : director.sceneStack()) {
        // A stacked scene without a layer still gets an entry, an empty string, so positions match
        // the scene stack.
        scenes.push_back(layerClass(screenLayer(scene)));
    }
    engine::Layer* layer = runningLayer();
    json layerJson = nullptr;
    json nodes = json::object();
    // Without a layer, "layer" stays null and "nodes" an empty object. During a transition
    // "running" says so, but both are still filled from the running scene.
    if (layer != nullptr) {
        layerJson = {{"class", layerClass(layer)},
                     {"position", tidyPoint(layer->position())},
                     {"anchor", tidyPoint(layer->anchorPoint())},
                     {"scale", json::array({tidy(layer->scaleX()), tidy(layer->scaleY())})},
                     {"fields", layerFields(*layer)}};
        collectNamed(*layer, nodes);
    }
    return {{"time", tidy(director.time())},
            {"frame", director.frames()},
            {"language", engine::Assets::instance().language()},
            {"globals", globals()},
            {"scenes", scenes},
            {"running", director.isInTransition() ? json("transition") : json(layerClass(layer))},
            {"layer", layerJson},
            {"nodes", nodes},
            {"hint", dumpHint(layer)},
            {"audio", audio()},
            {"host", hostCalls()}};
}

}  // namespace automation
