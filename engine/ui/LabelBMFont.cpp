#include "engine/ui/LabelBMFont.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

RefPtr<LabelBMFont> LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    auto label = makeRef<LabelBMFont>();
    return label->initWithString(text, fntFile) ? label : nullptr;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
    if (!init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    setFntFile(fntFile);
    return true;
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    font_ = fntFile.empty() ? nullptr : FontCache::font(fntFile);
    layout();
}

void LabelBMFont::setString(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    layout();
}

void LabelBMFont::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    layout();
}

void LabelBMFont::setMaxWidth(float width) {
    maxWidth_ = width > 0.f ? width : 0.f;
    fitWidth();
}

void LabelBMFont::fitWidth() {
    if (maxWidth_ <= 0.f) return;
    const float width = getContentSize().width;
    setScale(width > maxWidth_ ? maxWidth_ / width : 1.f);
}

void LabelBMFont::layout() {
    glyphs_.clear();
    verticesValid_ = false;
    if (!font_) {
        setContentSize(Size::ZERO);
        fitWidth();
        return;
    }
    const FntFont& m = font_->metrics;
    // A line break is one byte in UTF-8 and never part of another letter.
    const int lines = 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    const float height = static_cast<float>(m.lineHeight * lines);

    // First pass: the pen positions and each line's width.
    lineWidths_.assign(static_cast<std::size_t>(lines), 0.f);
    lineStart_.clear(); // index into glyphs_ where each line begins
    int line = 0;
    float pen = 0;
    char32_t previous = 0;
    lineStart_.push_back(0);
    std::size_t pos = 0;
    char32_t cp = 0;
    while (utf8::next(text_, pos, cp)) {
        if (cp == U'\n') {
            lineWidths_[static_cast<std::size_t>(line)] = pen;
            ++line, pen = 0, previous = 0;
            lineStart_.push_back(glyphs_.size());
            continue;
        }
        const FntGlyph* g = m.glyph(static_cast<std::uint32_t>(cp));
        if (!g) {
            if (logOnce("missing glyph: " + font_->file + ":" + std::to_string(static_cast<unsigned>(cp))))
                logWarning("%s has no glyph for U+%04X; skipped", font_->file.c_str(),
                           static_cast<unsigned>(cp));
            continue;
        }
        if (previous)
            pen += static_cast<float>(
                m.kerningAmount(static_cast<std::uint32_t>(previous), static_cast<std::uint32_t>(cp)));
        const float top = height - static_cast<float>(line * m.lineHeight);
        Glyph glyph;
        glyph.local =
            Rect(pen + static_cast<float>(g->xOffset), top - static_cast<float>(g->yOffset + g->height),
                 static_cast<float>(g->width), static_cast<float>(g->height));
        glyph.page = g->page;
        const Texture* tex = static_cast<std::size_t>(g->page) < font_->pages.size()
                                 ? font_->pages[static_cast<std::size_t>(g->page)].get()
                                 : nullptr;
        // The font's own page size is the truth for its coordinates; the texture's if it names none.
        const float tw = m.scaleW > 0 ? static_cast<float>(m.scaleW)
                                      : (tex ? static_cast<float>(tex->getPixelsWide()) : 1.f);
        const float th = m.scaleH > 0 ? static_cast<float>(m.scaleH)
                                      : (tex ? static_cast<float>(tex->getPixelsHigh()) : 1.f);
        glyph.uv = Rect(static_cast<float>(g->x) / tw, static_cast<float>(g->y) / th,
                        static_cast<float>(g->width) / tw, static_cast<float>(g->height) / th);
        if (g->width > 0 && g->height > 0) glyphs_.push_back(glyph);
        pen += static_cast<float>(g->xAdvance);
        previous = cp;
    }
    lineWidths_[static_cast<std::size_t>(line)] = pen;
    const float width = *std::max_element(lineWidths_.begin(), lineWidths_.end());
    if (alignment_ != Alignment::Left) {
        lineStart_.push_back(glyphs_.size());
        for (std::size_t l = 0; l + 1 < lineStart_.size(); ++l) {
            const float slack = width - lineWidths_[l];
            const float shift = alignment_ == Alignment::Center ? slack * 0.5f : slack;
            for (std::size_t i = lineStart_[l]; i < lineStart_[l + 1]; ++i)
                glyphs_[i].local.origin.x += shift;
        }
    }
    // One batch per page, in page order (the fonts here have one page, so this rarely moves anything).
    if (!std::is_sorted(glyphs_.begin(), glyphs_.end(),
                        [](const Glyph& a, const Glyph& b) { return a.page < b.page; }))
        std::stable_sort(glyphs_.begin(), glyphs_.end(),
                         [](const Glyph& a, const Glyph& b) { return a.page < b.page; });
    setContentSize(Size(std::max(width, 0.f), height));
    fitWidth();
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                       Color3B displayedColor) {
    if (!font_ || glyphs_.empty()) return;
    const Color4B color(displayedColor, displayedOpacity);
    if (!verticesValid_ || !(world == verticesWorld_) || !(color == verticesColor_)) {
        vertices_.resize(4 * glyphs_.size());
        for (std::size_t i = 0; i < glyphs_.size(); ++i)
            makeQuad(&vertices_[4 * i], glyphs_[i].local, world, glyphs_[i].uv, color);
        verticesWorld_ = world;
        verticesColor_ = color;
        verticesValid_ = true;
    }
    for (std::size_t first = 0; first < glyphs_.size();) {
        const int page = glyphs_[first].page;
        std::size_t end = first;
        while (end < glyphs_.size() && glyphs_[end].page == page)
            ++end;
        // Letters on a page the font does not have are not drawn.
        if (page >= 0 && static_cast<std::size_t>(page) < font_->pages.size())
            renderer.drawQuads(font_->pages[static_cast<std::size_t>(page)].get(), &vertices_[4 * first],
                               static_cast<int>(end - first));
        first = end;
    }
}

} // namespace engine
