#pragma once
// A line (or lines, split at '\n') of UTF-8 text in a bitmap font. The content size comes from the
// font's metrics alone: width = the widest line's advances plus kerning, height = line height ×
// lines, so layout is the same with or without a renderer. Left-aligned inside that box; anchor
// (0.5, 0.5). Letters the font lacks are skipped and logged once per font and letter.
//
// The label keeps its vertices: a frame in which neither the text nor the label's place, opacity
// or colour changed hands the same vertices to the renderer again, and nothing is allocated once
// the buffers have grown to the longest text shown.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/FontCache.h"

namespace engine {

class LabelBMFont : public Node {
public:
    enum class Alignment { Left, Center, Right };

    // A label whose font is missing still exists (empty, logged once), so screens keep working.
    static RefPtr<LabelBMFont> create(const std::string& text, const std::string& fntFile);
    static RefPtr<LabelBMFont> create() { return create("", ""); }
    const char* typeName() const override { return "LabelBMFont"; }

    virtual bool initWithString(const std::string& text, const std::string& fntFile);

    // A text like the one shown changes nothing; a new one is laid out again (in place, so a label
    // whose text changes every second allocates nothing once it has held its longest text).
    void setString(std::string_view text);
    void setText(std::string_view text) { setString(text); }
    const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // Each line placed inside the box (the box is as wide as the widest line).
    void setAlignment(Alignment alignment);
    // The widest the label may be drawn, in its parent's points: a longer text scales the label
    // down evenly to that width, whole (never cut), and a text that fits shows at scale 1. The
    // label then owns its scale. 0, the default, leaves the scale to the caller.
    void setMaxWidth(float width);
    float getMaxWidth() const { return maxWidth_; }
    bool hasFont() const { return font_ != nullptr; }
    // How many letters are drawn (those the font has, spaces included).
    std::size_t glyphCount() const { return glyphs_.size(); }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

private:
    struct Glyph {
        Rect local; // in the label's points
        Rect uv;
        int page = 0;
    };
    void layout();
    void fitWidth();

    std::string text_;
    std::string fntFile_;
    std::shared_ptr<const BMFont> font_;
    std::vector<Glyph> glyphs_; // grouped by page, in text order within a page
    Alignment alignment_ = Alignment::Left;
    float maxWidth_ = 0.f;
    // Scratch of layout(), kept for its capacity.
    std::vector<float> lineWidths_;
    std::vector<std::size_t> lineStart_;
    // The quads of the last draw and what they were made for; rebuilt when the text, the world
    // transform or the colour changes.
    std::vector<Vertex> vertices_;
    AffineTransform verticesWorld_;
    Color4B verticesColor_;
    bool verticesValid_ = false;
};

} // namespace engine
