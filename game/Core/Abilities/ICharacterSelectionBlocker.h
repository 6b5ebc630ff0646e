#pragma once
// While it answers true, a tap on a pawn does not select it (the ability picks pawns' tiles instead).

namespace virel {

class ICharacterSelectionBlocker {
public:
    virtual ~ICharacterSelectionBlocker() = default;
    virtual bool ShouldIgnoreCharacterSelection() = 0;
};

} // namespace virel
