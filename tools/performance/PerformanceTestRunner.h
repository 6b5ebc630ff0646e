#pragma once
// The game's automated performance test: every tutorial and story level in turn as a real
// match with the level's test team, two seconds of play and a full turn of the match camera
// measured per level, then a text report "logs.txt" and the summaries for an outside harness.
//
// It never touches the player's save: it switches the persistent data to a folder of its own
// ("PerformanceTest" inside the current one) before it makes its own save record, and it refuses
// to run while a cloud-save service could sync what it writes. Every wait is bounded: a level
// that does not set up or start in time is reported and skipped.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kestrel/core/Service.h"
#include "tools/performance/VirelPerformanceRecorder.h"

namespace virel {

class PerformanceUI;
class RunShuffleConfig;

class PerformanceTestRunner : public kestrel::Service<PerformanceTestRunner> {
public:
    enum class State : int { Idle = 0, Running = 1, CoolOff = 2, Capturing = 3 };

    static constexpr const char* kSceneName = "PerformanceTest";
    static constexpr const char* kIntervalSceneName = "PerformanceTestInterval";
    static constexpr const char* kDataFolder = "PerformanceTest";
    static constexpr const char* kResultsTemplate = "devtools/PerformanceResults";
    // Frames (1/60 s each at the fixed step) a level may take to set up, and then to start.
    static constexpr int kSetupFrameLimit = 60 * 30;
    static constexpr int kStartFrameLimit = 60 * 30;
    static constexpr int kCameraTurnFrames = 360;
    static constexpr int kTutorialCloseFrameLimit = 60 * 10;

    // "frameDropPercentageFailThreshold" (float, 10).
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void Update() override;

    void RunTest();
    // Ticks and closes the tutorial popup's text, then waits (bounded) until it has folded away;
    // for a level whose tutorial text would stand over the measured frames. The test itself does
    // not call it.
    engine::Routine CloseTutorialPopup();
    void Export();
    void SaveLogOnDevice(const std::string& log);
    static std::string LogSavePath();

    // The results screen (the scene sets it; none leaves the results in the report only).
    PerformanceUI* performanceTestResultsPanel() const;
    void SetPerformanceTestResultsPanel(PerformanceUI* panel);

    State state() const { return _state; }
    bool finished() const { return _finished; }
    const std::vector<std::string>& levelsToTest() const { return _levelsToTest; }
    // Levels that did not set up or start within the limits, in test order.
    const std::vector<std::string>& failedLevels() const { return _failedLevels; }
    const VirelPerformanceRecorder* recorder() const { return _recorder.get(); }

private:
    engine::Routine StartNextFrame();
    engine::Routine TestRoutine();
    engine::Routine LevelRoutine(std::string levelScene);
    void ShowResults();
    // The runner's own data folder and save record; false (logged) when it must not run.
    bool PrepareOwnProfile();

    engine::Ref<PerformanceUI> _performanceTestResultsPanel;
    float _frameDropPercentageFailThreshold = 10.0f;
    std::shared_ptr<const RunShuffleConfig> _runConfig;
    bool _matchStarted = false;
    std::unique_ptr<VirelPerformanceRecorder> _recorder;
    State _state = State::Idle;
    std::vector<std::string> _levelsToTest;
    std::vector<std::string> _failedLevels;
    bool _finished = false;
};

} // namespace virel
