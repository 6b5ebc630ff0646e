#pragma once
// The developer panel's tuning, one designer asset ("settings/DeveloperPanelSettings").
#include <string>

#include "engine/io/Json.h"

namespace kestrel {

enum class DevPanelTriggerOption : int { ConsoleDefault = 0, SwipeController = 1 };
enum class DevPanelSwipeDirectionTrigger : int { Left_To_Right = 0 };
enum class DevPanelCorner : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

struct DeveloperPanelSettings {
    static constexpr const char* kAsset = "settings/DeveloperPanelSettings";

    std::string devPanelTemplate;
    DevPanelTriggerOption triggerOption = DevPanelTriggerOption::ConsoleDefault;
    int triggerButtonSize = 10;
    DevPanelCorner triggerZonePosition = DevPanelCorner::BottomLeft;
    bool iphoneXSafeAreaTest = false;
    std::string keyCodeTrigger = "M";
    DevPanelSwipeDirectionTrigger swipeDirectionTrigger = DevPanelSwipeDirectionTrigger::Left_To_Right;
    int swipeFingerCount = 2;
    float swipeTransitionSpeed = 7.6f;
    std::string emailLogRecipient = "builds@virel.invalid";
    bool enableEventSystemGeneration = true;
    std::string triggerActionOverride;
    std::string cursorClickOverride;
    float cursorSpeed = 0.025f;

    // The asset, or the defaults (logged) when it is missing or does not read.
    static DeveloperPanelSettings Load(const std::string& asset = kAsset);
};

ENGINE_JSON_FIELDS(DeveloperPanelSettings, devPanelTemplate, triggerOption, triggerButtonSize, triggerZonePosition,
                   iphoneXSafeAreaTest, keyCodeTrigger, swipeDirectionTrigger, swipeFingerCount,
                   swipeTransitionSpeed, emailLogRecipient, enableEventSystemGeneration, triggerActionOverride,
                   cursorClickOverride, cursorSpeed)

} // namespace kestrel
