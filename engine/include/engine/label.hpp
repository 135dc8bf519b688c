// A single-line TrueType label, left and top aligned. Its content size comes
// from the font's metrics, so headless runs know it too. A missing font falls
// back to the font bundled with the project; a font still on its way (a data
// pack of the page downloading) leaves the label undrawn until it arrives.
#pragma once

#include <engine/node.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct FontGlyphs;

class Label : public Node {
public:
    static std::unique_ptr<Label> createWithTTF(std::string text, std::string fontFile,
                                                float pointSize);
    // A font installed on the system by name; falls back like a missing TTF.
    static std::unique_ptr<Label> createWithSystemFont(std::string text, std::string fontName,
                                                       float pointSize);
    ~Label() override;

    void setString(std::string text);
    const std::string& string() const { return text_; }
    void setTextColor(Color3B c) { color_ = c; }
    Color3B textColor() const { return color_; }
    const std::string& fontFile() const { return font_; }
    float pointSize() const { return size_; }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    Label();
    void relayout();
    // A label whose font was still on its way takes the font once new files
    // have arrived; true when it has a font to draw with.
    bool fontReady();
    std::string text_;
    std::string font_;
    std::string fontPath_;  // the file looked for, which a system font name becomes
    std::uint64_t arrivalsSeen_ = 0;
    float size_ = 12;
    Color3B color_;
    std::shared_ptr<FontGlyphs> glyphs_;
};

}  // namespace engine
