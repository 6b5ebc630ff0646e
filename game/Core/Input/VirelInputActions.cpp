/*
 * Builds the input asset from the built-in description in the constructor, looks up each map and
 * action by name and keeps raw pointers to them, which the two map views hand out. A receiver
 * added through a view is recorded in that map's list, and its methods are hooked to the action
 * events through a route table; removal walks the same table. A failed lookup leaves a null
 * pointer, so maps and actions are tested for null before use. Dispose clears the lists and
 * pointers before it frees the asset, and the forwarding methods then fall back to empty results.
 */
#include "game/Core/Input/VirelInputActions.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/input/EmbeddedInputData.h"

namespace virel {

namespace {

// Serves as the lookup key of the embedded description, as text in the error message and as the
// name of the empty fallback asset.
constexpr const char* kDescriptionName = "VirelInputActions";

using CallbackContext = VirelInputActions::CallbackContext;

// Subscribes every method of a receiver to its action's three phases, keyed by the receiver.
template <typename Receiver>
struct Route {
    // Null when the description lacks the action or after Dispose; Subscribe and Unsubscribe then
    // skip the route.
    engine::InputAction* action;
    void (Receiver::*method)(const CallbackContext&);
};

// The same handler goes on all three events, so one press can reach a receiver method more than
// once, in different phases. The handler keeps the raw receiver pointer, so a receiver must be
// removed before it is destroyed. With all nine menu actions present, one menu receiver adds 9 x 3
// = 27 listeners.
template <typename Receiver>
void Subscribe(const std::vector<Route<Receiver>>& routes, Receiver* instance) {
    for (const Route<Receiver>& route : routes) {
        if (route.action == nullptr) {
            continue;
        }
        // The local copy lets the lambda hold the method pointer itself, not a reference into the
        // routes vector, which is a temporary of the caller.
        auto method = route.method;
        auto handler = [instance, method](const CallbackContext& context) { (instance->*method)(context); };
        route.action->started().Add(instance, handler);
        route.action->performed().Add(instance, handler);
        route.action->canceled().Add(instance, handler);
    }
}

// The receiver pointer is the key under which Subscribe added the handlers, so no listener ids
// have to be stored. It must be the same pointer that was subscribed.
template <typename Receiver>
void Unsubscribe(const std::vector<Route<Receiver>>& routes, Receiver* instance) {
    for (const Route<Receiver>& route : routes) {
        if (route.action == nullptr) {
            continue;
        }
        route.action->started().RemoveAll(instance);
        route.action->performed().RemoveAll(instance);
        route.action->canceled().RemoveAll(instance);
    }
}

// A missing map gives null for each of its actions without any further lookup.
engine::InputAction* Find(engine::InputActionMap* map, const char* name) {
    return map != nullptr ? map->FindAction(name, true) : nullptr;
}

} // namespace

VirelInputActions::VirelInputActions() {
    const std::optional<std::string_view> description = engine::EmbeddedInputData::Find(kDescriptionName);
    if (description) {
        _asset = engine::InputActionAsset::FromJson(*description);
    } else {
        engine::Debug::LogError(std::string("The built-in input description ") + kDescriptionName + " is missing");
    }
    // Covers both a missing description and one from which FromJson yields no asset. The lookups
    // below dereference _asset without a test, so it must not be null here.
    if (!_asset) {
        _asset = std::make_unique<engine::InputActionAsset>(kDescriptionName);
    }

    // The names here and below must agree with those in the description. A rename on one side only
    // leaves the pointer null, and the action's route is then skipped.
    m_Menu = _asset->FindActionMap("Menu", true);
    m_Menu_Cancel = Find(m_Menu, "Cancel");
    m_Menu_Confirm = Find(m_Menu, "Confirm");
    m_Menu_Navigate = Find(m_Menu, "Navigate");
    m_Menu_ButtonSecondary = Find(m_Menu, "Button Secondary");
    m_Menu_ButtonTertiary = Find(m_Menu, "Button Tertiary");
    m_Menu_Point = Find(m_Menu, "Point");
    m_Menu_Click = Find(m_Menu, "Click");
    m_Menu_Scroll = Find(m_Menu, "Scroll");
    m_Menu_Unpause = Find(m_Menu, "Unpause");

    m_Match = _asset->FindActionMap("Match", true);
    m_Match_Confirm = Find(m_Match, "Confirm");
    m_Match_Cancel = Find(m_Match, "Cancel");
    m_Match_Ability = Find(m_Match, "Ability");
    m_Match_Throw = Find(m_Match, "Throw");
    m_Match_NextFriendly = Find(m_Match, "Next Friendly");
    m_Match_PreviousFriendly = Find(m_Match, "Previous Friendly");
    m_Match_Info = Find(m_Match, "Info");
    m_Match_Pause = Find(m_Match, "Pause");
    m_Match_EndTurn = Find(m_Match, "End Turn");
    m_Match_Zoom = Find(m_Match, "Zoom");
    m_Match_Navigate = Find(m_Match, "Navigate");
    m_Match_Aim = Find(m_Match, "Aim");
    m_Match_Camera = Find(m_Match, "Camera");
    m_Match_ModifyThrowPower = Find(m_Match, "Modify Throw Power");
}

// Running Dispose a second time is harmless, since it only clears lists, pointers and an asset
// that are already empty.
VirelInputActions::~VirelInputActions() { Dispose(); }

// Receivers are forgotten without Unsubscribe, because their listeners sit on actions that go away
// with the asset. A later RemoveCallbacks finds an empty list and returns.
void VirelInputActions::Dispose() {
    m_MenuActionsCallbackInterfaces.clear();
    m_MatchActionsCallbackInterfaces.clear();
    m_Menu = nullptr;
    m_Menu_Cancel = m_Menu_Confirm = m_Menu_Navigate = m_Menu_ButtonSecondary = m_Menu_ButtonTertiary = nullptr;
    m_Menu_Point = m_Menu_Click = m_Menu_Scroll = m_Menu_Unpause = nullptr;
    m_Match = nullptr;
    m_Match_Confirm = m_Match_Cancel = m_Match_Ability = m_Match_Throw = m_Match_NextFriendly = nullptr;
    m_Match_PreviousFriendly = m_Match_Info = m_Match_Pause = m_Match_EndTurn = m_Match_Zoom = nullptr;
    m_Match_Navigate = m_Match_Aim = m_Match_Camera = m_Match_ModifyThrowPower = nullptr;
    // Freed last, when no field points into it any more.
    _asset.reset();
}

// Acts on the asset as a whole, not on one map. To keep only one map on, use the Enable and
// Disable of the views instead.
void VirelInputActions::Enable() {
    if (_asset) {
        _asset->Enable();
    }
}

void VirelInputActions::Disable() {
    if (_asset) {
        _asset->Disable();
    }
}

bool VirelInputActions::Contains(const engine::InputAction* action) const { return _asset && _asset->Contains(action); }

// After Dispose the result is an empty list, so callers can loop over it without a test.
std::vector<engine::InputAction*> VirelInputActions::actions() const {
    return _asset ? _asset->actions() : std::vector<engine::InputAction*>();
}

std::vector<const engine::InputBinding*> VirelInputActions::bindings() const {
    return _asset ? _asset->bindings() : std::vector<const engine::InputBinding*>();
}

// Confirm, Cancel and Navigate exist in both maps, so one of these bare names does not say which
// map is meant. Without an asset there is nothing to ask, so the error is logged here.
engine::InputAction* VirelInputActions::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    if (!_asset) {
        if (throwIfNotFound) {
            engine::Debug::LogError("VirelInputActions: no action " + std::string(nameOrId) + " after Dispose");
        }
        return nullptr;
    }
    return _asset->FindAction(nameOrId, throwIfNotFound);
}

int VirelInputActions::FindBinding(const engine::InputBinding& mask, engine::InputAction*& action) const {
    // Cleared first so that the caller's pointer is defined even when there is no asset and the
    // result is -1.
    action = nullptr;
    return _asset ? _asset->FindBinding(mask, action) : -1;
}

std::optional<engine::InputBinding> VirelInputActions::bindingMask() const {
    return _asset ? _asset->bindingMask() : std::nullopt;
}

void VirelInputActions::SetBindingMask(std::optional<engine::InputBinding> mask) {
    if (_asset) {
        _asset->SetBindingMask(std::move(mask));
    }
}

std::optional<std::vector<engine::InputDevice*>> VirelInputActions::devices() const {
    return _asset ? _asset->devices() : std::nullopt;
}

void VirelInputActions::SetDevices(std::optional<std::vector<engine::InputDevice*>> devices) {
    if (_asset) {
        _asset->SetDevices(std::move(devices));
    }
}

std::vector<engine::InputControlScheme> VirelInputActions::controlSchemes() const {
    return _asset ? _asset->controlSchemes() : std::vector<engine::InputControlScheme>();
}

// ---------------------------------------------------------------- Menu

namespace {

// Built afresh on each call from the current action pointers. Those change only in the constructor
// and in Dispose, which also empties the receiver list, so a removal sees the same actions as the
// matching add. A new menu action needs a row here, or its method is never hooked up.
std::vector<Route<VirelInputActions::IMenuActions>> MenuRoutes(const VirelInputActions::MenuActions& menu) {
    using I = VirelInputActions::IMenuActions;
    return {{menu.Cancel(), &I::OnCancel},
            {menu.Confirm(), &I::OnConfirm},
            {menu.Navigate(), &I::OnNavigate},
            {menu.ButtonSecondary(), &I::OnButtonSecondary},
            {menu.ButtonTertiary(), &I::OnButtonTertiary},
            {menu.Point(), &I::OnPoint},
            {menu.Click(), &I::OnClick},
            {menu.Scroll(), &I::OnScroll},
            {menu.Unpause(), &I::OnUnpause}};
}

// Works like the menu table with fourteen rows, so a receiver gets 14 x 3 = 42 listeners when all
// the actions exist.
std::vector<Route<VirelInputActions::IMatchActions>> MatchRoutes(const VirelInputActions::MatchActions& match) {
    using I = VirelInputActions::IMatchActions;
    return {{match.Confirm(), &I::OnConfirm},
            {match.Cancel(), &I::OnCancel},
            {match.Ability(), &I::OnAbility},
            {match.Throw(), &I::OnThrow},
            {match.NextFriendly(), &I::OnNextFriendly},
            {match.PreviousFriendly(), &I::OnPreviousFriendly},
            {match.Info(), &I::OnInfo},
            {match.Pause(), &I::OnPause},
            {match.EndTurn(), &I::OnEndTurn},
            {match.Zoom(), &I::OnZoom},
            {match.Navigate(), &I::OnNavigate},
            {match.Aim(), &I::OnAim},
            {match.Camera(), &I::OnCamera},
            {match.ModifyThrowPower(), &I::OnModifyThrowPower}};
}

} // namespace

// The map pointer is null if the description had no such map or after Dispose; the call then does
// nothing.
void VirelInputActions::MenuActions::Enable() const {
    if (Get() != nullptr) {
        Get()->Enable();
    }
}

void VirelInputActions::MenuActions::Disable() const {
    if (Get() != nullptr) {
        Get()->Disable();
    }
}

bool VirelInputActions::MenuActions::enabled() const { return Get() != nullptr && Get()->enabled(); }

void VirelInputActions::MenuActions::AddCallbacks(IMenuActions* instance) const {
    auto& list = _wrapper->m_MenuActionsCallbackInterfaces;
    // A second subscription of the same receiver would run its methods twice per event, so a known
    // receiver is turned away, as is null.
    if (instance == nullptr || std::find(list.begin(), list.end(), instance) != list.end()) {
        return;
    }
    list.push_back(instance);
    Subscribe(MenuRoutes(*this), instance);
}

void VirelInputActions::MenuActions::RemoveCallbacks(IMenuActions* instance) const {
    auto& list = _wrapper->m_MenuActionsCallbackInterfaces;
    auto it = std::find(list.begin(), list.end(), instance);
    // Null ends here too, because AddCallbacks never lets it into the list.
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    Unsubscribe(MenuRoutes(*this), instance);
}

// With A and B registered, passing A unsubscribes both, empties the list and adds A again, leaving
// only A. Passing null just removes all receivers, since AddCallbacks ignores it.
void VirelInputActions::MenuActions::SetCallbacks(IMenuActions* instance) const {
    auto& list = _wrapper->m_MenuActionsCallbackInterfaces;
    for (IMenuActions* existing : list) {
        // RemoveCallbacks would erase from the list while this loop walks it, so only the
        // listeners are dropped here.
        Unsubscribe(MenuRoutes(*this), existing);
    }
    // Must come before AddCallbacks, which would otherwise find an already registered receiver in
    // the list and return without subscribing it.
    list.clear();
    AddCallbacks(instance);
}

// ---------------------------------------------------------------- Match

void VirelInputActions::MatchActions::Enable() const {
    if (Get() != nullptr) {
        Get()->Enable();
    }
}

void VirelInputActions::MatchActions::Disable() const {
    if (Get() != nullptr) {
        Get()->Disable();
    }
}

bool VirelInputActions::MatchActions::enabled() const { return Get() != nullptr && Get()->enabled(); }

// Uses the match list only; being registered for the menu has no effect on the duplicate test
// here.
void VirelInputActions::MatchActions::AddCallbacks(IMatchActions* instance) const {
    auto& list = _wrapper->m_MatchActionsCallbackInterfaces;
    if (instance == nullptr || std::find(list.begin(), list.end(), instance) != list.end()) {
        return;
    }
    list.push_back(instance);
    Subscribe(MatchRoutes(*this), instance);
}

void VirelInputActions::MatchActions::RemoveCallbacks(IMatchActions* instance) const {
    auto& list = _wrapper->m_MatchActionsCallbackInterfaces;
    auto it = std::find(list.begin(), list.end(), instance);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    Unsubscribe(MatchRoutes(*this), instance);
}

// Follows the same order as the menu version: unsubscribe all, clear the list, then add, so a
// receiver that was already present is hooked up again.
void VirelInputActions::MatchActions::SetCallbacks(IMatchActions* instance) const {
    auto& list = _wrapper->m_MatchActionsCallbackInterfaces;
    for (IMatchActions* existing : list) {
        Unsubscribe(MatchRoutes(*this), existing);
    }
    list.clear();
    AddCallbacks(instance);
}

} // namespace virel
