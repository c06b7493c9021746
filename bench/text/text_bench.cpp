// Cost of laying out the share text (Persian sentence plus the store link): the first layout,
// which shapes it, and the cached lookup a label pays every frame after that.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/text_engine.h"

namespace {

const std::string kShareText =
    "ی بازی خیلی باحال پیدا کردم برو از کافه بازار دانلودش کن "
    "https://cafebazaar.ir/app/com.falvin.mossbeck";

engine::TextStyle styleWithWidth(float width) {
    engine::TextStyle style;
    style.fontSize = 24;
    style.maxWidth = width;
    return style;
}

// Goal: at most 300 us. A cache of capacity 0 makes every call a full layout.
void BM_LayoutUncached(benchmark::State& state) {
    engine::TextEngineOptions options;
    options.layoutCacheCapacity = 0;
    engine::TextEngine engine(options);
    const auto style = styleWithWidth(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        auto layout = engine.layout(kShareText, style);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LayoutUncached)->Arg(0)->Arg(400)->Arg(200)->Unit(benchmark::kMicrosecond);

// Goal: at most 2 us.
void BM_LayoutCached(benchmark::State& state) {
    engine::TextEngine engine;
    const auto style = styleWithWidth(static_cast<float>(state.range(0)));
    engine.layout(kShareText, style);
    for (auto _ : state) {
        auto layout = engine.layout(kShareText, style);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LayoutCached)->Arg(0)->Arg(400)->Unit(benchmark::kNanosecond);

// What a renderer pays per frame to find every glyph of the text in the atlas once rasterised.
void BM_AtlasLookupAllGlyphs(benchmark::State& state) {
    engine::TextEngine engine;
    const auto layout = engine.layout(kShareText, styleWithWidth(0));
    for (const auto& g : layout->glyphs) engine.glyph(*layout, g);
    for (auto _ : state) {
        for (const auto& g : layout->glyphs) benchmark::DoNotOptimize(engine.glyph(*layout, g));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(layout->glyphs.size()));
}
BENCHMARK(BM_AtlasLookupAllGlyphs)->Unit(benchmark::kNanosecond);

}  // namespace
