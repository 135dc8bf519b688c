// The outside world turned into engine input: the left mouse button is touch
// 0, each finger a further touch, Escape and Backspace the back key; window
// events become background, foreground and the end of the app.
#include "desktop_sdl.hpp"

#include <engine/director.hpp>
#include <engine/input.hpp>

namespace engine {

namespace {

// SDLK_AC_BACK is the key code SDL gives for a system back button, so all three keys reach the
// game as one.
bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

// SDL reports a finger as a fraction of the window, 0 to 1, while the mouse comes in window
// coordinates. Scaling by the window size puts both in the same space: x = 0.5 in a window 1280
// wide gives 640.
Vec2 fingerPixel(const SDL_TouchFingerEvent& f, SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
}

}  // namespace

void DesktopPlatform::handleEvents(Application&) {
    EventDispatcher& input = Director::instance().dispatcher();
    Sdl& s = *sdl_;
    SDL_Event e;
    // Empties the queue in one go. Quit and background events only set flags here, which the loop
    // and updateBackground act on once this returns.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // There may be no view yet. The new size is in window coordinates, as are
                        // the touches, so the two stay in step.
                        if (View* view = Director::instance().view()) {
                            view->setFrameSize({static_cast<float>(e.window.data1),
                                                static_cast<float>(e.window.data2)});
                        }
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                minimised_ = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                minimised_ = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes up from a finger are dropped, or one finger would
                // count as two touches.
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                if (s.overlay.isCardShown()) {
                    s.overlay.closeCard();  // the card takes the click; the game never sees it
                    break;
                }
                // Motion and release are passed on only while this is set, so a click that closed
                // a card sends the game no stray move or end.
                s.mouseDown = true;
                input.touchBegan(0, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (s.mouseDown && e.motion.which != SDL_TOUCH_MOUSEID) {
                    input.touchMoved(0, {float(e.motion.x), float(e.motion.y)});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
                    s.mouseDown = false;
                    input.touchEnded(0, {float(e.button.x), float(e.button.y)});
                }
                break;
            case SDL_FINGERDOWN:
                if (s.overlay.isCardShown()) {
                    s.overlay.closeCard();
                    break;
                }
                // Ids count up from 1 and are not reused when a finger lifts: with 1 and 2 down,
                // lifting 1 and touching again gives 3. Touch 0 stays the mouse's.
                s.fingers[e.tfinger.fingerId] = s.nextFinger++;
                input.touchBegan(s.fingers[e.tfinger.fingerId], fingerPixel(e.tfinger, s.window));
                break;
            case SDL_FINGERMOTION:
                if (auto it = s.fingers.find(e.tfinger.fingerId); it != s.fingers.end()) {
                    input.touchMoved(it->second, fingerPixel(e.tfinger, s.window));
                }
                break;
            case SDL_FINGERUP:
                // A finger that went down to close a card was never entered in the map, so its
                // motion and lift are ignored.
                if (auto it = s.fingers.find(e.tfinger.fingerId); it != s.fingers.end()) {
                    input.touchEnded(it->second, fingerPixel(e.tfinger, s.window));
                    s.fingers.erase(it);
                }
                break;
            case SDL_KEYDOWN:
                // Holding the key counts as one press. While a card is up the press is withheld,
                // and the release below closes the card instead.
                if (isBackKey(e.key.keysym.sym) && !e.key.repeat && !s.overlay.isCardShown()) {
                    input.keyPressed(kKeyBack);
                }
                break;
            case SDL_KEYUP:
                if (!isBackKey(e.key.keysym.sym)) {
                    break;
                }
                if (s.overlay.isCardShown()) {
                    s.overlay.closeCard();  // back closes an advert, as on a phone
                } else {
                    input.keyReleased(kKeyBack);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
