// A screen of 500 interface elements (400 sprites from one sheet, 100 texts of
// 20 glyphs: 2,000 glyphs) on one overlay canvas, headless: the frame cost when
// nothing changed, a full rebuild (every mesh, text layout and the batch), and
// the draw calls the batch asks for.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

struct Screen {
    engine::ui::Canvas* canvas = nullptr;
    std::vector<engine::ui::Graphic*> graphics;
    int glyphs = 0;
};

Screen BuildScreen() {
    engine::Window::SetHeadlessSize(1920, 1080);
    Screen screen;
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    screen.canvas = root->AddComponent<engine::ui::Canvas>();
    root->AddComponent<engine::ui::GraphicRaycaster>();
    const char* sprites[] = {"Interface/Panel", "Interface/Button", "Interface/Knob", "Interface/Checkbox"};
    // 100 cards, each a panel with three sprites and a 20-glyph label.
    for (int card = 0; card < 100; ++card) {
        engine::GameObject* panel = engine::GameObject::Create("Card");
        panel->transform()->SetParent(root->transform(), false);
        auto* rect = panel->AddComponent<engine::ui::RectTransform>();
        rect->Set({0, 1}, {0, 1}, {0, 1}, {20.0f + 190.0f * (card % 10), -20.0f - 105.0f * (card / 10)}, {180, 95});
        auto* image = panel->AddComponent<engine::ui::Image>();
        image->SetSprite(sprites[0]);
        image->SetType(engine::ui::Image::Type::Sliced);
        screen.graphics.push_back(image);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* icon = engine::GameObject::Create("Icon");
            icon->transform()->SetParent(panel->transform(), false);
            auto* iconRect = icon->AddComponent<engine::ui::RectTransform>();
            iconRect->Set({0, 0}, {0, 0}, {0, 0}, {8.0f + 40.0f * i, 8.0f}, {32, 32});
            auto* picture = icon->AddComponent<engine::ui::Image>();
            picture->SetSprite(sprites[1 + i]);
            screen.graphics.push_back(picture);
        }
        engine::GameObject* label = engine::GameObject::Create("Label");
        label->transform()->SetParent(panel->transform(), false);
        auto* labelRect = label->AddComponent<engine::ui::RectTransform>();
        labelRect->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-12, 40});
        auto* text = label->AddComponent<engine::ui::Text>();
        engine::TextSettings settings;
        settings.fontSize = 13.0f;
        settings.wrap = false;
        text->SetSettings(settings);
        // 20 letters, no spaces, so every character is a glyph quad.
        std::string content = "Card" + std::to_string(1000 + card) + "ReadyToPlay";
        content.resize(20, 'X');
        text->SetText(content);
        screen.graphics.push_back(text);
    }
    return screen;
}

int GlyphCount(const engine::ui::Canvas& canvas) {
    int glyphs = 0;
    for (const engine::ui::UiDrawRun& run : canvas.batch().runs) {
        if (run.texture.kind == engine::ui::UiTexture::Kind::GlyphPage) {
            glyphs += static_cast<int>(run.indexCount / 6);
        }
    }
    return glyphs;
}

void BM_InterfaceFrameUnchanged(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine;
    Screen screen = BuildScreen();
    engine.RunFrames(3);
    const int builds = screen.canvas->rebuildCount();
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
    }
    state.counters["elements"] = static_cast<double>(screen.graphics.size());
    state.counters["glyphs"] = GlyphCount(*screen.canvas);
    state.counters["rebuilds"] = screen.canvas->rebuildCount() - builds;
    state.counters["drawCalls"] = static_cast<double>(screen.canvas->batch().runs.size());
}
BENCHMARK(BM_InterfaceFrameUnchanged)->Unit(benchmark::kMicrosecond);

void BM_InterfaceFullRebuild(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine;
    Screen screen = BuildScreen();
    engine.RunFrames(3);
    for (auto _ : state) {
        for (engine::ui::Graphic* graphic : screen.graphics) {
            graphic->SetVerticesDirty();
        }
        screen.canvas->RebuildBatch();
    }
    state.counters["vertices"] = static_cast<double>(screen.canvas->batch().vertices.size());
    state.counters["drawCalls"] = static_cast<double>(screen.canvas->batch().runs.size());
}
BENCHMARK(BM_InterfaceFullRebuild)->Unit(benchmark::kMicrosecond);

// One element changes colour each frame: the batch is rebuilt from cached meshes.
void BM_InterfaceFrameOneChange(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine;
    Screen screen = BuildScreen();
    engine.RunFrames(3);
    float shade = 0.0f;
    for (auto _ : state) {
        shade = shade > 0.5f ? 0.0f : shade + 0.01f;
        screen.graphics[1]->SetColor(engine::Color(1.0f, shade, shade, 1.0f));
        engine.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_InterfaceFrameOneChange)->Unit(benchmark::kMicrosecond);

} // namespace
