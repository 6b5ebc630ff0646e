#pragma once
// Designers mark an object with the platforms it belongs to. Nothing asks it while the game runs;
// the platform test is kept for tools that strip objects per build.
#include "engine/core/Component.h"

namespace virel {

class PlatformSpecificObject : public engine::Component {
public:
    // A flag word: an object may belong to several platforms.
    enum class Platform : int { None = 0, All = -1, Standalone = 1, iOS = 2, Android = 4, Switch = 8 };

    // The platform this edition is built for.
    static constexpr Platform CurrentPlatform = Platform::Android;

    void Serialize(engine::Archive& archive) override;

    Platform Platforms() const { return _platforms; }
    void SetPlatforms(Platform platforms) { _platforms = platforms; }
    bool EditorOnly() const { return _editorOnly; }
    void SetEditorOnly(bool editorOnly) { _editorOnly = editorOnly; }

    bool IsSupportedOnPlatform(Platform platform) const;
    bool IsSupportedOnCurrentPlatform() const;

private:
    Platform _platforms = Platform::None;
    bool _editorOnly = false;
};

} // namespace virel
