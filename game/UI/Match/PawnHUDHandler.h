#pragma once
// One pawn's floating HUD: a row of hit-point pips in its team's colour (lost points in the used
// colour), an action-point badge shown only in its own team's turn (never while the pawn is locked
// or has unlimited points, greyed at 0) and a ball mark while the pawn holds the ball. Colours come
// from the colour-blind preset and follow its changes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/render/Color.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}
}

namespace virel {

class PawnHandler;
enum class Team : int;

class PawnHUDHandler : public engine::Component {
public:
    // Builds the pips for the pawn's maximum hit points and listens to it.
    void Init(PawnHandler* pawn);
    void OnDestroy() override;

    int GetHudHpPips() const { return static_cast<int>(_hpPips.size()); }
    PawnHandler* Pawn() const { return _pawn.get(); }
    const std::vector<engine::Ref<engine::ui::Image>>& HpPips() const { return _hpPips; }
    engine::GameObject* APRoot() const { return _APRoot.get(); }
    engine::ui::Text* APText() const { return _APText.get(); }
    engine::ui::Image* APBackground() const { return _APBackground.get(); }
    engine::GameObject* BallMark() const { return _ballMark.get(); }
    const engine::Color& UsedPipColor() const { return _usedPipColor; }

private:
    void Build();
    void SetHPColors(int hp);
    void SetAP(int ap);
    void Recolor();
    void TurnStarted(Team team);
    void RefreshAPBadge();

    engine::Ref<engine::GameObject> _APRoot;
    engine::Ref<engine::ui::Text> _APText;
    engine::Ref<engine::ui::Image> _APBackground;
    engine::Ref<engine::GameObject> _pipRow;
    engine::Ref<engine::GameObject> _ballMark;
    engine::Color _usedPipColor{0.18f, 0.19f, 0.23f, 0.9f};
    std::vector<engine::Ref<engine::ui::Image>> _hpPips;
    engine::Ref<PawnHandler> _pawn;
    // The badge shows in the pawn's own team's turn; hidden by a lock or unlimited points.
    bool _ownTurn = false;
    engine::SubscriptionList _subscriptions;
};

} // namespace virel
