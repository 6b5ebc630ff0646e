// The runner's report pairs each level result with the frame-time section of that visit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/performance/PerformanceTestFrameTimeRecorder.h"
#include "tools/performance/VirelPerformanceRecorder.h"
#include "tools/performance/VirelPerformanceResults.h"

namespace {

using virel::VirelPerformanceResults;

// Checks that level results and frame-time sections are paired by visit, and that frames per
// second are counted from one-second samples. The first tests build results by hand with one level
// visited twice, then read them through SectionFor, the text report and the chat summary. Each
// made-up section holds four equal frames, so its percentiles all equal that one value and reveal
// which section was printed. The last test feeds frame durations to the level recorder and
// compares the results it generates.
kestrel::PerformanceTestSectionData Section(const std::string& name, float frameMs) {
    kestrel::PerformanceTestSectionData section;
    section.name = name;
    section.sectionFrameTimes.assign(4, frameMs);
    section.sectionCPUTimes.assign(4, frameMs);
    section.sectionCPURenderTimes.assign(4, 0.0f);
    section.sectionGPUTimes.assign(4, 0.0f);
    section.sectionCaptureTimes.assign(4, 0.0);
    return section;
}

VirelPerformanceResults TwoVisitsOfOneLevel() {
    VirelPerformanceResults results;
    // Each row is name, average, lowest and highest frames per second, then load time.
    results.Results = {{"OpenField", 60, 50, 61, 1.0f}, {"WalledCorridors", 59, 40, 60, 1.0f},
                       {"OpenField", 58, 30, 60, 1.0f}};
    // The sections stand in the same order as the rows above. The times 11, 22 and 33 ms mark the
    // visits, since the name alone can't tell the first from the third.
    results.frameTimeResults.sectionDataList = {Section("OpenField", 11.0f), Section("WalledCorridors", 22.0f),
                                                Section("OpenField", 33.0f)};
    return results;
}

TEST(VirelPerformanceResults, ALevelTestedTwiceReadsEachVisitsOwnSection) {
    const VirelPerformanceResults results = TwoVisitsOfOneLevel();
    // Addresses are compared, not contents. A lookup by name alone would return section 0 for
    // visit 2 as well.
    ASSERT_EQ(results.SectionFor(0), &results.frameTimeResults.sectionDataList[0]);
    EXPECT_EQ(results.SectionFor(1), &results.frameTimeResults.sectionDataList[1]);
    EXPECT_EQ(results.SectionFor(2), &results.frameTimeResults.sectionDataList[2]);
    // An index past the last visit gives null rather than reading beyond the list.
    EXPECT_EQ(results.SectionFor(3), nullptr);

    // The report keeps test order; the second OpenField block carries 33 ms, not the first visit's 11 ms.
    const std::string report = results.TextReport("now");
    // The last match is the start of the second visit's block. Searching from there to the end
    // keeps the first visit's figures out of the checks.
    const std::size_t second = report.rfind("- OpenField");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(report.find("CPU 99th Percentile: [33.00ms]", second), std::string::npos);
    EXPECT_EQ(report.find("[11.00ms]", second), std::string::npos);

    // The chat summary sorts by lowest FPS, so the second visit (30) comes first with its own timings.
    const std::string chat = results.ChatSummary();
    EXPECT_NE(chat.find("-OpenField-CPU:33.00ms"), std::string::npos);
    EXPECT_NE(chat.find("-OpenField-CPU:11.00ms"), std::string::npos);
    // Lowest rates are 50, 40 and 30 in test order, so the visit with 30 must stand before the
    // level with 40.
    EXPECT_LT(chat.find("-OpenField-CPU:33.00ms"), chat.find("-WalledCorridors-CPU:22.00ms"));
}

TEST(VirelPerformanceResults, AVisitWithoutItsOwnSectionReportsNoTimings) {
    VirelPerformanceResults results = TwoVisitsOfOneLevel();
    results.frameTimeResults.sectionDataList.pop_back();  // the second visit recorded nothing
    // Section 0 still carries the name OpenField, but it belongs to the first visit and must not
    // stand in for the missing one.
    EXPECT_EQ(results.SectionFor(2), nullptr);
    const std::string report = results.TextReport("now");
    const std::size_t second = report.rfind("- OpenField");
    // Only the text from the last block on is searched, because the earlier blocks do print this
    // line.
    EXPECT_EQ(report.find("CPU 99th", second), std::string::npos);
}

// One one-second sample of `frames` frames: the last frame completes the second.
void Sample(virel::VirelPerformanceRecorder& recorder, int frames) {
    // For 58 frames, 57 short ones add up to about 0.056 s, far below a second, and the final one
    // passes it. The sample is the number of frames, 58, and not frames divided by the 1.056 s
    // elapsed. 1/1024 is exact in binary, so the sum gathers no rounding error.
    for (int i = 0; i < frames - 1; ++i) {
        recorder.Capture(1.0f / 1024.0f);
    }
    recorder.Capture(1.0f);
}

TEST(VirelPerformanceRecorder, EachLevelsFramesPerSecondComeFromItsOwnOneSecondSamples) {
    virel::VirelPerformanceRecorder recorder;
    recorder.Capture(1.0f);  // before any section: nothing
    recorder.StartNewSection("One");
    Sample(recorder, 58);
    recorder.StartNewSection("Three");
    Sample(recorder, 61);
    Sample(recorder, 59);
    Sample(recorder, 60);
    // Counted as a sample, this single frame would pull the lowest value of "Three" down from 59
    // to 1.
    recorder.Capture(0.5f);  // half a second is no sample
    recorder.StartNewSection("None");
    recorder.Capture(0.25f);
    // The load time belongs to the section open at the time of the call, here "None", which is why
    // it is checked on result 2.
    recorder.SetLevelLoadedTimeForCurrentSection(1.5f);

    const VirelPerformanceResults results = recorder.GenerateResults();
    // The order here is average, highest, lowest, unlike the result rows above, which put the
    // lowest before the highest.
    struct Expected {
        std::string name;
        int average, highest, lowest;
    };
    // "Three" averages (61 + 59 + 60) / 3 = 60. "None" has no samples, so its average must not
    // divide by zero.
    const std::vector<Expected> expected = {{"One", 58, 58, 58}, {"Three", 60, 61, 59}, {"None", 0, 0, 0}};
    ASSERT_EQ(results.Results.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(results.Results[i].levelName, expected[i].name);
        EXPECT_EQ(results.Results[i].averageFps, expected[i].average);
        EXPECT_EQ(results.Results[i].highestFps, expected[i].highest);
        EXPECT_EQ(results.Results[i].lowestFps, expected[i].lowest) << "a level without samples has no lowest of 2^31";
    }
    EXPECT_FLOAT_EQ(results.Results[2].loadTime, 1.5f);
    // The frame-time recorder is shared by the process and this test has no fixture to switch it
    // off, so it is done by hand.
    kestrel::PerformanceTestFrameTimeRecorder::Instance().Deactivate();
}

} // namespace
