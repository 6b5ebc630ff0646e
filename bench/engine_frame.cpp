// One frame of the engine with 10,000 updating components and 1,000 routines waiting.
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace {

class Spinner : public engine::Component {
public:
    void Update() override { angle += 0.5f; }
    float angle = 0.0f;
};

class Waiter : public engine::Component {
public:
    void Start() override { StartCoroutine(Loop()); }
    engine::Routine Loop() {
        while (true) {
            co_await engine::WaitForSeconds{0.25f};
            ++laps;
        }
    }
    int laps = 0;
};

void BM_FrameWithManyComponents(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine engine;
    for (int i = 0; i < 10000; ++i) {
        engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
    }
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
    }
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
    }
    state.counters["components"] = 11000;
}
BENCHMARK(BM_FrameWithManyComponents)->Unit(benchmark::kMicrosecond);

} // namespace
