#pragma once
// The static events of the match: raised by the match scene's objects and heard
// mostly by them. When the match scene unloads, every listener but the persistent
// ones (services that outlive the match) is dropped, so no handler of an earlier
// match can be called by the next one.
namespace virel {

class MatchStaticEvents {
public:
    static void ClearNonPersistentListeners();
};

} // namespace virel
