#pragma once
// The device a performance run ran on, taken when the results are made.
#include <string>
#include <vector>

namespace kestrel {

class PerformanceDeviceStats {
public:
    PerformanceDeviceStats();

    std::string deviceModel;
    std::string date;  // local date and time when made
    std::string gameVersion;
    int screenHeight = 0;
    int screenWidth = 0;
    int targetFrameRate = 0;
    std::vector<std::string> additionalStrings;

    // The application's target frame rate when above 0, else the display's refresh rate rounded
    // to the nearest integer (halves to the even neighbour); 60 when neither is known.
    static int GetTargetFrameRate();
    static int TargetFrameRateFor(int applicationTarget, double refreshRate);
};

} // namespace kestrel
