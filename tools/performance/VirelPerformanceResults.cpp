/*
 * Turns one run's measurements into two texts, a short chat summary and a longer report. Both
 * gather their lines in a vector and join them at the end, and both use SectionFor to pair a
 * level's frame rates with its frame-time section. That pairing depends on the order of Results,
 * so the summary sorts a list of indices instead of the results themselves.
 */
#include "tools/performance/VirelPerformanceResults.h"

#include <algorithm>
#include <cstdio>

namespace virel {

namespace {

// The pattern must consume exactly one double. Output beyond 127 characters is cut off.
std::string Format(const char* pattern, double a) {
    char text[128];
    std::snprintf(text, sizeof(text), pattern, a);
    return text;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The newline goes before each line except the first, so the text doesn't end with one.
        joined += (i == 0 ? "" : "\n") + lines[i];
    }
    return joined;
}

std::string AveragesLine(const char* label, const kestrel::PerformanceAverages& a) {
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%s 99th Percentile: [%.2fms]    Upper Quartile: [%.2fms]    Median: [%.2fms]    Lower Quartile: "
                  "[%.2fms]    Min: [%.2fms]",
                  label, a.percentile99, a.percentile75, a.median, a.percentile25, a.min);
    return text;
}

} // namespace

// Counts the earlier results with the same name, then skips that many matching sections. The
// pointer refers into frameTimeResults, so it lasts only while that section list is unchanged.
const kestrel::PerformanceTestSectionData* VirelPerformanceResults::SectionFor(std::size_t resultIndex) const {
    if (resultIndex >= Results.size()) {
        return nullptr;
    }
    const std::string& levelName = Results[resultIndex].levelName;
    std::size_t visit = 0;
    for (std::size_t i = 0; i < resultIndex; ++i) {
        if (Results[i].levelName == levelName) {
            ++visit;
        }
    }
    for (const kestrel::PerformanceTestSectionData& section : frameTimeResults.sectionDataList) {
        // The name test comes first, so visit drops only on a match. With results A, B, A and
        // index 2, visit starts at 1: the first A section lowers it to 0 and the second is
        // returned.
        if (section.name == levelName && visit-- == 0) {
            return &section;
        }
    }
    return nullptr;
}

std::string VirelPerformanceResults::ChatSummary() const {
    const kestrel::PerformanceDeviceStats& device = frameTimeResults.performanceDeviceStats;
    std::vector<std::string> lines;
    lines.push_back("Device:" + device.deviceModel + " Version:" + device.gameVersion +
                    " Target FPS:*" + std::to_string(device.targetFrameRate) + "*");
    std::vector<std::size_t> order(Results.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // A stable sort keeps levels with equal lowest FPS in test order.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return Results[a].lowestFps < Results[b].lowestFps; });
    for (const std::size_t index : order) {
        const Result& result = Results[index];
        // Stays empty when the level has no section, so its line then ends with the dash after the
        // name.
        std::string timings;
        if (const kestrel::PerformanceTestSectionData* section = SectionFor(index)) {
            char text[160];
            std::snprintf(text, sizeof(text), "CPU:%.2fms GPU:%.2fms Idle:%.2fms",
                          section->GetCpuPerformanceAverages().percentile99,
                          section->GetGpuPerformanceAverages().percentile99,
                          section->GetFrameTimeAverages().percentile99);
            timings = text;
        }
        lines.push_back(":large_yellow_circle:*" + std::to_string(result.averageFps) + "* :large_green_circle:*" +
                        std::to_string(result.highestFps) + "* :red_circle:*" + std::to_string(result.lowestFps) +
                        "*-" + result.levelName + "-" + timings);
    }
    return Join(lines);
}

std::string VirelPerformanceResults::TextReport(const std::string& localDateTime) const {
    const kestrel::PerformanceDeviceStats& device = frameTimeResults.performanceDeviceStats;
    const std::string rule(85, '-');
    std::vector<std::string> lines;
    lines.push_back("Device Model: " + device.deviceModel);
    lines.push_back("Game Version: " + device.gameVersion);
    lines.push_back("Target FPS: " + std::to_string(device.targetFrameRate));
    lines.push_back("Date: " + localDateTime);
    // The percent sign is added outside the pattern, where it needs no escaping.
    lines.push_back(Format("%.2f", frameTimeResults.PercentageOfFramesDropped()) + "% of frames dropped Total");
    for (std::size_t index = 0; index < Results.size(); ++index) {
        const Result& result = Results[index];
        // Each block opens with a rule and one more closes the report, so two levels give three
        // rules, and no levels leave the header followed by a single rule.
        lines.push_back(rule);
        lines.push_back("Avg:*" + std::to_string(result.averageFps) + "* Best:*" + std::to_string(result.highestFps) +
                        "* Worst:*" + std::to_string(result.lowestFps) + "* - " + result.levelName);
        // A level without a section keeps its FPS line and skips the dropped-frame and timing
        // lines.
        if (const kestrel::PerformanceTestSectionData* section = SectionFor(index)) {
            lines.push_back(Format("%.2f", section->GetPercentageOfFramesDropped(device.targetFrameRate)) +
                            "% of frames dropped in " + section->name);
            lines.push_back(AveragesLine("CPU", section->GetCpuPerformanceAverages()));
            lines.push_back(AveragesLine("GPU", section->GetGpuPerformanceAverages()));
            lines.push_back(AveragesLine("Idle", section->GetFrameTimeAverages()));
        }
    }
    lines.push_back(rule);
    return Join(lines);
}

} // namespace virel
