// The after-match screens one at a time, on the shipped interface scene: the experience bar's steps, the
// progression screen's stages, the level-up popup's panels, the reward preview, the summary's ways on and
// the run-lost screen.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/SpriteSheet.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSimulator.h"
#include "engine/io/Resources.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Audio/AudioManager.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/MatchEnd/AllyRecruitmentPopUpHelper.h"
#include "game/UI/MatchEnd/RunLostCanvas.h"
#include "game/UI/Popups/AllyLevelUpScreen.h"
#include "game/UI/Popups/AllyRecruitScreen.h"
#include "game/UI/Popups/MainLevelUpScreen.h"
#include "game/UI/Progression/AbilityProgressWidget.h"
#include "game/UI/Progression/CharacterProgressCanvas.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Progression/CharacterProgressWidget.h"
#include "game/UI/Progression/RewardPreview.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Utils/UIHoldToSkip.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using namespace virel;

class AfterMatchScreens : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        save = services->AddComponent<SaveGameManager>();
        run = services->AddComponent<RunManager>();
        states = services->AddComponent<GameStateManager>();
        save->CreateNewSaveData(false);
        save->saveData()->RunShufflerData.ChapterIndex = 1;
        engine::SceneManager::LoadScene("CanvasManager", engine::LoadSceneMode::Single);
        Frames(2);
        ASSERT_TRUE(kestrel::Service<CanvasManager>::IsValid());
        canvases = kestrel::Service<CanvasManager>::Instance();
        sim.emplace();
        sim->AddTouchscreen();
    }
    void TearDown() override {
        sim.reset();
        EngineTest::TearDown();
    }

    void Tap(engine::Component* element) {
        auto* rect = element->gameObject()->GetComponent<engine::ui::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }

    // A character whose levels give what the test names: the shipped definition with other rewards.
    void GiveRewards(CharacterTypes character, const engine::Json& rewards) {
        if (list == nullptr) {
            list = CharacterDefinitionList::Load();
        }
        const std::string name = ToString(character);
        std::optional<engine::Json> document = engine::Resources::LoadJson("characters/" + name);
        ASSERT_TRUE(document.has_value());
        (*document)["LevelRewards"] = rewards;
        std::string error;
        auto definition = CharacterDefAsset::FromJson(*document, name, &error);
        ASSERT_NE(definition, nullptr) << error;
        list->SetDefinition(character, definition);
        run->SetCharacterDefinitions(list);
    }

    MainLevelUpScreen* OpenLevelUp(CharacterTypes character, int level) {
        MainLevelUpScreen* popup = canvases->ShowCustomPopup<MainLevelUpScreen>("ui/MainLevelUpPopup", nullptr);
        if (popup != nullptr) {
            CharacterProgressionResult result{character, level - 1, level, 0, 0};
            popup->Show(result, level);
        }
        return popup;
    }

    // A bar on its own, its ping taking no time, so a run of the animation is the bar's own time.
    CharacterProgressWidget* StandaloneBar() {
        engine::Templates::Register("test/Bar", engine::Json::parse(R"({"name": "Bar", "components": [
            {"type": "RectTransform"}, {"type": "CharacterProgressWidget", "fields": {"_levelUpPingLength": 0}}]})"));
        engine::GameObject* bar = engine::Templates::Instantiate(*engine::Templates::Find("test/Bar"), canvases->transform());
        return bar->GetComponent<CharacterProgressWidget>();
    }

    engine::GameObject* services = nullptr;
    SaveGameManager* save = nullptr;
    RunManager* run = nullptr;
    GameStateManager* states = nullptr;
    CanvasManager* canvases = nullptr;
    std::optional<engine::InputSimulator> sim;
    std::shared_ptr<CharacterDefinitionList> list;
};

TEST_F(AfterMatchScreens, TheExperienceBarTakesItsTimePerLevelAndStopsOnceAtEveryLevelReached) {
    const CharacterDefAsset* heroine = save->GetCharacterDefinition(CharacterTypes::Virel);
    ASSERT_NE(heroine, nullptr);
    ASSERT_EQ(heroine->GetRequiredXPForLevel(2), 30) << "the table below is written for the heroine's thresholds";
    struct Case {
        const char* name;
        int from;
        int to;
        std::vector<int> stops;
        float seconds;
    };
    const std::vector<Case> cases = {
        {"no gain", 20, 20, {}, 0.0f},
        {"experience without a level", 0, 20, {}, 1.5f},
        {"one level", 20, 44, {2}, 1.5f},
        {"two levels", 20, 100, {2, 3}, 3.0f},
        {"three levels", 20, 160, {2, 3, 4}, 4.5f},
        {"up to the top level", 380, 400, {6}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterProgressWidget* bar = StandaloneBar();
        const CharacterProgressionResult result{CharacterTypes::Virel, heroine->GetLevelFromXP(c.from),
                                                heroine->GetLevelFromXP(c.to), c.from, c.to};
        bar->Init(result, nullptr);
        EXPECT_EQ(bar->DisplayedLevel(), result.InitialLevel);
        std::vector<int> stops;
        std::vector<int> displayedAtStop;
        CharacterProgressWidget::LevelUpDelegate levelUp = [&](const CharacterProgressionResult& r, int level,
                                                               const std::string& popup) -> engine::Routine {
            EXPECT_EQ(r.CurrentXP, c.to);
            EXPECT_EQ(popup, "popup");
            stops.push_back(level);
            displayedAtStop.push_back(bar->DisplayedLevel());
            co_return;
        };
        const engine::Coroutine running = bar->StartCoroutine(bar->AnimateProgress(levelUp, "popup"));
        int frames = 0;
        while (running.IsRunning() && frames < 1000) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(displayedAtStop, c.stops) << "the level shows before the level-up routine runs";
        EXPECT_NEAR(static_cast<float>(frames), c.seconds * 60.0f, 2.0f + 2.0f * static_cast<float>(c.stops.size()));
        EXPECT_EQ(bar->DisplayedLevel(), result.CurrentLevel);
        if (result.CurrentLevel == heroine->MaxLevel()) {
            EXPECT_FLOAT_EQ(bar->BarValue(), 1.0f) << "a bar at the top level stays full";
        } else {
            EXPECT_NEAR(bar->BarValue(), heroine->GetProgressToNextLevel(static_cast<float>(c.to)), 1e-4f);
        }
        engine::Object::DestroyImmediate(bar->gameObject());
    }
}

TEST_F(AfterMatchScreens, ALongFrameStillStopsAtEachLevelItPassed) {
    CharacterProgressWidget* bar = StandaloneBar();
    bar->Init(CharacterProgressionResult{CharacterTypes::Virel, 1, 4, 20, 160}, nullptr);
    std::vector<int> stops;
    const engine::Coroutine running = bar->StartCoroutine(bar->AnimateProgress(
        [&](const CharacterProgressionResult&, int level, const std::string&) -> engine::Routine {
            stops.push_back(level);
            co_return;
        },
        ""));
    Frames(1, 10.0f);  // a stall longer than the whole animation
    for (int frame = 0; frame < 20 && running.IsRunning(); ++frame) {
        Frames(1);
    }
    EXPECT_FALSE(running.IsRunning());
    EXPECT_EQ(stops, (std::vector<int>{2, 3, 4})) << "no level's popup is lost to a stall";
}

TEST_F(AfterMatchScreens, TheRewardHintFollowsTheNextLevelAndThePreviewNamesTheReward) {
    GiveRewards(CharacterTypes::Lu, engine::Json::parse(R"([{"Level": 2, "Type": "HPBonus", "Value": 1},
        {"Level": 3, "Type": "AbilityUnlock", "Value": 10}, {"Level": 4, "Type": "MemoriaGiftToVirel", "Value": 2}])"));
    CharacterProgressWidget* bar = StandaloneBar();
    RewardPreview* preview = nullptr;
    canvases->ShowCharacterProgress();
    Frames(1);
    auto* screen = dynamic_cast<CharacterProgressCanvas*>(canvases->CurrentScreenCanvas());
    ASSERT_NE(screen, nullptr);
    preview = screen->Preview();
    ASSERT_NE(preview, nullptr);

    struct Case {
        int level;
        bool hint;
        const char* text;
        RewardPreview::Background background;
        const char* icon;  // none: no icon shows (no memoria icons are drawn)
    };
    const std::vector<Case> cases = {
        {1, true, "Extra hit point", RewardPreview::Background::Stat, "Interface/HP"},
        {2, true, "", RewardPreview::Background::Ability, "AbilityIcons/PowerShot"},
        {3, true, "", RewardPreview::Background::Memoria, nullptr},
        {4, false, "No reward", RewardPreview::Background::None, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const CharacterProgressionResult result{CharacterTypes::Lu, c.level, c.level, 0, 0};
        bar->Init(result, nullptr);
        EXPECT_EQ(bar->RewardHintGroup()->activeSelf(), c.hint);
        preview->Show(result);
        EXPECT_TRUE(preview->gameObject()->activeSelf());
        EXPECT_TRUE(VirelInput::PopupHasFocus());
        if (std::string(c.text).empty()) {
            EXPECT_FALSE(preview->RewardText()->text().empty()) << "the ability's or memoria's name";
        } else {
            EXPECT_EQ(preview->RewardText()->text(), c.text);
        }
        EXPECT_EQ(preview->ShownBackground(), c.background);
        ASSERT_FALSE(preview->Icons().empty());
        const engine::ui::Image* icon = preview->Icons()[0].get();
        EXPECT_EQ(icon->gameObject()->activeSelf(), c.icon != nullptr);
        if (c.icon != nullptr) {
            EXPECT_EQ(icon->sprite(), engine::ui::SpriteSheet::Find(c.icon));
        }
        preview->Close();
        EXPECT_FALSE(preview->gameObject()->activeSelf());
        EXPECT_FALSE(VirelInput::PopupHasFocus()) << "closing gives the focus back";
    }
}

TEST_F(AfterMatchScreens, TheLevelUpPopupShowsThePanelOfTheRewardReached) {
    GiveRewards(CharacterTypes::Lu, engine::Json::parse(R"([{"Level": 2, "Type": "ThrowRangeBonus", "Value": 1},
        {"Level": 3, "Type": "MovementRangeBonus", "Value": 1}, {"Level": 4, "Type": "MemoriaGiftToVirel", "Value": 2},
        {"Level": 5, "Type": "AbilityUnlock", "Value": 10}])"));
    GiveRewards(CharacterTypes::Virel, engine::Json::parse(R"([{"Level": 2, "Type": "MemoriaUnlock", "Value": 2},
        {"Level": 3, "Type": "MemoriaUnlock", "Value": 0}])"));

    MainLevelUpScreen* popup = OpenLevelUp(CharacterTypes::Lu, 2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ShownPanel(), BaseLevelUpScreen::Panel::Stat);
    EXPECT_EQ(popup->StatTitle()->text(), "") << "a throw-range bonus keeps the panel's own content";
    EXPECT_EQ(popup->MainTitle().front()->text(), "LU levelled up!");
    const engine::Ref<MainLevelUpScreen> handle(popup);
    Frames(1);
    Tap(popup->NextButtonWidget());
    EXPECT_FALSE(handle) << "its next button closes it";

    popup = OpenLevelUp(CharacterTypes::Lu, 3);
    EXPECT_EQ(popup->ShownPanel(), BaseLevelUpScreen::Panel::Stat);
    EXPECT_EQ(popup->StatTitle()->text(), "Longer stride");
    EXPECT_EQ(popup->StatIcon()->sprite(), engine::ui::SpriteSheet::Find("Interface/Move")) << "the stat's own symbol";
    engine::Object::DestroyImmediate(popup->gameObject());

    popup = OpenLevelUp(CharacterTypes::Lu, 4);
    EXPECT_EQ(popup->ShownPanel(), BaseLevelUpScreen::Panel::Memoria);
    EXPECT_FALSE(popup->MemoriaTitle()->text().empty());
    EXPECT_FALSE(popup->MemoriaSpeechBubble()->activeSelf()) << "an ally tells no memoria story";
    EXPECT_EQ(popup->MemoriaStory()->text(), "");
    engine::Object::DestroyImmediate(popup->gameObject());

    popup = OpenLevelUp(CharacterTypes::Virel, 2);
    EXPECT_EQ(popup->ShownPanel(), BaseLevelUpScreen::Panel::Memoria);
    EXPECT_TRUE(popup->MemoriaSpeechBubble()->activeSelf()) << "the heroine tells its story";
    EXPECT_FALSE(popup->MemoriaStory()->text().empty());
    engine::Object::DestroyImmediate(popup->gameObject());

    popup = OpenLevelUp(CharacterTypes::Virel, 3);
    EXPECT_TRUE(popup->IsClosing()) << "a memoria reward without a memoria closes at once";
    Frames(1);

    popup = OpenLevelUp(CharacterTypes::Lu, 5);
    EXPECT_EQ(popup->ShownPanel(), BaseLevelUpScreen::Panel::Ability);
    EXPECT_EQ(popup->AbilityName()->text(), "Power Shot");
    EXPECT_TRUE(popup->AbilityIconRoot()->activeSelf());
    EXPECT_EQ(popup->UnlockedAbilityIcon()->image()->sprite(), engine::ui::SpriteSheet::Find("AbilityIcons/PowerShot"));
    EXPECT_FALSE(popup->AbilityVideoRoot()->activeSelf());
    Frames(60 * 3 - 10);
    EXPECT_TRUE(popup->AbilityIconRoot()->activeSelf()) << "the icon shows for three seconds";
    Frames(20);
    EXPECT_FALSE(popup->AbilityIconRoot()->activeSelf());
    EXPECT_TRUE(popup->AbilityVideoRoot()->activeSelf());

    MainLevelUpScreen* mastery = canvases->ShowCustomPopup<MainLevelUpScreen>("ui/MainLevelUpPopup", nullptr);
    mastery->ShowMasteryAbility(AbilityMasteryResult{AbilityTypes::PowerShot, 11, 12});
    EXPECT_TRUE(mastery->MasteryPanel()->activeSelf());
    EXPECT_EQ(mastery->ShownPanel(), BaseLevelUpScreen::Panel::None);
    for (const auto& title : mastery->MainTitle()) {
        EXPECT_EQ(title->text(), "Ability mastered!");
    }
    EXPECT_EQ(mastery->MasteryAbilityName()->text(), "Power Shot");
    EXPECT_EQ(mastery->MasteryAbilityIcon()->image()->sprite(), engine::ui::SpriteSheet::Find("AbilityIcons/PowerShot"));
}

TEST_F(AfterMatchScreens, ALostRunShowsAVoicedQuipAndTheTutorialsEndItsOwnLine) {
    engine::RecordingAudioBackend* recorder = engine::Audio::recorder();
    ASSERT_NE(recorder, nullptr);
    services->AddComponent<AudioManager>();
    const auto quips = LocalisationUtils::GetQuipTextsFromLocalisation("run_fail_generic_");
    ASSERT_TRUE(quips.has_value());
    ASSERT_GE(quips->size(), 2u);

    save->saveData()->RunShufflerData.ChapterIndex = 3;
    states->SetState(GameStateManager::ApplicationState::RunLost);
    Frames(1);
    auto* lost = dynamic_cast<RunLostCanvas*>(canvases->CurrentScreenCanvas());
    ASSERT_NE(lost, nullptr);
    const std::string shown = lost->QuipText()->text();
    std::string voiced;
    for (const engine::AudioRecord& record : recorder->records()) {
        if (record.kind == engine::AudioRecord::Kind::Post && record.name.rfind("run_fail_generic_", 0) == 0) {
            voiced = record.name;
        }
    }
    ASSERT_FALSE(voiced.empty()) << "the line is voiced by its own key";
    EXPECT_EQ(shown, engine::LocalizedString("QuipsTable", voiced).GetLocalizedString()) << "text and voice match";
    EXPECT_TRUE(lost->ExitButton()->gameObject()->activeInHierarchy());

    states->SetState(GameStateManager::ApplicationState::Lobby);
    save->saveData()->RunShufflerData.ChapterIndex = 0;
    states->SetState(GameStateManager::ApplicationState::RunLost);
    Frames(1);
    EXPECT_EQ(lost->QuipText()->text(), "That was only the warm-up. The real season starts now.");
    EXPECT_EQ(recorder->records().back().name, "Play_UI_ChapterZeroEnd");
}

TEST_F(AfterMatchScreens, HoldingThroughTheRunLostClipSkipsItAndTheExitLeadsToTheLobby) {
    engine::RecordingAudioBackend* recorder = engine::Audio::recorder();
    ASSERT_NE(recorder, nullptr);
    auto* lost = dynamic_cast<RunLostCanvas*>(canvases->RunLostCanvas());
    ASSERT_NE(lost, nullptr);
    lost->SetPlayVideo(true, "intro.webm");
    states->SetState(GameStateManager::ApplicationState::RunLost);
    Frames(1);
    EXPECT_TRUE(lost->VideoObject()->activeSelf());
    EXPECT_FALSE(lost->UiGroup()->activeSelf()) << "the line and the button wait for the clip";
    ASSERT_NE(lost->VideoPlayer(), nullptr);
    ASSERT_GT(lost->VideoPlayer()->length(), 4.0) << "a clip longer than the hold";
    EXPECT_TRUE(lost->VideoPlayer()->isPlaying());
    const glm::vec2 at(200.0f, 200.0f);
    sim->BeginTouch(1, at);
    int frames = 0;
    while (lost->VideoObject()->activeSelf() && frames < 60 * 60) {
        Frames(1);
        ++frames;
    }
    sim->EndTouch(1, at);
    Frames(1);
    EXPECT_LT(frames, 3 * 60) << "a full hold ends the clip before its end";
    EXPECT_FALSE(lost->VideoPlayer()->isPlaying());
    EXPECT_TRUE(lost->UiGroup()->activeSelf());
    bool skipped = false;
    for (const engine::AudioRecord& record : recorder->records()) {
        skipped = skipped || record.name == "Play_Video_Skip";
    }
    EXPECT_TRUE(skipped);

    Tap(lost->ExitButton());
    Tap(lost->ExitButton());
    EXPECT_EQ(states->CurrentApplicationState(), GameStateManager::ApplicationState::Lobby)
        << "the exit's fade leads to the lobby";
}

TEST_F(AfterMatchScreens, TheRecruitPopupTellsAChallengeRecruitsChapterAndLogsAMissingAbility) {
    LogRecorder log;
    AllyRecruitScreen* popup = canvases->ShowCustomPopup<AllyRecruitScreen>("ui/AllyRecruitPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    popup->SetUpWithCharacter(CharacterTypes::Charlie, true);
    const CharacterDefAsset* charlie = canvases->CharacterDefinitions()->GetCharacter(CharacterTypes::Charlie);
    ASSERT_NE(charlie, nullptr);
    EXPECT_TRUE(popup->CharacterUnlockedText()->gameObject()->activeSelf());
    EXPECT_FALSE(popup->JoinTheTeamText()->gameObject()->activeSelf());
    EXPECT_EQ(popup->CharacterUnlockedText()->text(),
              "Joins your runs from chapter " + std::to_string(charlie->chapterAvailableForUnlock));
    EXPECT_EQ(popup->CharacterName()->text(), charlie->GetDisplayName());
    engine::Object::DestroyImmediate(popup->gameObject());

    popup = canvases->ShowCustomPopup<AllyRecruitScreen>("ui/AllyRecruitPopup", nullptr);
    popup->SetUpWithCharacter(CharacterTypes::Lu, false);
    EXPECT_FALSE(popup->CharacterUnlockedText()->gameObject()->activeSelf());
    EXPECT_TRUE(popup->JoinTheTeamText()->gameObject()->activeSelf());
    EXPECT_FALSE(popup->AbilityNameTexts().front()->text().empty()) << "Lu's ability by its name";
    engine::Object::DestroyImmediate(popup->gameObject());

    popup = canvases->ShowCustomPopup<AllyRecruitScreen>("ui/AllyRecruitPopup", nullptr);
    popup->SetUpWithCharacter(CharacterTypes::DummyOneHP, false);
    EXPECT_TRUE(AnyContains(log.errors(), "Ability definition couldn't be found for character DummyOneHP"))
        << "a character without ability still gets its popup, with the error logged";
}

TEST_F(AfterMatchScreens, TheAllyPopupShowsTheLevelsStatsAndWhatItsRewardMeans) {
    GiveRewards(CharacterTypes::Lu, engine::Json::parse(R"([{"Level": 2, "Type": "HPBonus", "Value": 1},
        {"Level": 3, "Type": "AbilityUnlock", "Value": 10}, {"Level": 4, "Type": "MemoriaGiftToVirel", "Value": 2},
        {"Level": 5, "Type": "MemoriaUnlock", "Value": 2}])"));
    const CharacterDefAsset* lu = save->GetCharacterDefinition(CharacterTypes::Lu);
    ASSERT_EQ(lu->MaxLevel(), 5) << "the table below is written for the ally thresholds";
    struct Case {
        int level;
        const char* info;
    };
    const std::vector<Case> cases = {{2, AllyLevelUpScreen::kStatInfo},
                                     {3, AllyLevelUpScreen::kAbilityInfo},
                                     {4, AllyLevelUpScreen::kMemoriaInfo},
                                     {5, AllyLevelUpScreen::kMemoriaAtTopInfo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        save->GetTeamXp().clear();
        save->AddCharacterXP(CharacterTypes::Lu, lu->GetRequiredXPForLevel(c.level));
        auto* popup = canvases->ShowCustomPopup<AllyLevelUpScreen>("ui/AllyLevelUpPopup", nullptr);
        ASSERT_NE(popup, nullptr);
        popup->Show(CharacterProgressionResult{CharacterTypes::Lu, c.level - 1, c.level, 0, 0}, c.level);
        EXPECT_EQ(popup->LevelUpInfoText()->text(), c.info);
        EXPECT_EQ(popup->LevelText()->text(), "lv." + std::to_string(c.level));
        EXPECT_EQ(popup->MaxHealthText()->text(), std::to_string(lu->GetHP(c.level)));
        EXPECT_EQ(popup->MoveRangeText()->text(), std::to_string(lu->GetMovementRange(c.level)));
        EXPECT_FLOAT_EQ(popup->XPBarFillImage()->fillAmount(),
                        lu->GetProgressToNextLevel(static_cast<float>(lu->GetRequiredXPForLevel(c.level))));
        engine::Object::DestroyImmediate(popup->gameObject());
    }
}

TEST_F(AfterMatchScreens, TheRecruitmentHelperHidesThePauseButtonUntilThePopupIsClosed) {
    auto* hud = dynamic_cast<MatchHudCanvas*>(canvases->MatchHudCanvas());
    ASSERT_NE(hud, nullptr);
    canvases->ShowMatchHud();
    Frames(1);
    ASSERT_TRUE(hud->PauseButton()->gameObject()->activeInHierarchy());
    auto* helper = services->AddComponent<AllyRecruitmentPopUpHelper>();
    const engine::Coroutine waiting = helper->StartCoroutine(helper->ShowAllyRecruitmentPopUp(CharacterTypes::Lu, false));
    Frames(1);
    EXPECT_FALSE(hud->PauseButton()->gameObject()->activeInHierarchy()) << "no pausing behind the popup";
    auto* popup = engine::FindObjectOfType<AllyRecruitScreen>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CharacterType(), CharacterTypes::Lu);
    EXPECT_TRUE(waiting.IsRunning());
    Tap(popup->NextButton());
    Frames(1);
    EXPECT_FALSE(waiting.IsRunning()) << "the helper ends when the player closes the popup";
    EXPECT_TRUE(hud->PauseButton()->gameObject()->activeInHierarchy());
}

TEST_F(AfterMatchScreens, SkippingRunsTheBarToItsEndStillStoppingAtEachLevel) {
    CharacterProgressWidget* bar = StandaloneBar();
    bar->Init(CharacterProgressionResult{CharacterTypes::Virel, 1, 4, 20, 160}, nullptr);
    std::vector<int> stops;
    const engine::Coroutine running = bar->StartCoroutine(bar->AnimateProgress(
        [&](const CharacterProgressionResult&, int level, const std::string&) -> engine::Routine {
            stops.push_back(level);
            co_return;
        },
        ""));
    Frames(10);
    EXPECT_TRUE(stops.empty()) << "a sixth of a second into four and a half";
    bar->FinishAnimation();
    for (int frame = 0; frame < 20 && running.IsRunning(); ++frame) {
        Frames(1);
    }
    EXPECT_FALSE(running.IsRunning());
    EXPECT_EQ(stops, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(bar->DisplayedLevel(), 4);
}

} // namespace
} // namespace vtest
