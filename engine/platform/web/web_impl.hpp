// What the web platform keeps between frames, shared by its loop, its event
// handlers and the calls that come in from the page's JavaScript.
#pragma once

#include "gl_renderer.hpp"
#include "render_scale.hpp"
#include "scene_pictures.hpp"

#include <engine/web_platform.hpp>

#include <cstdint>
#include <emscripten/html5.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

class Scene;

struct WebPlatform::Impl {
    static constexpr const char* kCanvas = "#canvas";

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GlRenderer> renderer;
    bool contextLost = false;
    // The screen's pixels under the canvas: the game's view and its touches
    // work in these. The drawing buffer has them times the render scale.
    int pixelWidth = 0, pixelHeight = 0;
    int bufferWidth = 0, bufferHeight = 0;
    double cssWidth = 1, cssHeight = 1;
    RenderScale renderScale;
    bool timingFrame = false;  // the last drawn frame's main-thread time is on its way
    int launchSteps = 0;       // taken so far, one per frame until launched
    bool launched = false;
    bool firstFrameDrawn = false;

    double lastFrame = 0;  // ms, emscripten_get_now()
    double owed = 0;       // seconds of game time not ticked yet

    // Pictures: which each living scene shows, and since when (ms) a frame
    // has been held back for one still on its way with none coming (0: none is).
    ScenePictures pictures;
    double heldSince = 0;
    int picturesIn = 0;  // pictures decoded when last looked

    bool pageHidden = false;   // the page is not on screen
    bool covered = false;      // the host shows an advert over the game
    bool askedHidden = false;  // automation asked for the background
    bool inBackground = false;

    // Data packs: which pack holds each file (by its path in the data
    // folder), and the packs a newly running scene still waits for.
    std::string dataFolder;
    std::map<std::string, std::string> packOfFile;
    std::set<std::string> packsIn;
    std::string first;
    std::vector<std::string> alongside;
    const Scene* watchedScene = nullptr;
    std::set<std::string> awaited;
    std::set<std::string> onTheWay;  // asked for and not in yet

    // Touches: the page's identifiers to ours (the mouse is 0).
    std::map<long, int> touches;
    int nextTouch = 1;
    bool mouseDown = false;

    // The settings file as last copied to IndexedDB.
    ino_t settingsInode = 0;
    time_t settingsTime = 0;
    double settingsChecked = 0;  // ms

    void installInput(WebPlatform* owner);
    // A renderer (again, after a lost context), whose pictures the page's
    // worker decodes when it can start.
    void newRenderer();
    // Asks for the living scenes' pictures, takes in what is decoded and
    // sends pixels up, within the frame's share of time.
    void takeInPictures();
    // Takes in pictures, then draws the frame unless it would meet one still
    // on its way; false when it was held back.
    bool drawFrame();
    void readPackIndex();
    // True once the page has unpacked the pack; its first such answer tells
    // the assets that new files have arrived.
    bool packIn(const std::string& pack);
    // Looks at every pack on its way, so a file's arrival is noticed even
    // when nothing waits for it.
    void pollArrivals();
    Vec2 toPixels(double cssX, double cssY) const;
};

// The page's JavaScript (library_web.js, library_audio.js).
extern "C" {
int ls_web_pack_state(const char* pack);  // 0 not asked, 1 on its way, 2 in
void ls_web_pack_want(const char* pack);
void ls_web_waiting(int waiting);  // the page's progress bar over the game
void ls_web_settings_sync();
void ls_web_ended();
char* ls_web_host_call(const char* method, const char* argsJson);  // malloc'd, or null
void ls_audio_set_hidden(int hidden);
// The picture decoder's worker (library_decode.js).
int ls_web_decoder_start();  // 0: there is none (no Worker, or ?decoder=0)
int ls_web_decoder_state();  // 0 starting, 1 running, 2 failed or none
int ls_web_decoder_send(unsigned ticket, const std::uint8_t* bytes, int size, int cut, int trim,
                        double scaleX, double scaleY, int x0, int y0, int x1, int y1, int fullWidth,
                        int fullHeight);
// The first answer's numbers (see library_decode.js), 0 when none has come.
int ls_web_decoder_next(int* fields);
// Copies that answer's pixels (when `pixels` is not null) and its reason,
// then lets it go.
void ls_web_decoder_take(std::uint8_t* pixels, char* why, int whyBytes);
}

}  // namespace engine
