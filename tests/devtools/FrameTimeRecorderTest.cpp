// The frame-time recorder's statistics, its ring buffer and its sections.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameTimingManager.h"
#include "kestrel/performance/PerformanceAverages.h"
#include "kestrel/performance/PerformanceDeviceStats.h"
#include "kestrel/performance/PerformanceTestFrameTimeRecorder.h"
#include "kestrel/performance/PerformanceTestResults.h"
#include "kestrel/performance/WrappingBuffer.h"

namespace {

using kestrel::PerformanceAverages;
using kestrel::PerformanceTestFrameTimeRecorder;
using kestrel::PerformanceTestFrameTimes;
using kestrel::PerformanceTestSectionData;
using kestrel::WrappingBuffer;

// Checks the frame statistics one layer at a time, from pure calculations up to the shared
// recorder. Frames recorded one by one go into the wrapping buffer, StartNewSection marks where
// each section begins, and GetPerformanceResults cuts the buffer into per-section lists. The
// averages and dropped-frame shares are checked separately on hand-made lists. The recorder is a
// single instance shared by the whole process, so its fixture initialises it before each test and
// deactivates it afterwards.
struct AveragesCase {
    std::vector<float> values;
    float min, p25, median, p75, p99;
};

TEST(PerformanceAverages, OrderStatisticsOfTheSortedValues) {
    // Each row lists the values, then min, 25th, median, 75th and 99th. Results are picked items,
    // not interpolated ones: the median of {5, 1} is 5, not 3, so exact float comparison works.
    // Most inputs are out of order, so reading them unsorted would fail.
    const AveragesCase cases[] = {
        // The 99th percentile rule alone gives item 2 (30) here, below the 75th: it is held at the 75th.
        {{40, 10, 30, 20}, 10, 20, 30, 40, 40},
        {{7}, 7, 7, 7, 7, 7},
        {{5, 1}, 1, 1, 5, 5, 5},
        {{3, 1, 2}, 1, 1, 2, 3, 3},
        // 100 values 1..100: items 25, 50, 75 and (9900 - 99) / 100 = 98.
        {[] { std::vector<float> v; for (int i = 100; i >= 1; --i) v.push_back(static_cast<float>(i)); return v; }(),
         1, 26, 51, 76, 99},
    };
    for (const AveragesCase& c : cases) {
        const PerformanceAverages a = PerformanceAverages::CalculateAveragesFromArray(c.values);
        SCOPED_TRACE(testing::Message() << c.values.size() << " values");
        EXPECT_EQ(a.min, c.min);
        EXPECT_EQ(a.percentile25, c.p25);
        EXPECT_EQ(a.median, c.median);
        EXPECT_EQ(a.percentile75, c.p75);
        EXPECT_EQ(a.percentile99, c.p99);
        EXPECT_GE(a.percentile99, a.percentile75);
    }
    const PerformanceAverages none = PerformanceAverages::CalculateAveragesFromArray({});
    EXPECT_EQ(none.percentile99, 0.0f) << "no values: nothing to index";
}

// Every frame lasts the same time, so the section's length is simply frames x ms. Only the frame
// times are filled, which is all the dropped-frame share is given here.
PerformanceTestSectionData Section(int frames, float ms) {
    PerformanceTestSectionData section;
    section.sectionFrameTimes.assign(static_cast<std::size_t>(frames), ms);
    return section;
}

TEST(PerformanceDroppedFrames, SectionAndRunShareAgainstTheTargetRate) {
    // 60 x 16.6 ms = 996 ms expects floor(59.76) = 59 frames: more came, clamped to 0 %.
    EXPECT_FLOAT_EQ(Section(60, 16.6f).GetPercentageOfFramesDropped(60), 0.0f);
    // 30 x 33.3 ms = 999 ms expects 59 frames, 30 came.
    EXPECT_NEAR(Section(30, 33.3f).GetPercentageOfFramesDropped(60), 49.15f, 0.01f);
    // An empty section has no duration and so expects no frames; it must give 0 rather than divide
    // by zero.
    EXPECT_EQ(Section(0, 0.0f).GetPercentageOfFramesDropped(60), 0.0f);
    // 3 x 1 ms = 3 ms expects floor(0.18) = 0 frames.
    EXPECT_EQ(Section(3, 1.0f).GetPercentageOfFramesDropped(60), 0.0f) << "an expected count of 0 gives 0";

    kestrel::PerformanceTestResults results;
    EXPECT_EQ(results.PercentageOfFramesDropped(60), 0.0f) << "no frames at all";
    // The expected count is rounded down per section before adding. Rounding once over all 1995 ms
    // would expect 119 frames and give about 24.4 % instead of 23.7 %, which the tolerance below
    // tells apart.
    results.AddSectionData(Section(60, 16.6f));
    results.AddSectionData(Section(30, 33.3f));
    // Expected 59 + 59 = 118 frames, 90 came.
    EXPECT_NEAR(results.PercentageOfFramesDropped(60), (1.0f - 90.0f / 118.0f) * 100.0f, 1e-3f);
}

TEST(PerformanceDeviceStats, TargetIsTheApplicationsElseTheRefreshRateRoundedHalfToEven) {
    // A positive application target wins, whatever the display's rate; -1 and 0 below both fall
    // through to the refresh rate.
    EXPECT_EQ(kestrel::PerformanceDeviceStats::TargetFrameRateFor(30, 144.0), 30);
    EXPECT_EQ(kestrel::PerformanceDeviceStats::TargetFrameRateFor(-1, 59.94), 60);
    // The two halves show the rounding rule: 60.5 goes down to 60 and 61.5 goes up to 62. Plain
    // rounding up of halves would give 61 here.
    EXPECT_EQ(kestrel::PerformanceDeviceStats::TargetFrameRateFor(0, 60.5), 60);
    EXPECT_EQ(kestrel::PerformanceDeviceStats::TargetFrameRateFor(-1, 61.5), 62);
    EXPECT_EQ(kestrel::PerformanceDeviceStats::TargetFrameRateFor(-1, 0.0), 60) << "no display known";
}

TEST(WrappingBuffer, HoldsTheNewestPushesAtAndPastCapacity) {
    // Frames are addressed by how many pushes came before them, not by slot, so an index stays the
    // same until its item is overwritten.
    WrappingBuffer<int> buffer(3);
    for (int i = 0; i < 3; ++i) {
        buffer.PushBack(10 + i);
    }
    int item = -1;
    EXPECT_EQ(buffer.EarliestFrameInBuffer(), 0);
    EXPECT_TRUE(buffer.GetDataForFrame(0, item));
    EXPECT_EQ(item, 10);
    buffer.PushBack(13);  // overwrites push 0
    buffer.PushBack(14);
    EXPECT_EQ(buffer.FrameCount(), 5);
    // Five pushes less three slots leaves pushes 2, 3 and 4 readable.
    EXPECT_EQ(buffer.EarliestFrameInBuffer(), 2);
    EXPECT_FALSE(buffer.GetDataForFrame(1, item)) << "older than headIdx - capacity";
    // A refused lookup still writes to its output: item held 10 before the call and now holds slot
    // 0, which is 13. Callers must check the return value, not the item.
    EXPECT_EQ(item, buffer.data[0]);
    EXPECT_TRUE(buffer.GetDataForFrame(4, item));
    EXPECT_EQ(item, 14);
    EXPECT_FALSE(buffer.GetDataForFrame(5, item)) << "not pushed yet";

    buffer.Resize(6);  // items keep their indices
    EXPECT_EQ(buffer.Capacity(), 6);
    // Push 4 went to slot 4 % 3 = 1 and is still in that slot of the larger array.
    EXPECT_EQ(buffer.data[1], 14);
    buffer.Clear();
    EXPECT_EQ(buffer.FrameCount(), 0);
    EXPECT_EQ(buffer.Capacity(), 6) << "clearing keeps the slots";
}

class FrameTimeRecorder : public testing::Test {
protected:
    void SetUp() override { recorder.InitialiseProfiler(); }
    // Both the recorder and the timing manager outlive a test. Without this, a later test could
    // start with frames or engine timings left by an earlier one.
    void TearDown() override {
        recorder.Deactivate();
        engine::FrameTimingManager::Reset();
    }
    PerformanceTestFrameTimeRecorder& recorder = PerformanceTestFrameTimeRecorder::Instance();
};

TEST_F(FrameTimeRecorder, SectionsSplitTheFramesAndAnEmptyOneIsLeftOutWithoutLosingLaterOnes) {
    recorder.StartNewSection("First");
    for (int i = 0; i < 4; ++i) {
        // The first value comes back as the frame time and the fourth as the GPU time. The frame
        // times 10, 20, 30 and 40 differ so that a shifted section boundary shows.
        recorder.Record(PerformanceTestFrameTimes{10.0f * (i + 1), 5.0f, 1.0f, 2.0f, 0.0});
    }
    recorder.StartNewSection("Second");
    recorder.Record(PerformanceTestFrameTimes{16.0f, 8.0f, 1.0f, 3.0f, 0.0});
    // The next section opens before any frame arrives, so this one covers zero frames. The one
    // after it must still start at the right frame and keep its own name.
    recorder.StartNewSection("Empty");
    recorder.StartNewSection("AfterTheEmptyOne");
    recorder.Record(PerformanceTestFrameTimes{17.0f, 8.0f, 1.0f, 4.0f, 0.0});

    const kestrel::PerformanceTestResults results = recorder.GetPerformanceResults();
    ASSERT_EQ(results.sectionDataList.size(), 3u) << "only the section without frames is left out";
    EXPECT_EQ(results.sectionDataList[0].name, "First");
    EXPECT_EQ(results.sectionDataList[0].sectionFrameTimes, (std::vector<float>{10, 20, 30, 40}));
    EXPECT_EQ(results.sectionDataList[1].sectionGPUTimes, (std::vector<float>{3.0f}));
    EXPECT_EQ(results.sectionDataList[2].name, "AfterTheEmptyOne");
    EXPECT_EQ(results.sectionDataList[2].sectionFrameTimes, (std::vector<float>{17.0f}))
        << "a level measured after one that recorded nothing keeps its own frames";
}

TEST_F(FrameTimeRecorder, TheBufferGrowsInsteadOfOverwritingALongRun) {
    recorder.StartNewSection("Long");
    // With 500 frames more than the tracked number, a buffer of fixed size would have overwritten
    // the oldest 500.
    const int frames = PerformanceTestFrameTimeRecorder::NUM_TRACKED_FRAMES + 500;
    for (int i = 0; i < frames; ++i) {
        // The frame time is the frame's own index, so the first value in the result tells which
        // frame is the oldest one kept.
        recorder.Record(PerformanceTestFrameTimes{static_cast<float>(i), 0.0f, 0.0f, 1.0f, 0.0});
    }
    EXPECT_GE(recorder.buffer().Capacity(), frames);
    const kestrel::PerformanceTestResults results = recorder.GetPerformanceResults();
    ASSERT_EQ(results.sectionDataList.size(), 1u);
    ASSERT_EQ(results.sectionDataList[0].sectionFrameTimes.size(), static_cast<std::size_t>(frames));
    EXPECT_EQ(results.sectionDataList[0].sectionFrameTimes.front(), 0.0f) << "the first frame was kept";
}

TEST_F(FrameTimeRecorder, CaptureTakesTheEnginesFrameAndSkipsOnesWithoutGraphicsTime) {
    recorder.StartNewSection("Captured");
    // The order matters: the GPU time is given first, FrameFinished then completes the frame, and
    // only after that does CaptureFrame read it.
    engine::FrameTimingManager::GpuFrameMeasured(0.0);
    engine::FrameTimingManager::FrameFinished(12.0, 3.0);
    recorder.CaptureFrame();
    EXPECT_EQ(recorder.buffer().FrameCount(), 0) << "no graphics time: nothing recorded";
    engine::FrameTimingManager::GpuFrameMeasured(4.0);
    engine::FrameTimingManager::FrameFinished(12.0, 3.0);
    recorder.CaptureFrame();
    ASSERT_EQ(recorder.buffer().FrameCount(), 1);
    PerformanceTestFrameTimes frame;
    ASSERT_TRUE(recorder.buffer().GetDataForFrame(0, frame));
    EXPECT_FLOAT_EQ(frame.frameTime, 12.0f);
    // The CPU time is what remains of the frame after the render part: 12 - 3 = 9 ms.
    EXPECT_FLOAT_EQ(frame.cpuTime, 9.0f);
    EXPECT_FLOAT_EQ(frame.cpuRenderTime, 3.0f);
    EXPECT_FLOAT_EQ(frame.gpuTime, 4.0f);
}

} // namespace
