#pragma once
// The third chapter-zero stage: the heroine stands unselectable as a silhouette
// until the player has turned the camera, then takes a hit, and learns to throw
// back before winning.
//
// Designer fields: "_keyForDialog_Intro", "_keyForDialog_Mid", "_keyForDialog_Outro",
// "rotateCameraThreshold" (degrees), "_tutorialWait003", the "TUT_TEXT_..." texts,
// "_noOcclusionVirelMaterial" (the silhouette's material).
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"
#include "game/LevelScripts/BaseTutorialLevelScript.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

namespace virel {

class ChapterZeroStageThree_TutorialScript : public BaseTutorialLevelScript {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    std::optional<std::vector<PartFactory>> GetRoutineParts() override;
    engine::Routine PlayerWonOutroRoutine() override;

    engine::Routine PartA();
    engine::Routine PartB();
    engine::Routine PartC();
    void SetVirelSilhouette(bool isVisible);

private:
    void HandleMatchStarted();

    std::string _keyForDialog_Intro = "c0_e3_i";
    std::string _keyForDialog_Mid = "c0_e3_m";
    std::string _keyForDialog_Outro = "c0_e3_o";
    float rotateCameraThreshold = 30.0f;
    float _tutorialWait003 = 80.0f;
    engine::LocalizedString TUT_TEXT_01, TUT_TEXT_01_ACCESSIBLE, TUT_TEXT_02, TUT_TEXT_03, TUT_TEXT_01_MOUSE,
        TUT_TEXT_01_ACCESSIBLE_MOUSE, TUT_TEXT_01_GAMEPAD;

    std::shared_ptr<engine::Material> _noOcclusionVirelMaterial;
    // The heroine's own look, per piece of her figure, while she stands as a silhouette.
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::vector<std::shared_ptr<engine::Material>>>>
        _defaultVirelMaterial;
    engine::Ref<PawnHandler> _virelPawn;
    engine::Subscription _matchStarted;
};

} // namespace virel
