#include "game/LevelScripts/DisabledInputSection.h"

#include <utility>

#include "game/Core/Input/VirelInput.h"

namespace virel {

DisabledInputSection::DisabledInputSection(DisabledInputSection&& other) noexcept
    : _open(std::exchange(other._open, false)) {}

DisabledInputSection& DisabledInputSection::operator=(DisabledInputSection&& other) noexcept {
    if (this != &other) {
        Dispose();
        _open = std::exchange(other._open, false);
    }
    return *this;
}

DisabledInputSection DisabledInputSection::Begin() {
    VirelInput::DisableGameInput();
    DisabledInputSection section;
    section._open = true;
    return section;
}

void DisabledInputSection::Dispose() {
    if (_open) {
        _open = false;
        VirelInput::RestoreGameInput();
    }
}

} // namespace virel
