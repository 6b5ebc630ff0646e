// The designers' platform marker: read from an object's description, and asked which platforms it
// belongs to.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/MetaGame/PlatformSpecificObject.h"
#include "tests/support/TestSupport.h"

namespace flowtest {
namespace {

using virel::PlatformSpecificObject;
using Platform = PlatformSpecificObject::Platform;

// Checks that the platform marker takes its flag word and editor flag from a JSON description and
// answers platform questions from them. Build creates an object holding just that component, and
// the tests query the component it returns.
class PlatformMarker : public vtest::EngineTest {
protected:
    // Returns null when the object cannot be built or lacks the component, so callers assert
    // before use. Fields left out keep the component's defaults.
    PlatformSpecificObject* Build(const engine::Json& fields) {
        const engine::Json description = {
            {"name", "Marked"}, {"components", {{{"type", "PlatformSpecificObject"}, {"fields", fields}}}}};
        engine::GameObject* object = engine::Templates::Build(description, "test", nullptr, nullptr);
        return object != nullptr ? object->GetComponent<PlatformSpecificObject>() : nullptr;
    }
};

TEST_F(PlatformMarker, APlatformIsSupportedWhenItsBitIsInTheMarkersFlagWord) {
    struct Case {
        int platforms;
        Platform asked;
        bool supported;
    };
    // Platforms are combined by OR. iOS with Android supports either one but not Standalone or
    // Switch, and All includes Switch. Asking for None gives false even when the marker has a
    // platform set.
    const Case cases[] = {
        {static_cast<int>(Platform::iOS) | static_cast<int>(Platform::Android), Platform::Android, true},
        {static_cast<int>(Platform::iOS) | static_cast<int>(Platform::Android), Platform::iOS, true},
        {static_cast<int>(Platform::iOS) | static_cast<int>(Platform::Android), Platform::Standalone, false},
        {static_cast<int>(Platform::iOS) | static_cast<int>(Platform::Android), Platform::Switch, false},
        {static_cast<int>(Platform::All), Platform::Switch, true},
        {static_cast<int>(Platform::None), Platform::Android, false},
        {static_cast<int>(Platform::Standalone), Platform::None, false},
    };
    for (const Case& c : cases) {
        PlatformSpecificObject* marker = Build({{"Platforms", c.platforms}});
        // Stops at the first failed build, as the marker is dereferenced next. A wrong answer only
        // records a failure, and the remaining cases still run.
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->IsSupportedOnPlatform(c.asked), c.supported)
            << "flags " << c.platforms << ", asked " << static_cast<int>(c.asked);
    }
}

TEST_F(PlatformMarker, ThisEditionIsBuiltForAndroidAndTheEditorFlagIsReadAsSet) {
    PlatformSpecificObject* phone = Build({{"Platforms", static_cast<int>(Platform::Android)}, {"EditorOnly", true}});
    PlatformSpecificObject* desktop = Build({{"Platforms", static_cast<int>(Platform::Standalone)}});
    // An empty fields object sets nothing, so this marker shows the defaults.
    PlatformSpecificObject* unmarked = Build(engine::Json::object());
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(desktop, nullptr);
    ASSERT_NE(unmarked, nullptr);
    // Holds although EditorOnly is set, so that flag does not narrow the platform answer.
    EXPECT_TRUE(phone->IsSupportedOnCurrentPlatform());
    EXPECT_TRUE(phone->EditorOnly());
    EXPECT_FALSE(desktop->IsSupportedOnCurrentPlatform());
    // The desktop description leaves EditorOnly out, so false is the default.
    EXPECT_FALSE(desktop->EditorOnly());
    EXPECT_EQ(unmarked->Platforms(), Platform::None) << "a new marker belongs to no platform";
    EXPECT_FALSE(unmarked->IsSupportedOnCurrentPlatform());
}

} // namespace
} // namespace flowtest
