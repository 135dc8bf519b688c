// What the desktop draws over the game for a stand-in host: labelled strips
// where banners would be and a card where a full-screen advert would be.
// Drawn in window pixels with the GL renderer, text from a baked font atlas.
#pragma once

#include <engine/desktop_platform.hpp>
#include <engine/renderer.hpp>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GlRenderer;

class Overlay {
public:
    Overlay();
    ~Overlay();
    void showStrip(StripPlace place, std::string label, int heightPixels);
    void hideStrip(StripPlace place);
    // Cards wait in line: closing one shows the next.
    void showCard(std::string title, std::string label);
    bool isCardShown() const { return !cards_.empty(); }
    void closeCard();

    bool isEmpty() const { return strips_.empty() && cards_.empty(); }
    // Draws in a space of the window's size; the renderer's space is left
    // at the window's size.
    void draw(GlRenderer& renderer, float width, float height);
    void releaseTextures(GlRenderer& renderer);

private:
    struct Strip {
        std::string label;
        int height = 0;
    };
    struct Card {
        std::string title, label;
    };
    struct Font;
    void rect(GlRenderer& r, float x, float y, float w, float h, Color4F c, float height);
    void text(GlRenderer& r, const std::string& s, float cx, float cy, float scale, Color4F c,
              float height);
    float textWidth(const std::string& s, float scale);
    void loadFont(GlRenderer& renderer);

    std::map<StripPlace, Strip> strips_;
    std::deque<Card> cards_;
    std::unique_ptr<Font> font_;
};

}  // namespace engine
