#pragma once
// What a pawn asks of the team service (the team manager implements it): the
// knock-out of a pawn whose hit points reached 0, and the notice that its
// maximum changed. The pawn finds the implementer in the scene; with none, a
// pawn at 0 hit points simply stays where it is.
#include <functional>

namespace virel {

class PawnHandler;

class IPawnTeamService {
public:
    virtual ~IPawnTeamService() = default;
    virtual void RegisterPawnDeath(PawnHandler* pawnToDie, bool silent, bool immediate,
                                   std::function<void()> onKOComplete) = 0;
    virtual void NotifyPawnMaxHPChanged(PawnHandler* pawn) = 0;
};

} // namespace virel
