// What the desktop platform keeps of SDL between frames, shared by its loop
// and its event handling.
#pragma once

#include "frame_record.hpp"
#include "gl_renderer.hpp"
#include "overlay.hpp"
#include "scene_pictures.hpp"

#include <engine/audio.hpp>
#include <engine/desktop_platform.hpp>

#include <SDL.h>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct DesktopPlatform::Sdl {
    explicit Sdl(FrameStats& stats) : record(stats) {}
    std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    Overlay overlay;
    ScenePictures pictures{ScenePictures::kFadeBudget};
    FrameRecord record;
    FrameStats::SlowFrame work;    // what ran in the frame under way
    AudioEngine* sound = nullptr;  // the SDL_mixer backend, when there is one
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;  // finger -> touch id (the mouse is 0)
    int nextFinger = 1;
    std::vector<std::pair<std::string, std::string>> newCards;  // shown after the tick
    std::chrono::steady_clock::time_point cardOpened;
};

}  // namespace engine
