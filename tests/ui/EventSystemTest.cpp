// Pointer events through the simulated mouse and touchscreen: hit order across
// canvases, blocking groups, clicks, drags and enter/exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;

// Writes every pointer event it hears into a shared log, as "name:event".
class Recorder : public engine::Component,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IScrollHandler {
public:
    std::vector<std::string>* log = nullptr;
    glm::vec2 dragged{0.0f};

    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
    void OnDrag(PointerEventData& data) override {
        dragged += data.delta;
        Note("drag");
    }
    void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
    void OnScroll(PointerEventData& data) override { Note("scroll" + std::to_string(static_cast<int>(data.scrollDelta.y))); }

private:
    void Note(const std::string& what) {
        if (log != nullptr && (log->empty() || what != "drag" || log->back() != gameObject()->name() + ":drag")) {
            log->push_back(gameObject()->name() + ":" + what);
        }
    }
};

class PointerEvents : public vtest::UiTest {
protected:
    Recorder* Record(engine::ui::Graphic* graphic) {
        auto* recorder = graphic->gameObject()->AddComponent<Recorder>();
        recorder->log = &_log;
        return recorder;
    }
    GameObject* HitAt(glm::vec2 point) {
        std::vector<engine::RaycastResult> hits;
        _events->RaycastAll(point, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.get();
    }
    std::vector<std::string> _log;
};

TEST_F(PointerEvents, HitsFollowCanvasSortOrderThenDrawingOrderAndGroupsCanStopThem) {
    engine::ui::Canvas* low = MakeCanvas("Low", 0);
    engine::ui::Canvas* high = MakeCanvas("High", 5);
    engine::ui::Image* under = MakeImage("Under", low->transform(), {0, 0}, {300, 300});
    engine::ui::Image* over = MakeImage("Over", high->transform(), {0, 0}, {100, 100});
    engine::ui::Image* overLater = MakeImage("OverLater", high->transform(), {40, 0}, {100, 100});
    engine::ui::Image* decoration = MakeImage("Decoration", high->transform(), {-40, 0}, {100, 100});
    decoration->SetRaycastTarget(false);
    Frames(1);

    EXPECT_EQ(HitAt(Screen({-20, 0})), over->gameObject()) << "the higher canvas takes the pointer";
    EXPECT_EQ(HitAt(Screen({20, 0})), overLater->gameObject()) << "the element drawn later is on top";
    EXPECT_EQ(HitAt(Screen({-80, 0})), under->gameObject()) << "a graphic that is no raycast target lets it through";
    EXPECT_EQ(HitAt(Screen({0, 140})), under->gameObject());
    EXPECT_EQ(HitAt(Screen({0, 200})), nullptr);

    auto* group = high->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt(Screen({-20, 0})), under->gameObject()) << "a group that does not block passes the pointer on";
    group->SetBlocksRaycasts(true);
    auto* inner = overLater->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    inner->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt(Screen({20, 0})), over->gameObject());
    inner->SetIgnoreParentGroups(true);
    inner->SetBlocksRaycasts(true);
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt(Screen({20, 0})), overLater->gameObject()) << "a group that ignores its parents decides alone";

    low->SetSortingOrder(10);
    group->SetBlocksRaycasts(true);
    EXPECT_EQ(HitAt(Screen({-20, 0})), under->gameObject()) << "sorting order decides at once";
}

TEST_F(PointerEvents, OverlayCanvasesTakeThePointerBeforeCameraCanvases) {
    GameObject* eye = GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    engine::ui::Canvas* world = MakeCanvas("CameraCanvas", 100);
    world->SetRenderMode(engine::ui::RenderMode::ScreenSpaceCamera);
    engine::ui::Canvas* overlay = MakeCanvas("Overlay", -100);
    engine::ui::Image* inWorld = MakeImage("InWorld", world->transform(), {0, 0}, {200, 200});
    engine::ui::Image* onTop = MakeImage("OnTop", overlay->transform(), {50, 0}, {50, 50});
    Frames(1);
    EXPECT_EQ(HitAt(Screen({50, 0})), onTop->gameObject());
    EXPECT_EQ(HitAt(Screen({-50, 0})), inWorld->gameObject());
    EXPECT_TRUE(_events->IsScreenPointOverInterface(Screen({-50, 0})));
    EXPECT_FALSE(_events->IsScreenPointOverInterface(Screen({0, 250})));
}

TEST_F(PointerEvents, AButtonClickedWithTheMouseRaisesItsClickOnce) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    MakeButton("Play", canvas->transform(), {0, -100}, {200, 80}, &clicks);
    Frames(1);
    Click(Screen({30, -90}));
    EXPECT_EQ(clicks, 1);
    Click(Screen({30, 0}));
    EXPECT_EQ(clicks, 1) << "a click beside the button";

    // Pressed on the button, released elsewhere: no click, and none when coming back up.
    MoveMouse(Screen({0, -100}));
    PressMouse();
    MoveMouse(Screen({0, 100}));
    ReleaseMouse();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, ADisabledButtonOrOneUnderANonInteractableGroupDoesNotClick) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    engine::ui::Button* button = MakeButton("Play", canvas->transform(), {0, 0}, {200, 80}, &clicks);
    button->SetInteractable(false);
    Frames(1);
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), engine::ui::SelectionState::Disabled);

    button->SetInteractable(true);
    auto* group = canvas->gameObject()->AddComponent<engine::ui::CanvasGroup>();
    group->SetInteractable(false);
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    group->SetInteractable(true);
    Click(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, PointerEventsGoToTheNearestHandlerAboveTheHit) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    engine::ui::Image* panel = MakeImage("Panel", canvas->transform(), {0, 0}, {300, 300});
    Record(panel);
    engine::ui::Image* icon = MakeImage("Icon", panel->transform(), {0, 0}, {50, 50});
    Frames(1);
    MoveMouse(Screen({0, 0}));
    PressMouse();
    ReleaseMouse();
    // The icon has no handlers: the panel above it hears everything, and enters only once.
    EXPECT_EQ(_log, (std::vector<std::string>{"Panel:enter", "Panel:down", "Panel:up", "Panel:click"}));
    _log.clear();
    MoveMouse(Screen({0, 200}));
    EXPECT_EQ(_log, (std::vector<std::string>{"Panel:exit"}));
    EXPECT_FALSE(_events->IsPointerOverGameObject());
    MoveMouse(Screen({100, 100}));
    EXPECT_TRUE(_events->IsPointerOverGameObject());
    (void)icon;
}

TEST_F(PointerEvents, ADragBeginsOnlyPastTheThresholdAndCancelsThePressedButtonsClick) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    engine::ui::Image* area = MakeImage("Area", canvas->transform(), {0, 0}, {400, 400});
    Recorder* recorder = Record(area);
    Frames(1);
    MoveMouse(Screen({0, 0}));
    PressMouse();
    MoveMouse(Screen({6, 0}));
    MoveMouse(Screen({0, 7}));
    EXPECT_EQ(std::count(_log.begin(), _log.end(), "Area:begindrag"), 0) << "within 10 pixels of the press";
    MoveMouse(Screen({0, 12}));
    MoveMouse(Screen({0, 40}));
    ReleaseMouse();
    EXPECT_EQ(_log, (std::vector<std::string>{"Area:enter", "Area:down", "Area:begindrag", "Area:drag", "Area:up",
                                              "Area:click", "Area:enddrag"}));
    EXPECT_EQ(recorder->dragged, glm::vec2(0, 33)) << "drag deltas after the drag began";

    // A button inside something draggable loses its click once the drag starts.
    int clicks = 0;
    MakeButton("Inner", area->transform(), {0, -100}, {100, 60}, &clicks);
    Frames(1);
    Drag(Screen({0, -100}), Screen({0, -60}));
    EXPECT_EQ(clicks, 0);
    Click(Screen({0, -100}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, TouchesPressButtonsAndEndOverNothing) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    engine::ui::Button* button = MakeButton("Play", canvas->transform(), {0, 0}, {200, 80}, &clicks);
    _sim->AddTouchscreen();
    Frames(1);
    _sim->BeginTouch(1, Screen({10, 10}));
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), engine::ui::SelectionState::Pressed);
    EXPECT_TRUE(_events->IsPointerOverGameObject(1));
    _sim->EndTouch(1, Screen({10, 10}));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(_events->IsPointerOverGameObject(1));
    EXPECT_FALSE(button->isPointerInside());
}

TEST_F(PointerEvents, TheWheelScrollsWhatIsUnderTheMouse) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    Record(MakeImage("List", canvas->transform(), {0, 0}, {200, 200}));
    Frames(1);
    MoveMouse(Screen({0, 0}));
    _sim->Scroll({0, -2});
    Frames(1);
    EXPECT_EQ(_log.back(), "List:scroll-2");
}

} // namespace
