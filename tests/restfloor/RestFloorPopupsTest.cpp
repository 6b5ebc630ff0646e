// The rest floor's reward popups on the shipped interface scene, answered by touches: the choice of two
// abilities, the notice of a received ability or memoria, and the shortcut-or-buff choice with its chapter
// pictures.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSimulator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Popups/ChooseAbilityScreen.h"
#include "game/UI/Popups/ReceiveAbilityScreen.h"
#include "game/UI/Popups/ShortcutChoiceScreen.h"
#include "game/UI/Utils/UIButton.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using namespace virel;

// Fixture for the popups alone, without a match or a floor. It puts the save and run services in
// place, loads the interface scene over them and lets each test open popups through the canvas
// manager, with touches as the input.
class RestFloorPopups : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        // The scene below is loaded in Single mode, which clears out the objects of the current
        // one; without this the services would go with them.
        engine::DontDestroyOnLoad(services);
        save = services->AddComponent<SaveGameManager>();
        services->AddComponent<RunManager>();
        // Done before the interface scene loads, so the interface finds a filled record from its
        // first frame.
        save->CreateNewSaveData(false);
        engine::SceneManager::LoadScene("CanvasManager", engine::LoadSceneMode::Single);
        Frames(2);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // canvases pointer.
        ASSERT_TRUE(kestrel::Service<CanvasManager>::IsValid());
        canvases = kestrel::Service<CanvasManager>::Instance();
        sim.emplace();
        sim->AddTouchscreen();
    }
    void TearDown() override {
        // As in the floor's fixture, the touchscreen is removed before the engine is torn down.
        sim.reset();
        EngineTest::TearDown();
    }

    void Tap(engine::Component* element) {
        auto* rect = element->gameObject()->GetComponent<engine::ui::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
        // The touch goes to a position and no handler is called directly, so a button that isn't
        // interactable stays without effect. Down and up each get their own frame.
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    const MemoriaDefinition* Memoria(MemoriaTypes type) const {
        const MemoriaDefinitions* table = canvases->MemoriaDefinitions();
        // Null when the interface has no table, so callers assert the result before they
        // dereference it.
        return table != nullptr ? table->GetMemoria(type) : nullptr;
    }

    SaveGameManager* save = nullptr;
    CanvasManager* canvases = nullptr;
    std::optional<engine::InputSimulator> sim;
};

TEST_F(RestFloorPopups, TheAbilityChoiceWaitsForAnOptionFollowsTheLastTapAndAnswersOnce) {
    // Entered before the popup is shown, which reads the masteries while filling its options. The
    // other ability deliberately has no entry.
    save->saveData()->AbilityMasteries.push_back(SaveData::AbilityMastery{AbilityTypes::PowerShot, 3});
    // A list rather than a single value, so a callback that fires twice is noticed as well as a
    // wrong answer.
    std::vector<AbilityTypes> answers;
    auto* popup = canvases->ShowCustomPopup<ChooseAbilityScreen>("ui/ChooseAbilityPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    popup->Show(AbilityTypes::PowerShot, AbilityTypes::ExplodingThrow, canvases->AbilityDefinitions(),
                [&](AbilityTypes chosen) { answers.push_back(chosen); });
    Frames(1);
    EXPECT_EQ(popup->OptionName(1)->text(), "Power Shot");
    EXPECT_FALSE(popup->OptionName(2)->text().empty());
    // 3 of 12 fills a quarter, 0.25; the option without an entry stays at 0.
    EXPECT_FLOAT_EQ(popup->Mastery(1)->fillAmount(), 3.0f / 12.0f);
    EXPECT_FLOAT_EQ(popup->Mastery(2)->fillAmount(), 0.0f) << "an ability never used has no mastery";
    // Turns false once the popup is destroyed, which the raw pointer can't tell. It is the test's
    // way of seeing whether the popup is still open.
    const engine::Ref<ChooseAbilityScreen> handle(popup);

    Tap(popup->NextButton());
    EXPECT_TRUE(handle) << "the next button does nothing before a choice";
    Tap(popup->OptionButton(1));
    EXPECT_EQ(popup->SelectedAbility(), AbilityTypes::PowerShot);
    EXPECT_TRUE(popup->InfoRoot(1)->activeSelf());
    // The tapped option gives way to its selected button, and choosing the other option swaps them
    // back. The checks after the next tap cover both directions.
    EXPECT_FALSE(popup->OptionButton(1)->gameObject()->activeSelf());
    ASSERT_TRUE(popup->SelectedButton(1)->gameObject()->activeSelf()) << "the chosen ability keeps its name in sight";
    EXPECT_EQ(popup->SelectedButton(1)->transform()->Find("Label")->gameObject()->GetComponent<virel::VirelText>()->text(),
              "Power Shot");
    EXPECT_NE(popup->Icon(1)->image()->sprite(), nullptr) << "each option shows its ability's icon";
    Tap(popup->OptionButton(2));
    EXPECT_EQ(popup->SelectedAbility(), AbilityTypes::ExplodingThrow) << "the other option switches the choice";
    EXPECT_FALSE(popup->InfoRoot(1)->activeSelf());
    EXPECT_TRUE(popup->OptionButton(1)->gameObject()->activeSelf());
    EXPECT_FALSE(popup->SelectedButton(1)->gameObject()->activeSelf());
    EXPECT_TRUE(popup->SelectedButton(2)->gameObject()->activeSelf());
    Tap(popup->NextButton());
    EXPECT_FALSE(handle);
    // One entry, although both options were tapped: the answer is given by the next button, with
    // the choice that stood last.
    EXPECT_EQ(answers, (std::vector<AbilityTypes>{AbilityTypes::ExplodingThrow}));

    // Taken away unanswered (its scene gone), it still answers once, with no ability.
    answers.clear();
    // The first popup is gone, so the pointer is set to a new one before it is used again.
    popup = canvases->ShowCustomPopup<ChooseAbilityScreen>("ui/ChooseAbilityPopup", nullptr);
    popup->Show(AbilityTypes::PowerShot, AbilityTypes::ExplodingThrow, canvases->AbilityDefinitions(),
                [&](AbilityTypes chosen) { answers.push_back(chosen); });
    // Destroys the popup on the spot, with no frame in between, so the answer has to come from the
    // destruction itself.
    engine::Object::DestroyImmediate(popup->gameObject());
    EXPECT_EQ(answers, (std::vector<AbilityTypes>{AbilityTypes::None}));
}

TEST_F(RestFloorPopups, AReceivedAbilityTurnsToItsVideoAndAReceivedMemoriaNeverDoes) {
    // Both popups count into the same variable through their close callbacks, so 1 and then 2
    // shows that each closed exactly once.
    int closed = 0;
    auto* ability = canvases->ShowCustomPopup<ReceiveAbilityScreen>("ui/ReceiveAbilityPopup", [&] { ++closed; });
    ASSERT_NE(ability, nullptr);
    ability->Show(AbilityTypes::PowerShot);
    EXPECT_EQ(ability->Title()->text(), "Power Shot");
    EXPECT_TRUE(ability->AbilityMastery()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ability->AbilityMastery()->fillAmount(), 0.0f) << "a target without uses fills nothing";
    EXPECT_TRUE(ability->AbilityIconBackground()->activeSelf());
    ASSERT_NE(ability->Icon(), nullptr);
    EXPECT_TRUE(ability->Icon()->gameObject()->activeSelf());
    EXPECT_NE(ability->Icon()->image()->sprite(), nullptr) << "the received ability's icon";
    // 170 frames, then 20 more, bracket the switch: at 60 frames a second three seconds are 180
    // frames, so the popup is checked ten frames before and ten after.
    Frames(60 * 3 - 10);
    EXPECT_TRUE(ability->IconRoot()->activeSelf());
    EXPECT_FALSE(ability->VideoEye()->activeSelf());
    Frames(20);
    EXPECT_FALSE(ability->IconRoot()->activeSelf()) << "the video follows after three seconds";
    EXPECT_TRUE(ability->VideoEye()->activeSelf());
    Tap(ability->CloseButton());
    EXPECT_EQ(closed, 1);

    const MemoriaDefinition* memoria = Memoria(MemoriaTypes::APOnCatch);
    ASSERT_NE(memoria, nullptr);
    auto* gift = canvases->ShowCustomPopup<ReceiveAbilityScreen>("ui/ReceiveAbilityPopup", [&] { ++closed; });
    // This overload takes the definition itself, not its type, so the lookup must have succeeded
    // first.
    gift->Show(*memoria);
    EXPECT_EQ(gift->Title()->text(), "Quick Hands");
    EXPECT_FALSE(gift->AbilityMastery()->gameObject()->activeSelf()) << "a memoria has no mastery";
    EXPECT_TRUE(gift->MemoriaIconBackground()->activeSelf());
    // 240 frames, well past the 180 at which an ability would have turned to its video.
    Frames(60 * 4);
    EXPECT_TRUE(gift->IconRoot()->activeSelf());
    EXPECT_FALSE(gift->VideoEye()->activeSelf());
    Tap(gift->CloseButton());
    EXPECT_EQ(closed, 2);
}

TEST_F(RestFloorPopups, TheShortcutChoiceKeepsTheLastTapInTheCursorAndHandsBackThePrerolledMemoria) {
    const MemoriaDefinition* memoria = Memoria(MemoriaTypes::APOnCatch);
    ASSERT_NE(memoria, nullptr);
    // Set before the popup is shown, because the description names this chapter.
    save->SetFurthestChapterReached(3);
    // Holds pointers, so the comparison at the end asks for the very definition that was passed
    // in, not an equal one.
    std::vector<const MemoriaDefinition*> answers;
    auto* popup = canvases->ShowCustomPopup<ShortcutChoiceScreen>("ui/ShortcutChoicePopup", nullptr);
    ASSERT_NE(popup, nullptr);
    // The pictures come before Show, which picks one by the furthest chapter; the first belongs to
    // chapter 2.
    popup->SetChapterImages({"Chapter2", "Chapter3"});
    popup->Show(memoria, [&](const MemoriaDefinition* given) { answers.push_back(given); });
    EXPECT_EQ(popup->ShortcutDescription()->text(), "Skip ahead and start this run in chapter 3.");
    EXPECT_NE(popup->BuffDescription()->text().find("Quick Hands"), std::string::npos);
    const engine::Ref<ShortcutChoiceScreen> handle(popup);
    Tap(popup->NextButton());
    EXPECT_TRUE(handle) << "no way on before a choice";

    Tap(popup->TakeShortcutButton());
    // The choice is in the run's record as soon as the option is tapped, before the next button is
    // pressed. The two flags exclude each other, so changing the choice has to clear one as it
    // sets the other.
    EXPECT_TRUE(save->RunShuffleData().ShortcutTaken);
    EXPECT_FALSE(save->RunShuffleData().EmpowerVirel);
    EXPECT_TRUE(popup->ShortcutInfoRoot()->activeSelf());
    Tap(popup->TakeBuffButton());
    EXPECT_FALSE(save->RunShuffleData().ShortcutTaken) << "the last choice stands";
    EXPECT_TRUE(save->RunShuffleData().EmpowerVirel);
    EXPECT_TRUE(popup->BuffInfoRoot()->activeSelf());
    EXPECT_FALSE(popup->ShortcutInfoRoot()->activeSelf());
    Tap(popup->NextButton());
    EXPECT_FALSE(handle);
    // A single entry: the taps on the options changed the record but did not call back.
    EXPECT_EQ(answers, (std::vector<const MemoriaDefinition*>{memoria}));
}

TEST_F(RestFloorPopups, AChapterBeforeOrPastThePicturesShowsNoneAndIsLogged) {
    struct Case {
        int furthest;
        const char* picture;  // empty: none shown, an error logged
    };
    // With two pictures starting at chapter 2, chapter 2 takes the first and chapter 3 the second.
    // 1 and 4 are the nearest values outside on either side, and 0 and 9 lie further out.
    const std::vector<Case> cases = {{0, ""}, {1, ""}, {2, "Chapter2"}, {3, "Chapter3"}, {4, ""}, {9, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.furthest);
        // A new recorder for each case, so an error logged for one chapter can't satisfy or spoil
        // the check for the next.
        LogRecorder log;
        save->SetFurthestChapterReached(c.furthest);
        auto* popup = canvases->ShowCustomPopup<ShortcutChoiceScreen>("ui/ShortcutChoicePopup", nullptr);
        popup->SetChapterImages({"Chapter2", "Chapter3"});
        // Neither a memoria nor a callback is passed; the picture has to be handled without them.
        popup->Show(nullptr, nullptr);
        const bool shown = std::string(c.picture).size() > 0;
        EXPECT_EQ(popup->PreviewImage()->gameObject()->activeSelf(), shown);
        if (shown) {
            EXPECT_EQ(popup->PreviewImage()->texture(), c.picture);
            EXPECT_TRUE(log.errors().empty());
        } else {
            EXPECT_TRUE(AnyContains(log.errors(), "no chapter picture for chapter " + std::to_string(c.furthest)));
        }
        // Removed at once, so the next case opens its popup without this one still on the screen.
        engine::Object::DestroyImmediate(popup->gameObject());
    }
}

} // namespace
} // namespace vtest
