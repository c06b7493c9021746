/*
 * Lays out a string with the text engine and draws it as textured glyph quads, with an optional
 * outline. Each draw first calls relayout, which rebuilds the placed glyphs only when the text,
 * style, digits, rectangle size or glyph generation differ from the last time. The glyphs are kept
 * relative to the label's top left corner, so a label that merely moves or fades reuses them.
 * RtlTextLabel changes only the string handed to the layout, adding direction marks where a
 * paragraph has no direction of its own.
 */
#include "engine/ui/text_label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/i18n/digits.h"
#include "engine/text/text_direction.h"
#include "engine/text/text_engine.h"
#include "engine/ui/event_system.h"

namespace engine {

void TextLabel::setText(std::string text) {
    text_ = std::move(text);
}

// The text with its digits replaced, without the direction marks that shapedText may add. Where no
// event system exists the digits start from ASCII zero.
std::string TextLabel::shownText() const {
    if (digits_ == LabelDigits::AsWritten) return text_;
    auto* system = gameObject().engine().findSystem<EventSystem>();
    return withDigits(text_, system ? system->digitZero() : U'0');
}

void TextLabel::relayout(TextEngine& engine, const GraphicDrawContext& ctx) {
    const char32_t zero = digits_ == LabelDigits::Interface ? ctx.system->digitZero() : U'0';
    TextStyle style;
    style.fontSize = fontSize_ * ctx.scale;
    // Zero means no wrapping here, so a wrapping label squeezed to nothing still passes a width of
    // 1.
    style.maxWidth = wrap_ ? std::max(1.0f, ctx.rect.width) : 0.0f;
    style.alignment = alignment_;
    style.lineSpacing = lineSpacing_;
    style.bold = bold_;
    bool same = layoutCount_ > 0 && style == cachedStyle_ && text_ == cachedText_ &&
                zero == cachedZero_ && ctx.rect.width == cachedWidth_ &&
                ctx.rect.height == cachedHeight_ && engine.glyphGeneration() == cachedGlyphs_;
    if (same) return;
    // The key is stored before the layout is tried, so a text that fails is logged once and not on
    // every frame; it is tried again when one of these values changes.
    cachedGlyphs_ = engine.glyphGeneration();
    cachedStyle_ = style;
    cachedText_ = text_;
    cachedZero_ = zero;
    cachedWidth_ = ctx.rect.width;
    cachedHeight_ = ctx.rect.height;
    ++layoutCount_;
    layout_.reset();
    placed_.clear();
    if (text_.empty() || style.fontSize <= 0) return;
    try {
        layout_ = engine.layout(withDigits(shapedText(), zero), style);
    } catch (const std::exception& e) {
        Log::error("text label '" + gameObject().path() + "': " + e.what());
        return;
    }
    const TextLayout& l = *layout_;
    // Place the layout box inside the rectangle.
    float boxX = 0;
    // A wrapped layout was given the full width and needs no shift. Otherwise the box is moved
    // within the room left over: a box of 80 in a width of 200 leaves 120, so centred text starts
    // at 60. Text wider than the label makes the room negative, and centred text then sticks out
    // on both sides.
    if (!wrap_) {
        float room = ctx.rect.width - l.boxWidth;
        bool rtl = l.direction == TextDirection::RightToLeft;
        switch (alignment_) {
            case TextAlign::Left:
                boxX = 0;
                break;
            case TextAlign::Right:
                boxX = room;
                break;
            case TextAlign::Center:
                boxX = room * 0.5f;
                break;
            case TextAlign::End:
                // Start and End follow the text's own direction, Left and Right do not: End is the
                // left edge for right-to-left text.
                boxX = rtl ? 0 : room;
                break;
            case TextAlign::Start:
            case TextAlign::Justify:
                boxX = rtl ? room : 0;
                break;
        }
    }
    float boxY = 0;
    if (verticalAlign_ == TextVerticalAlign::Middle) boxY = (ctx.rect.height - l.size.y) * 0.5f;
    if (verticalAlign_ == TextVerticalAlign::Bottom) boxY = ctx.rect.height - l.size.y;
    const auto& pages = engine.atlasPages();
    for (const PositionedGlyph& g : l.glyphs) {
        const AtlasGlyph& ag = engine.glyph(l, g);
        // Glyphs without an image take up space in the layout but need no quad.
        if (ag.rect.empty()) continue;
        const AtlasPage& page = pages[static_cast<std::size_t>(ag.rect.page)];
        float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
        float left = boxX + std::round(g.x) + static_cast<float>(ag.bearingX);
        float top = boxY + std::round(g.y) - static_cast<float>(ag.bearingY);
        PlacedGlyph pg;
        pg.page = ag.rect.page;
        // y holds the distance from the label's top down to the glyph's bottom edge, which draw
        // subtracts from the top, as screen y grows upward. A top of 4 and a height of 10 store
        // 14; below a label top at 300 the quad starts at 286.
        pg.quad.rect = {left, top + static_cast<float>(ag.rect.h), static_cast<float>(ag.rect.w),
                        static_cast<float>(ag.rect.h)};
        pg.quad.uv = {ag.rect.x / pw, ag.rect.y / ph, ag.rect.w / pw, ag.rect.h / ph};
        placed_.push_back(pg);
    }
}

void TextLabel::draw(const GraphicDrawContext& ctx, ui::DrawList& out) {
    if (!ctx.system) return;
    relayout(ctx.system->textEngine(), ctx);
    if (placed_.empty()) return;
    Color color = drawColor(ctx.alpha);
    if (color.a <= 0) return;
    float originX = std::round(ctx.rect.x), originY = std::round(ctx.rect.yMax());
    auto emit = [&](Color runColor, float dx, float dy) {
        ui::GlyphRun* run = nullptr;
        for (const PlacedGlyph& pg : placed_) {
            // A run uses a single atlas page, so a new one begins whenever the page changes
            // between neighbouring glyphs.
            if (!run || run->atlasPage != pg.page) {
                run = &out.startGlyphRun(pg.page, runColor, ctx.clip);
            }
            ui::GlyphQuad q = pg.quad;
            q.rect.x = originX + pg.quad.rect.x + dx;
            q.rect.y = originY - pg.quad.rect.y + dy;
            run->glyphs.push_back(q);
        }
    };
    if (outlineColor_.a > 0 && outlineWidth_ > 0) {
        // Eight copies around the glyphs, under them, make the outline.
        Color ring = outlineColor_;
        // Multiplied by the label's alpha so that the outline fades along with the text.
        ring.a *= color.a;
        const float w = std::max(1.0f, std::round(outlineWidth_ * ctx.scale));
        // Diagonal copies are shifted by about w / √2 on each axis, which keeps them near the same
        // distance as the straight ones: a width of 3 gives 2.
        const float d = std::round(w * 0.7071f);
        const float offsets[8][2] = {{w, 0}, {-w, 0}, {0, w},  {0, -w},
                                     {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (const auto& o : offsets) emit(ring, o[0], o[1]);
    }
    emit(color, 0, 0);
}

std::string RtlTextLabel::shapedText() const {
    // A paragraph reads in the direction of its first strong character (English left to right,
    // Persian right to left, mixed runs as the bidi algorithm orders them). One with no strong
    // character at all (digits, signs) gets a right-to-left mark: the Persian reading.
    static constexpr std::string_view kRlm = "\xE2\x80\x8F";
    const std::string& t = text();
    std::string out;
    out.reserve(t.size() + 8);
    std::string_view rest = t;
    while (true) {
        std::size_t end = rest.find('\n');
        std::string_view paragraph = rest.substr(0, end);
        // Judged for each paragraph, so a line of digits between two English lines gets the mark
        // while its neighbours do not. An empty paragraph gets one too.
        if (!strongDirection(paragraph)) out += kRlm;
        out += paragraph;
        // Checked after the paragraph is added, so a last line without a newline is kept and no
        // newline is appended to it.
        if (end == std::string_view::npos) break;
        out += '\n';
        rest.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace engine
