#pragma once
// The floating HUDs of the match's pawns: one per pawn, placed each frame over its pawn through the
// main camera, made when the pawn appears and removed when it is knocked out, silently removed or
// gone. A HUD is rebuilt when its pawn's maximum hit points change, after a hit-point swap and after
// an undo that changed them. Lives on the match HUD and is enabled with it.
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/render/Color.h"

namespace engine::ui {
class RectTransform;
class Text;
}

namespace virel {

class PawnHandler;
class PawnHUDHandler;
class TeamManager;

class PawnHUDManager : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetActiveForAllPawnHUDs(bool active);
    // Nothing when the pawn has no HUD.
    void SetActiveForPawnHUD(PawnHandler* pawn, bool active);
    void RefreshPawnHUD(PawnHandler* pawn);

    // A rising, fading text over a board point: the damage a hit did, a knock-out.
    void ShowFloatingText(const glm::vec3& world, const std::string& text, const engine::Color& color);
    std::size_t FloatingTextCount() const { return _floatingTexts.size(); }
    // The texts shown now, oldest first.
    std::vector<std::string> FloatingTexts() const;

    // The pawn's HUD, or null.
    PawnHUDHandler* HudOf(const PawnHandler* pawn) const;
    std::size_t HudCount() const { return _pawnHUDs.size(); }
    const glm::vec3& WorldOffset() const { return _worldOffset; }

private:
    void SubscribeToMatch(TeamManager* teams);
    void CreateHUD(PawnHandler* pawn);
    void RemoveHUD(PawnHandler* pawn);
    void UndoCheck();

    // The characters' own heights (PawnHudOffsetY) already lift the HUD over the head.
    glm::vec3 _worldOffset{0.0f, 0.25f, 0.0f};
    // Keyed by the pawn's address; the entry's Ref tells a pawn that is gone.
    struct Entry {
        engine::Ref<PawnHandler> pawn;
        engine::Ref<engine::ui::RectTransform> hud;
    };
    std::map<const PawnHandler*, Entry> _pawnHUDs;
    std::vector<const PawnHandler*> _toCleanup;
    struct FloatingText {
        engine::Ref<engine::ui::Text> text;
        glm::vec3 world{0.0f};
        engine::Color color;
        float age = 0.0f;
    };
    std::vector<FloatingText> _floatingTexts;
    engine::Ref<TeamManager> _subscribedTeams;
    engine::SubscriptionList _subscriptions;
};

} // namespace virel
