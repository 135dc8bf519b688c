// The page's input turned into engine input: each finger a touch, the mouse
// touch 0, Escape and Backspace the back key. Touch points arrive in CSS
// pixels of the canvas and go on in drawing-buffer pixels. Every handled
// event is kept from the page, so nothing scrolls, zooms or selects.
#include "web_impl.hpp"

#include <engine/director.hpp>
#include <engine/input.hpp>

#include <cstring>

namespace engine {

namespace {

// The pointer is the WebPlatform that installInput registered; a void pointer keeps no type, so
// the cast here has to name the same class that was stored there.
WebPlatform::Impl& implOf(void* user) {
    return static_cast<WebPlatform*>(user)->impl();
}

// Serves all four touch events. A start gives the finger an engine id kept in impl.touches under
// the browser's identifier; moves look that id up, and an end or cancel passes it on and then
// drops the entry.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebPlatform::Impl& impl = implOf(user);
    EventDispatcher& input = Director::instance().dispatcher();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did nothing this time. Without this skip, a second
        // finger's start would begin the first finger's touch again under a new id.
        if (!t.isChanged) {
            continue;
        }
        const Vec2 at =
            impl.toPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // Browsers may reuse an identifier once its finger lifts, but ids here only count up:
            // identifier 0 put down, lifted and put down again becomes touch 1, then touch 2.
            const int id = impl.nextTouch++;
            impl.touches[t.identifier] = id;
            input.touchBegan(id, at);
            continue;
        }
        const auto it = impl.touches.find(t.identifier);
        // A finger whose start was not recorded is ignored, so the game gets no move or end
        // without a beginning.
        if (it == impl.touches.end()) {
            continue;
        }
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            input.touchMoved(it->second, at);
        } else {
            if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
                input.touchEnded(it->second, at);
            } else {
                input.touchCancelled(it->second, at);
            }
            // Erased last, since the calls above still read the id through the iterator.
            impl.touches.erase(it);
        }
    }
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebPlatform::Impl& impl = implOf(user);
    EventDispatcher& input = Director::instance().dispatcher();
    const Vec2 at = impl.toPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) {
                return EM_FALSE;
            }
            impl.mouseDown = true;
            input.touchBegan(0, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Hovering with no button held is not a touch, so the game hears nothing of it.
            if (impl.mouseDown) {
                input.touchMoved(0, at);
            }
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            // Letting go of another button during a left-button drag does not end the touch.
            if (impl.mouseDown && e->button == 0) {
                impl.mouseDown = false;
                input.touchEnded(0, at);
            }
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

bool isBackKey(const EmscriptenKeyboardEvent* e) {
    return std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0 ||
           std::strcmp(e->key, "GoBack") == 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (!isBackKey(e)) {
        return EM_FALSE;
    }
    // A scene held for its packs hears nothing: back leaves it instead.
    auto* platform = static_cast<WebPlatform*>(user);
    if (platform->isWaitingForPacks()) {
        // Acts on release only: leaving empties the awaited packs, so if the press did it, the
        // release would reach the game as a key never pressed.
        if (type == EMSCRIPTEN_EVENT_KEYUP) {
            platform->leaveWait();
        }
        return EM_TRUE;
    }
    EventDispatcher& input = Director::instance().dispatcher();
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        // A held key sends keydown repeatedly; only the first counts as a press.
        if (!e->repeat) {
            input.keyPressed(kKeyBack);
        }
    } else {
        input.keyReleased(kKeyBack);
    }
    return EM_TRUE;  // Backspace would otherwise leave the page in some browsers
}

}  // namespace

void WebPlatform::Impl::installInput(WebPlatform* owner) {
    void* user = owner;
    emscripten_set_touchstart_callback(kCanvas, user, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, user, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, user, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, user, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, user, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, user, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, user, EM_FALSE, onMouse);
    // Keys are heard on the window because a canvas gets them only while it has focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, onKey);
}

}  // namespace engine
