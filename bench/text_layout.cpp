// Laying out about 2,000 glyphs of mixed interface text (Latin with tags, Arabic, Thai), with a cold
// cache (atlas and shaped texts dropped: every glyph rasterised, every text shaped) and a warm one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/ShapedText.h"
#include "engine/text/TextLayout.h"

namespace {

std::vector<std::string> Texts() {
    const std::string lines[] = {
        "Each character has 2 <b>Actions</b> <sprite name=\"AP\"> they can take per turn.",
        "Select the opponent with 3 <b>Health</b> <sprite name=\"HP\">, then tap the <b>Power Throw</b> button",
        "FPS. Average:58 Highest:<color=green>60</color> Lowest:41",
        "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 123 level",
        "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A \u0E40\u0E21\u0E37\u0E2D\u0E07\u0E44\u0E17\u0E22",
    };
    // Fifty-six distinct texts of about 36 glyphs: numbered so that none is a cache hit of another.
    std::vector<std::string> texts;
    for (int k = 0; k < 56; ++k) {
        texts.push_back(std::to_string(k) + " " + lines[k % 5]);
    }
    return texts;
}

int LayoutAll(const std::vector<std::string>& texts) {
    engine::TextSettings settings;
    settings.fontSize = 22.0f;
    int glyphs = 0;
    for (const std::string& text : texts) {
        glyphs += static_cast<int>(engine::LayoutText(text, settings, {320.0f, 0.0f}).quads.size());
    }
    return glyphs;
}

void BM_LayoutText2000GlyphsColdCache(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const std::vector<std::string> texts = Texts();
    int glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::GlyphAtlas::Get().Clear();
        engine::ShapedText::ClearCache();
        state.ResumeTiming();
        glyphs = LayoutAll(texts);
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_LayoutText2000GlyphsColdCache)->Unit(benchmark::kMillisecond);

void BM_LayoutText2000GlyphsWarmCache(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const std::vector<std::string> texts = Texts();
    int glyphs = LayoutAll(texts);
    for (auto _ : state) {
        glyphs = LayoutAll(texts);
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_LayoutText2000GlyphsWarmCache)->Unit(benchmark::kMillisecond);

// Warm atlas, but every text shaped again: the cost of a text that changes every frame.
void BM_LayoutText2000GlyphsReshaped(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const std::vector<std::string> texts = Texts();
    int glyphs = LayoutAll(texts);
    for (auto _ : state) {
        state.PauseTiming();
        engine::ShapedText::ClearCache();
        state.ResumeTiming();
        glyphs = LayoutAll(texts);
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_LayoutText2000GlyphsReshaped)->Unit(benchmark::kMillisecond);

} // namespace
