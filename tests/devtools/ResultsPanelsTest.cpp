// The on-screen results of a performance run: the framework's section panel and the runner's
// level rows, built from templates, filled, coloured, replaced and switched as a developer sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/io/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "kestrel/performance/PerformanceTestResults.h"
#include "kestrel/performance/PerformanceTestResultsPanel.h"
#include "kestrel/performance/PerformanceTestSectionPanel.h"
#include "tests/support/TestSupport.h"
#include "tools/performance/PerformanceUI.h"
#include "tools/performance/SectionResultsUI.h"
#include "tools/performance/VirelPerformanceResults.h"

namespace {

using kestrel::PerformanceTestResultsPanel;
using kestrel::PerformanceTestSectionData;
using kestrel::PerformanceTestSectionPanel;
using virel::PerformanceUI;
using virel::SectionResultsUI;

// Fills two results screens with made-up sections and reads back their texts, colours and
// visibility. One screen is the framework's panel, built from small templates registered in the
// fixture; the other is the runner's screen, built from its shipped template. Make instantiates a
// template and returns the wanted component, a display call then creates one row per section or
// level, and the tests read those rows. In the made-up sections the CPU times equal the frame
// times and each GPU time is 1 ms, so a column filled from the wrong list is noticed.
PerformanceTestSectionData Section(const std::string& name, const std::vector<float>& frameMs) {
    PerformanceTestSectionData section;
    section.name = name;
    section.sectionFrameTimes = frameMs;
    section.sectionCPUTimes = frameMs;
    section.sectionCPURenderTimes.assign(frameMs.size(), 0.0f);
    section.sectionGPUTimes.assign(frameMs.size(), 1.0f);
    section.sectionCaptureTimes.assign(frameMs.size(), 0.0);
    return section;
}

// With equal frames every percentile is the same number, and the section's length is count x
// frameMs.
PerformanceTestSectionData Uniform(const std::string& name, int count, float frameMs) {
    return Section(name, std::vector<float>(static_cast<std::size_t>(count), frameMs));
}

// A child object with a text component. The panel's fields find it by this name.
engine::Json Label(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}};
}

class ResultsPanels : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The dropped shares below are worked out against 60 frames per second. Setting the target
        // keeps the display's refresh rate from deciding them.
        engine::Application::SetTargetFrameRate(60);
        // The framework's panel has no shipped layout: a canvas, a list and a bare row.
        engine::Templates::Register(
            "test/SectionPanel",
            {{"name", "SectionPanel"},
             {"components",
              {{{"type", "RectTransform"}},
               {{"type", "PerformanceTestSectionPanel"},
                {"fields",
                 {{"title", "Title"}, {"droppedFramesResults", "Dropped"}, {"frameTimeResults", "Averages/Frame"},
                  {"cpuResults", "Averages/Cpu"}, {"gpuResults", "Averages/Gpu"}, {"averages", "Averages"}}}}}},
             {"children",
              {Label("Title"), Label("Dropped"),
               {{"name", "Averages"},
                {"components", {{{"type", "RectTransform"}}}},
                {"children", {Label("Frame"), Label("Cpu"), Label("Gpu")}}}}}});
        // The panel refers to its row template by name, so "test/SectionPanel" has to be
        // registered by the time results are displayed.
        engine::Templates::Register(
            "test/ResultsPanel",
            {{"name", "ResultsPanel"},
             {"components",
              {{{"type", "RectTransform"}},
               {{"type", "Canvas"}},
               {{"type", "PerformanceTestResultsPanel"},
                {"fields",
                 {{"sectionResultsParent", "List"}, {"sectionDataUiTemplate", "test/SectionPanel"},
                  {"resultsCanvas", ""}}}}}},
             {"children", {{{"name", "List"}, {"components", {{{"type", "RectTransform"}}}}}}}});
    }
    void TearDown() override {
        // Registered templates aren't owned by a test's objects, so they are cleared here to keep
        // them from reaching the next test.
        engine::Templates::ClearCache();
        EngineTest::TearDown();
    }

    template <typename T>
    T* Make(const std::string& templateName) {
        engine::GameObject* made = engine::Templates::Instantiate(templateName, glm::vec3(0.0f), glm::quat());
        // EXPECT is used because ASSERT can't return from a function that has a result. A failure
        // is recorded, null is returned, and the caller's own assertion stops the test.
        EXPECT_NE(made, nullptr) << templateName;
        return made != nullptr ? made->GetComponent<T>() : nullptr;
    }

    static virel::VirelPerformanceResults TwoVisitsOfOneLevel() {
        virel::VirelPerformanceResults results;
        // The order is name, average, lowest, highest, load time. The load times differ so that
        // each row can be traced to its visit.
        results.Results = {{"OpenField", 60, 50, 61, 1.25f}, {"WalledCorridors", 59, 40, 60, 0.5f},
                           {"OpenField", 58, 30, 60, 2.0f}};
        results.frameTimeResults.sectionDataList = {Uniform("OpenField", 4, 11.0f), Uniform("WalledCorridors", 4, 22.0f),
                                                    Uniform("OpenField", 4, 33.0f)};
        return results;
    }
};

TEST_F(ResultsPanels, SectionPanelShowsEachSectionAndColoursItsDroppedShareAgainstTheThreshold) {
    auto* panel = Make<PerformanceTestResultsPanel>("test/ResultsPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->resultsCanvas(), nullptr);
    // The panel hides its canvas on its first frame, so one frame has to pass before the check.
    Frames(1);
    EXPECT_FALSE(panel->resultsCanvas()->enabled()) << "the panel hides itself when it starts";

    struct Case {
        PerformanceTestSectionData section;
        std::string dropped;
        engine::Color colour;
    };
    // 60 frames of 16.6 ms expect 59 (none dropped); 56 of 17.8 ms expect 59 (5.08%); 9 of 19 ms
    // expect 10 (10%, at the threshold); 30 of 33.3 ms expect 59 (49.15%).
    const std::vector<Case> cases = {
        {Uniform("Smooth", 60, 16.6f), "0.00%", PerformanceTestSectionPanel::kNoDropsColor},
        {Uniform("Some", 56, 17.8f), "5.08%", PerformanceTestSectionPanel::kBelowThresholdColor},
        {Uniform("AtThreshold", 9, 19.0f), "10.00%", PerformanceTestSectionPanel::kFailedColor},
        {Uniform("Half", 30, 33.3f), "49.15%", PerformanceTestSectionPanel::kFailedColor},
    };
    kestrel::PerformanceTestResults results;
    for (const Case& c : cases) {
        results.AddSectionData(c.section);
    }
    // The second argument is the threshold in percent. No drops has a colour of its own, 5.08 %
    // lies below the limit, and a share of 10 % already counts as failed.
    panel->DisplayPerformanceData(results, 10.0f);
    EXPECT_TRUE(panel->resultsCanvas()->enabled());
    const std::vector<PerformanceTestSectionPanel*> rows = panel->sectionPanels();
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].section.name);
        // Rows must be placed under the list object, not under the panel itself.
        EXPECT_EQ(rows[i]->transform()->parent(), panel->sectionResultsParent()->transform());
        EXPECT_EQ(rows[i]->title()->text(), cases[i].section.name);
        EXPECT_EQ(rows[i]->droppedFramesResults()->text(), cases[i].dropped);
        EXPECT_EQ(rows[i]->droppedFramesResults()->color(), cases[i].colour);
    }
}

TEST_F(ResultsPanels, SectionPanelFormatsItsStatisticsHighestPercentileFirst) {
    auto* panel = Make<PerformanceTestResultsPanel>("test/ResultsPanel");
    ASSERT_NE(panel, nullptr);
    // Sorted, these are 10, 20, 30, 40. The median is item 2, which is 30, and the 75th percentile
    // is item 3, which is 40; the 99th can't lie below the 75th, so it is 40 as well.
    PerformanceTestSectionData section = Section("Stats", {40.0f, 10.0f, 30.0f, 20.0f});
    section.sectionGPUTimes = {2.0f, 2.0f, 2.0f, 2.0f};
    kestrel::PerformanceTestResults results;
    results.AddSectionData(section);
    panel->DisplayPerformanceData(results, 10.0f);
    ASSERT_EQ(panel->sectionPanels().size(), 1u);
    PerformanceTestSectionPanel* row = panel->sectionPanels()[0];
    // The order is 99th, 75th, median, 25th, minimum. Every line ends with a space and a line
    // break, the last one too.
    EXPECT_EQ(row->frameTimeResults()->text(), "40.00ms \n40.00ms \n30.00ms \n20.00ms \n10.00ms \n");
    // Section copies the frame times into the CPU times, so both columns must read alike.
    EXPECT_EQ(row->cpuResults()->text(), row->frameTimeResults()->text());
    EXPECT_EQ(row->gpuResults()->text(), "2.00ms \n2.00ms \n2.00ms \n2.00ms \n2.00ms \n");
}

TEST_F(ResultsPanels, SectionPanelReplacesItsRowsAndSwitchesEveryRowsAverages) {
    auto* panel = Make<PerformanceTestResultsPanel>("test/ResultsPanel");
    ASSERT_NE(panel, nullptr);
    kestrel::PerformanceTestResults first;
    first.AddSectionData(Uniform("A", 4, 16.0f));
    first.AddSectionData(Uniform("B", 4, 16.0f));
    panel->DisplayPerformanceData(first, 10.0f);
    // The frames after each display let the removal of old rows take effect before they are
    // counted.
    Frames(1);
    kestrel::PerformanceTestResults second;
    second.AddSectionData(Uniform("C", 4, 16.0f));
    panel->DisplayPerformanceData(second, 10.0f);
    Frames(1);
    // Passing true includes inactive objects, so an old row that was merely hidden would still be
    // counted.
    const auto rows = panel->gameObject()->GetComponentsInChildren<PerformanceTestSectionPanel>(true);
    ASSERT_EQ(rows.size(), 1u) << "the earlier display's rows are gone";
    EXPECT_EQ(rows[0]->title()->text(), "C");

    // Two rows are shown again, so that the switch has to reach more than just the first one.
    panel->DisplayPerformanceData(first, 10.0f);
    panel->ToggleAverages();
    for (PerformanceTestSectionPanel* row : panel->sectionPanels()) {
        EXPECT_FALSE(row->averages()->activeSelf());
    }
    // The second call must undo the first, which shows that the switch keeps its state between
    // calls.
    panel->ToggleAverages();
    for (PerformanceTestSectionPanel* row : panel->sectionPanels()) {
        EXPECT_TRUE(row->averages()->activeSelf());
    }
}

// The runner's screen as shipped in data/templates/devtools.
TEST_F(ResultsPanels, LevelRowsReadEachVisitsOwnSectionInTestOrder) {
    auto* screen = Make<PerformanceUI>("devtools/PerformanceResults");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->resultsCanvas(), nullptr);
    Frames(1);
    EXPECT_FALSE(screen->resultsCanvas()->enabled()) << "hidden until there are results";

    // The canvas has to be on as soon as the call returns, since no frame runs before the check.
    screen->DisplayResults(TwoVisitsOfOneLevel(), 10.0f);
    EXPECT_TRUE(screen->resultsCanvas()->enabled());
    const std::vector<SectionResultsUI*> rows = screen->sectionRows();
    ASSERT_EQ(rows.size(), 3u);
    // Rows keep the order of the visits. Sorting by lowest rate, as the chat summary does, would
    // put the last visit first.
    EXPECT_EQ(rows[0]->title()->text(), "Level: OpenField");
    EXPECT_EQ(rows[1]->title()->text(), "Level: WalledCorridors");
    EXPECT_EQ(rows[2]->title()->text(), "Level: OpenField");
    // The result row {58, 30, 60} holds the lowest before the highest, while the text shows the
    // highest first.
    EXPECT_EQ(rows[2]->fps()->text(), "FPS. Average:58 Highest:<color=green>60</color> Lowest:30");
    EXPECT_EQ(rows[0]->loadTime()->text(), "Level load time: 1.25s");
    // Five equal lines, because all four frames took 11 ms. Unlike the framework's panel, this
    // text has no space before the breaks and none after the last line.
    EXPECT_EQ(rows[0]->cpuResults()->text(), "11.00ms\n11.00ms\n11.00ms\n11.00ms\n11.00ms");
    EXPECT_EQ(rows[1]->idleResults()->text(), "22.00ms\n22.00ms\n22.00ms\n22.00ms\n22.00ms");
    EXPECT_EQ(rows[2]->cpuResults()->text(), "33.00ms\n33.00ms\n33.00ms\n33.00ms\n33.00ms")
        << "the second visit shows its own timings, not the first visit's";
    EXPECT_EQ(rows[2]->gpuResults()->text(), "1.00ms\n1.00ms\n1.00ms\n1.00ms\n1.00ms");
    // 4 frames of 33 ms against 60 fps expect 7: three of seven missing.
    EXPECT_EQ(rows[2]->droppedFramesResults()->text(), "42.86%");
}

TEST_F(ResultsPanels, ALevelWithoutFrameTimingsShowsOnlyItsFramesPerSecond) {
    auto* screen = Make<PerformanceUI>("devtools/PerformanceResults");
    ASSERT_NE(screen, nullptr);
    virel::VirelPerformanceResults results = TwoVisitsOfOneLevel();
    results.frameTimeResults.sectionDataList.pop_back();  // the second visit recorded no frame timings
    screen->DisplayResults(results, 10.0f);
    const std::vector<SectionResultsUI*> rows = screen->sectionRows();
    // The visit keeps its row even without a section, so rows and level results still match by
    // index.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]->fps()->text(), "FPS. Average:58 Highest:<color=green>60</color> Lowest:30");
    // Section 0 has the same level name, so a lookup by name alone would put 11.00ms here.
    EXPECT_EQ(rows[2]->cpuResults()->text(), "") << "not the first visit's timings";
    EXPECT_EQ(rows[2]->droppedFramesResults()->text(), "");

    // The same results are shown a second time; if the old rows stayed, six would be found instead
    // of three.
    screen->DisplayResults(results, 10.0f);
    Frames(1);
    EXPECT_EQ(screen->gameObject()->GetComponentsInChildren<SectionResultsUI>(true).size(), 3u)
        << "showing results again replaces the rows";
}

} // namespace
