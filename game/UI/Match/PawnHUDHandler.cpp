/*
 * Builds the widgets that float over one pawn and keeps them in step with it through events, with
 * no work per frame. Init is the entry point: it drops the previous pawn's listeners and pips,
 * builds the lasting widgets on its first run, lays out new pips, applies the pawn's present state
 * and then subscribes. Point changes arrive at SetHPColors and SetAP, a new colour preset at
 * Recolor, and turn or lock changes at RefreshAPBadge. These read the pawn again through _pawn, so
 * colours and visibility follow its state at that moment.
 */
#include "game/UI/Match/PawnHUDHandler.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnHUDHandler);

namespace {

constexpr float kPipSize = 16.0f;
constexpr float kPipGap = 4.0f;
constexpr float kBadgeSize = 34.0f;
const engine::Color kNoPointsColor{0.45f, 0.46f, 0.50f, 1.0f};
const engine::Color kBallColor{0.98f, 0.62f, 0.18f, 1.0f};

// The one anchor serves as both anchor corners and as the pivot, so the element keeps a fixed size
// and its position is measured from that same point of the parent. With (0.5, 0.5) and position
// (0, 30) its centre lies 30 above the parent's centre.
engine::ui::RectTransform* MakeElement(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                       glm::vec2 position, glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(parent, false);
    auto* rect = object->AddComponent<engine::ui::RectTransform>();
    rect->Set(anchor, anchor, anchor, position, size);
    return rect;
}

engine::ui::Image* MakeImage(const std::string& name, engine::Transform* parent, glm::vec2 position, glm::vec2 size,
                             const char* sprite, const engine::Color& color) {
    engine::ui::RectTransform* rect = MakeElement(name, parent, {0.5f, 0.5f}, position, size);
    auto* image = rect->gameObject()->AddComponent<engine::ui::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    // The board under a pawn's HUD stays playable.
    image->SetRaycastTarget(false);
    return image;
}

// The preset in use, or a record of defaults without the interface's settings asset.
const AccessibilitySettings::ColorPresetData& CurrentPreset() {
    // Static because a reference to it is returned and must stay valid after the call.
    static const AccessibilitySettings::ColorPresetData kDefaults;
    if (!kestrel::Service<CanvasManager>::IsValid()) {
        return kDefaults;
    }
    const AccessibilitySettings* settings = kestrel::Service<CanvasManager>::Instance()->AccessibilitySettings();
    return settings != nullptr ? settings->GetColorBlindPreset(SettingsPref::ColorBlindPreset()) : kDefaults;
}

} // namespace

void PawnHUDHandler::Build() {
    engine::Transform* root = transform();
    // The row has no width of its own and is centred, so Init can place pips at offsets to either
    // side of x = 0.
    _pipRow = MakeElement("HPPips", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, kPipSize})->gameObject();

    engine::ui::Image* badge =
        MakeImage("APBadge", root, {0.0f, 0.0f}, {kBadgeSize, kBadgeSize}, "Interface/Circle", engine::Color::White());
    _APRoot = badge->gameObject();
    _APBackground = badge;
    engine::GameObject* textObject = engine::GameObject::Create("APText");
    // As a child of the badge the number is hidden and shown together with _APRoot; its stretched
    // anchors with zero extra size make it fill the circle.
    textObject->transform()->SetParent(badge->transform(), false);
    textObject->AddComponent<engine::ui::RectTransform>()->Set(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f),
                                                                glm::vec2(0.0f), glm::vec2(0.0f));
    auto* text = textObject->AddComponent<VirelText>();
    engine::TextSettings settings = text->settings();
    settings.fontSize = 22.0f;
    settings.bold = true;
    settings.alignment = engine::TextAlignment::Center;
    settings.verticalAlignment = engine::TextVerticalAlignment::Middle;
    settings.wrap = false;
    text->SetSettings(settings);
    text->SetColor(engine::Color(0.08f, 0.09f, 0.12f, 1.0f));
    text->SetRaycastTarget(false);
    _APText = text;

    engine::ui::Image* ball = MakeImage("BallMark", root, {0.0f, 30.0f}, {26.0f, 26.0f}, "Interface/Circle", kBallColor);
    // The ring hangs under the ball image, so toggling _ballMark switches both.
    MakeImage("BallRing", ball->transform(), {0.0f, 0.0f}, {26.0f, 26.0f}, "Interface/Ring", engine::Color::White());
    _ballMark = ball->gameObject();
}

void PawnHUDHandler::Init(PawnHandler* pawn) {
    // The old listeners go before _pawn changes; otherwise events of the previous pawn would go on
    // changing this HUD.
    _subscriptions.Clear();
    for (const engine::Ref<engine::ui::Image>& pip : _hpPips) {
        if (pip) {
            engine::Object::Destroy(pip->gameObject());
        }
    }
    _hpPips.clear();
    // The badge, ball mark and pip row are built once and reused by a later Init; the pips alone
    // are made anew, as their number depends on the pawn.
    if (!_pipRow) {
        Build();
    }
    _pawn = pawn;
    // With no pawn the HUD is left without pips and listeners.
    if (pawn == nullptr) {
        return;
    }
    const int maxHP = std::max(0, pawn->MaxHP());
    // Gaps lie between pips, one fewer than the pips. For 3 hit points the width is 3 * 16 + 2 * 4
    // = 56, which puts the pip centres at -20, 0 and 20 and the badge centre at -28 - 17 - 6 =
    // -51. For 0 the width is 0, not a negative gap.
    const float rowWidth = maxHP * kPipSize + std::max(0, maxHP - 1) * kPipGap;
    for (int i = 0; i < maxHP; ++i) {
        const float x = -rowWidth * 0.5f + kPipSize * 0.5f + i * (kPipSize + kPipGap);
        _hpPips.emplace_back(MakeImage("Pip" + std::to_string(i), _pipRow->transform(), {x, 0.0f},
                                       {kPipSize, kPipSize}, "Interface/Circle", engine::Color::White()));
    }
    // The badge sits left of the pips, the ball mark above them.
    _APRoot->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
        glm::vec2(-rowWidth * 0.5f - kBadgeSize * 0.5f - 6.0f, 0.0f));
    Recolor();
    SetAP(pawn->AP());
    _ballMark->SetActive(pawn->IsHoldingBall());

    // The pips are recoloured here but not recounted: a changed maximum needs a new Init or a new
    // HUD.
    _subscriptions += pawn->OnHPChanged.Subscribe([this](int hp, bool) { SetHPColors(hp); });
    _subscriptions += pawn->OnAPChanged.Subscribe([this](int ap, bool) { SetAP(ap); });
    // The event's flag is ignored, since RefreshAPBadge asks the pawn itself and weighs this state
    // together with the lock and the turn.
    _subscriptions += pawn->OnSetInfinteAP.Subscribe([this](bool) { RefreshAPBadge(); });
    _subscriptions += pawn->OnLockedStateChanged.Subscribe([this] { RefreshAPBadge(); });
    // This switches the HUD's whole object, the same active flag that PawnHUDManager's SetActive
    // methods write, so the latest call decides.
    _subscriptions += pawn->OnHiddenChanged.Subscribe([this](bool hidden) { gameObject()->SetActive(!hidden); });
    _subscriptions += pawn->OnBallHoldingChanged.Subscribe([this](bool holding) { _ballMark->SetActive(holding); });
    _subscriptions += SettingsPref::OnColorBlindPresetChanged.Subscribe([this](ColorPreset) { Recolor(); });
    if (kestrel::Service<MatchManager>::IsValid()) {
        MatchManager* match = kestrel::Service<MatchManager>::Instance();
        _subscriptions += match->OnTeamTurnStarted.Subscribe([this](Team team, bool, bool) { TurnStarted(team); });
        // A HUD made in the middle of a turn has missed that turn's start event, so the active
        // team is applied by hand.
        TurnStarted(match->CurrentActiveTeam());
    } else {
        // Without a match manager _ownTurn is not updated; on a first Init it is false, so the
        // badge is hidden.
        RefreshAPBadge();
    }
}

// The listeners capture this and must not outlive the component.
void PawnHUDHandler::OnDestroy() { _subscriptions.Clear(); }

void PawnHUDHandler::SetHPColors(int hp) {
    PawnHandler* pawn = _pawn.get();
    if (pawn == nullptr) {
        return;
    }
    const AccessibilitySettings::ColorPresetData& preset = CurrentPreset();
    const engine::Color& teamColor = pawn->PawnTeam == Team::Team1 ? preset.team1HPBarColor : preset.team2HPBarColor;
    for (int i = 0; i < static_cast<int>(_hpPips.size()); ++i) {
        if (engine::ui::Image* pip = _hpPips[i].get()) {
            // Pips fill from the left: with hp 2 of 3, indices 0 and 1 get the team colour and
            // index 2 the used colour. An hp of 0 or less marks them all as used, and one above
            // the pip count marks none.
            pip->SetColor(i >= hp ? _usedPipColor : teamColor);
        }
    }
}

// The number comes from the argument, but the badge's colour comes from pawn->AP() in Recolor, so
// the pawn's own value must already be up to date when this runs.
void PawnHUDHandler::SetAP(int ap) {
    if (_APText) {
        _APText->SetText(std::to_string(ap));
    }
    // A pawn with nothing left to spend shows it at a glance.
    Recolor();
}

void PawnHUDHandler::Recolor() {
    PawnHandler* pawn = _pawn.get();
    if (pawn == nullptr) {
        return;
    }
    SetHPColors(pawn->HP());
    const AccessibilitySettings::ColorPresetData& preset = CurrentPreset();
    if (_APBackground) {
        const engine::Color& teamColor = pawn->PawnTeam == Team::Team1 ? preset.team1APBgColor : preset.team2APBgColor;
        _APBackground->SetColor(pawn->AP() > 0 ? teamColor : kNoPointsColor);
    }
}

void PawnHUDHandler::TurnStarted(Team team) {
    PawnHandler* pawn = _pawn.get();
    // The result is kept because later lock and unlimited-point events refresh the badge without
    // knowing whose turn it is.
    _ownTurn = pawn != nullptr && team == pawn->PawnTeam;
    RefreshAPBadge();
}

void PawnHUDHandler::RefreshAPBadge() {
    PawnHandler* pawn = _pawn.get();
    const bool shown = pawn != nullptr && _ownTurn && !pawn->IsLocked() && !pawn->HasInfiniteAP();
    // SetActive is called just when the state really changes, so repeated events cause no needless
    // switching.
    if (_APRoot && _APRoot->activeSelf() != shown) {
        _APRoot->SetActive(shown);
    }
}

} // namespace virel
