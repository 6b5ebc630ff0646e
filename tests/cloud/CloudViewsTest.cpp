// The cloud's diagnostic views: the connection warning and a row of the file list,
// driven frame by frame with the simulated mouse on a real canvas.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/cloud/CloudTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/Mouse.h"
#include "engine/io/Application.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kestrel/cloud/CloudConnectionCheckerIcon.h"
#include "kestrel/cloud/EditorConfig.h"
#include "kestrel/cloud/MetaDataUI.h"
#include "kestrel/cloud/OfflineConfig.h"

namespace {

using cloudtest::MakeConfig;
using engine::GameObject;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class CloudViewsTest : public cloudtest::CloudTest {
protected:
    void SetUp() override {
        cloudtest::CloudTest::SetUp();
        engine::Window::SetHeadlessSize(kWidth, kHeight);
        _sim = std::make_unique<engine::InputSimulator>();
        _mouse = _sim->AddMouse();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        _canvas = canvas->transform();
    }
    void TearDown() override {
        engine::Application::SetInternetReachableOverride(std::nullopt);
        _sim.reset();
        cloudtest::CloudTest::TearDown();
        engine::Window::SetHeadlessSize(1280, 720);
    }

    engine::ui::Image* Box(const std::string& name, glm::vec2 position) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetParent(_canvas, false);
        auto* rect = object->AddComponent<engine::ui::RectTransform>();
        rect->Set(glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, glm::vec2(60, 60));
        return object->AddComponent<engine::ui::Image>();
    }
    engine::ui::Toggle* MakeToggle(const std::string& name, glm::vec2 position) {
        return Box(name, position)->gameObject()->AddComponent<engine::ui::Toggle>();
    }
    void Click(glm::vec2 fromCentre) {
        _sim->MoveMouse(glm::vec2(kWidth * 0.5f, kHeight * 0.5f) + fromCentre);
        Frames(1);
        _sim->Press(_mouse->leftButton());
        Frames(1);
        _sim->Release(_mouse->leftButton());
        Frames(1);
    }

    std::unique_ptr<engine::InputSimulator> _sim;
    engine::Mouse* _mouse = nullptr;
    engine::Transform* _canvas = nullptr;
};

TEST_F(CloudViewsTest, FileRowShowsACopyPerPlaceAndAMaskForEachMissingOne) {
    GameObject* row = GameObject::Create("Row");
    row->transform()->SetParent(_canvas, false);
    GameObject* idObject = GameObject::Create("Id");
    idObject->transform()->SetParent(row->transform(), false);
    kestrel::MetaDataUI::Parts parts;
    parts.idText = idObject->AddComponent<engine::ui::Text>();
    parts.cloudToggle = MakeToggle("Cloud", {-100, 0});
    parts.localToggle = MakeToggle("Local", {0, 0});
    parts.localMask = GameObject::Create("LocalMask");
    parts.conflictMask = GameObject::Create("ConflictMask");
    parts.cloudMask = GameObject::Create("CloudMask");
    auto* view = row->AddComponent<kestrel::MetaDataUI>();
    view->SetParts(parts);

    // inCloud, inLocal, conflict
    const std::vector<std::tuple<bool, bool, bool>> cases = {
        {true, true, false}, {true, false, false}, {false, true, true}, {false, false, true}};
    for (const auto& [inCloud, inLocal, conflict] : cases) {
        parts.cloudToggle->SetIsOn(true);
        parts.localToggle->SetIsOn(true);
        view->SetUI("SaveSlot1_1", inCloud, inLocal, /*invalid=*/true, conflict);
        const std::string label = std::to_string(inCloud) + std::to_string(inLocal) + std::to_string(conflict);
        EXPECT_EQ(parts.idText->text(), "SaveSlot1_1");
        EXPECT_EQ(view->currId(), "SaveSlot1_1");
        EXPECT_EQ(parts.cloudToggle->gameObject()->activeSelf(), inCloud) << label;
        EXPECT_EQ(parts.localToggle->gameObject()->activeSelf(), inLocal) << label;
        EXPECT_EQ(parts.cloudMask->activeSelf(), !inCloud) << label;
        EXPECT_EQ(parts.localMask->activeSelf(), !inLocal) << label;
        EXPECT_EQ(parts.conflictMask->activeSelf(), !conflict) << label;
        EXPECT_FALSE(parts.cloudToggle->isOn()) << label;
        EXPECT_FALSE(parts.localToggle->isOn()) << label;
    }
}

TEST_F(CloudViewsTest, DeleteButtonAsksForTheTickedCopiesThatAreShown) {
    GameObject* row = GameObject::Create("Row");
    row->transform()->SetParent(_canvas, false);
    kestrel::MetaDataUI::Parts parts;
    parts.cloudToggle = MakeToggle("Cloud", {-100, 0});
    parts.localToggle = MakeToggle("Local", {0, 0});
    parts.deleteButton = Box("Delete", {100, 0})->gameObject()->AddComponent<engine::ui::Button>();
    auto* view = row->AddComponent<kestrel::MetaDataUI>();
    view->SetParts(parts);
    EXPECT_EQ(view->deleteButton(), parts.deleteButton);

    std::vector<std::tuple<std::string, bool, bool>> asked;
    view->OnDeleteButtonPressed().Add([&asked](const std::string& id, bool cloud, bool local) {
        asked.emplace_back(id, cloud, local);
    });

    view->SetUI("SaveSlot2_1", true, true, false, false);
    Frames(1);
    Click({100, 0});
    Click({-100, 0});
    Click({100, 0});
    Click({0, 0});
    Click({100, 0});
    // A ticked copy that is no longer shown is not deleted.
    view->SetUI("SaveSlot3_1", true, true, false, false);
    Click({-100, 0});
    Click({0, 0});
    parts.localToggle->gameObject()->SetActive(false);
    Click({100, 0});

    const std::vector<std::tuple<std::string, bool, bool>> expected = {
        {"SaveSlot2_1", false, false},
        {"SaveSlot2_1", true, false},
        {"SaveSlot2_1", true, true},
        {"SaveSlot3_1", true, false},
    };
    EXPECT_EQ(asked, expected);
}

TEST_F(CloudViewsTest, ConnectionWarningStandsWhileARealAccountCannotReachTheCloud) {
    struct Case {
        const char* name;
        std::shared_ptr<kestrel::BaseCloudConfig> platform;
        bool authenticate;
        bool shownOnANetwork;
        bool shownWithout;
    };
    const std::vector<Case> cases = {
        {"offline build", std::make_shared<kestrel::OfflineConfig>(), true, false, false},
        {"signed out", std::make_shared<cloudtest::TestPlatformConfig>(), false, true, true},
        {"signed in", std::make_shared<cloudtest::TestPlatformConfig>(), true, false, true},
        {"simulated cloud, always signed in", std::make_shared<kestrel::EditorConfig>(), false, false, true},
    };
    for (const Case& c : cases) {
        GameObject* cloudObject = GameObject::Create("Cloud");
        cloudObject->SetActive(false);
        auto* service = cloudObject->AddComponent<kestrel::CloudService>();
        service->SetConfig(MakeConfig(c.platform));
        cloudObject->SetActive(true);
        if (c.authenticate) {
            service->Authenticate(nullptr);
        }
        GameObject* image = GameObject::Create("Warning");
        auto* icon = GameObject::Create("Checker")->AddComponent<kestrel::CloudConnectionCheckerIcon>();
        icon->SetImage(image);

        // The answer follows the network from frame to frame.
        for (bool network : {true, false, true}) {
            engine::Application::SetInternetReachableOverride(network);
            Frames(1);
            EXPECT_EQ(image->activeSelf(), network ? c.shownOnANetwork : c.shownWithout)
                << c.name << (network ? " on a network" : " without a network");
        }

        GameObject::Destroy(icon->gameObject());
        GameObject::Destroy(image);
        GameObject::Destroy(cloudObject);
        Frames(1);
    }
}

} // namespace
