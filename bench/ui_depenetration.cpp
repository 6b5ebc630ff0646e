// One quip bubble's depenetration query against 50 blockers (25 interface
// rectangles and 25 pawn capsules seen through a perspective camera), as the
// bubble asks every frame. Goal: below 0.2 ms a query.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Utils/UIBlockerCapsule.h"
#include "game/UI/Utils/UIBlockerRect.h"
#include "game/UI/Utils/UIDepenetration.h"

namespace {

class BlockerField {
public:
    BlockerField(int rects, int capsules) {
        engine::Debug::SetEchoToStderr(false);
        engine::Window::SetHeadlessSize(1280, 720);
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>();
        cameraObject->transform()->SetPosition(glm::vec3(3.5f, 8.4f, -3.3f));
        cameraObject->transform()->SetEulerAngles(glm::vec3(53.0f, 0.0f, 0.0f));
        canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::ui::Canvas>();
        for (int i = 0; i < rects; ++i) {
            engine::ui::RectTransform* rect = Element(glm::vec2(40.0f * i, 30.0f * (i % 5)), glm::vec2(120.0f, 60.0f));
            rect->gameObject()->AddComponent<virel::UIBlockerRect>();
        }
        for (int i = 0; i < capsules; ++i) {
            engine::GameObject* pawn = engine::GameObject::Create("Pawn");
            pawn->transform()->SetPosition(glm::vec3(static_cast<float>(i % 8), 0.0f, static_cast<float>(i / 8)));
            auto* capsule = pawn->AddComponent<virel::UIBlockerCapsule>();
            capsule->Centre = glm::vec3(0.0f, 0.9f, 0.0f);
            capsule->Height = 1.8f;
            capsule->Radius = 0.35f;
        }
        bubble = Element(glm::vec2(600.0f, 300.0f), glm::vec2(220.0f, 90.0f));
        _engine.RunFrames(1, 1.0f / 60.0f);
    }

    engine::ui::RectTransform* Element(glm::vec2 position, glm::vec2 size) {
        engine::GameObject* object = engine::GameObject::Create("Element");
        object->transform()->SetParent(canvas->transform(), false);
        auto* rect = object->AddComponent<engine::ui::RectTransform>();
        rect->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), position, size);
        return rect;
    }

    engine::Engine _engine;
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::RectTransform* bubble = nullptr;
};

void BM_SummedDepenetration50Blockers(benchmark::State& state) {
    BlockerField field(25, 25);
    for (auto _ : state) {
        benchmark::DoNotOptimize(virel::UIDepenetration::GetSummedDepenetrationVector(field.bubble, 8.0f));
    }
}
BENCHMARK(BM_SummedDepenetration50Blockers)->Unit(benchmark::kMicrosecond);

void BM_SummedDepenetration50Capsules(benchmark::State& state) {
    BlockerField field(0, 50);
    for (auto _ : state) {
        benchmark::DoNotOptimize(virel::UIDepenetration::GetSummedDepenetrationVector(field.bubble, 8.0f));
    }
}
BENCHMARK(BM_SummedDepenetration50Capsules)->Unit(benchmark::kMicrosecond);

} // namespace
