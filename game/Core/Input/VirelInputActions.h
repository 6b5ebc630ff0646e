/*
 * Wraps one input asset and gives typed access to its two maps. The wrapper owns the asset and
 * keeps raw pointers into it; Menu() and Match() return small views that read those pointers
 * through the wrapper on each call. Code either polls an action obtained from a view or registers
 * a receiver interface, whose methods then run on the action's events. Receivers are not owned and
 * have to be removed before they die. After Dispose the views give null maps and actions.
 */
#pragma once
// The game's action maps, "Menu" for menus and popups and "Match" for play on the
// board, loaded from the built-in description "VirelInputActions", with one
// reference per action and callback receivers per map.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"

namespace virel {

// Holds the only owning reference to the asset. Pointers to its maps and actions that callers have
// stored become invalid on Dispose or destruction, whereas a view asked again returns null.
class VirelInputActions {
public:
    using CallbackContext = engine::InputAction::CallbackContext;

    // A receiver has to implement all nine methods, even those it leaves empty. A method added
    // here also needs a row in MenuRoutes to be called.
    class IMenuActions {
    public:
        virtual ~IMenuActions() = default;
        virtual void OnCancel(const CallbackContext& context) = 0;
        virtual void OnConfirm(const CallbackContext& context) = 0;
        virtual void OnNavigate(const CallbackContext& context) = 0;
        virtual void OnButtonSecondary(const CallbackContext& context) = 0;
        virtual void OnButtonTertiary(const CallbackContext& context) = 0;
        virtual void OnPoint(const CallbackContext& context) = 0;
        virtual void OnClick(const CallbackContext& context) = 0;
        virtual void OnScroll(const CallbackContext& context) = 0;
        virtual void OnUnpause(const CallbackContext& context) = 0;
    };

    // OnConfirm, OnCancel and OnNavigate have the same signature as in IMenuActions, so a class
    // that derives from both and defines each once gets the calls of both maps in that one body.
    class IMatchActions {
    public:
        virtual ~IMatchActions() = default;
        virtual void OnConfirm(const CallbackContext& context) = 0;
        virtual void OnCancel(const CallbackContext& context) = 0;
        virtual void OnAbility(const CallbackContext& context) = 0;
        virtual void OnThrow(const CallbackContext& context) = 0;
        virtual void OnNextFriendly(const CallbackContext& context) = 0;
        virtual void OnPreviousFriendly(const CallbackContext& context) = 0;
        virtual void OnInfo(const CallbackContext& context) = 0;
        virtual void OnPause(const CallbackContext& context) = 0;
        virtual void OnEndTurn(const CallbackContext& context) = 0;
        virtual void OnZoom(const CallbackContext& context) = 0;
        virtual void OnNavigate(const CallbackContext& context) = 0;
        virtual void OnAim(const CallbackContext& context) = 0;
        virtual void OnCamera(const CallbackContext& context) = 0;
        virtual void OnModifyThrowPower(const CallbackContext& context) = 0;
    };

    // A view of the "Menu" map.
    class MenuActions {
    public:
        // The wrapper must be non-null and outlive the view, because each accessor dereferences it
        // without a test.
        explicit MenuActions(VirelInputActions* wrapper) : _wrapper(wrapper) {}

        // This and the accessors below return null when the action was not found or after Dispose,
        // so a caller that uses the pointer directly has to test it.
        engine::InputAction* Cancel() const { return _wrapper->m_Menu_Cancel; }
        engine::InputAction* Confirm() const { return _wrapper->m_Menu_Confirm; }
        engine::InputAction* Navigate() const { return _wrapper->m_Menu_Navigate; }
        engine::InputAction* ButtonSecondary() const { return _wrapper->m_Menu_ButtonSecondary; }
        engine::InputAction* ButtonTertiary() const { return _wrapper->m_Menu_ButtonTertiary; }
        engine::InputAction* Point() const { return _wrapper->m_Menu_Point; }
        engine::InputAction* Click() const { return _wrapper->m_Menu_Click; }
        engine::InputAction* Scroll() const { return _wrapper->m_Menu_Scroll; }
        engine::InputAction* Unpause() const { return _wrapper->m_Menu_Unpause; }

        // Null if the description has no such map or the asset has been disposed of.
        engine::InputActionMap* Get() const { return _wrapper->m_Menu; }
        // Lets a view be passed straight to code that takes a map pointer; the result can be null
        // as with Get().
        operator engine::InputActionMap*() const { return Get(); }
        void Enable() const;
        void Disable() const;
        // A missing map counts as not enabled.
        bool enabled() const;

        // A receiver is added once; its methods hear started, performed and canceled of every action.
        void AddCallbacks(IMenuActions* instance) const;
        // Does nothing for a receiver that was never added, so calling it twice is harmless.
        void RemoveCallbacks(IMenuActions* instance) const;
        // Replaces every receiver with this one.
        void SetCallbacks(IMenuActions* instance) const;

    private:
        // Not owned. As a nested class, the view may read the wrapper's private fields.
        VirelInputActions* _wrapper;
    };

    // A view of the "Match" map.
    class MatchActions {
    public:
        // Has the same lifetime rule as the menu view: the wrapper must stay alive while the view
        // is used.
        explicit MatchActions(VirelInputActions* wrapper) : _wrapper(wrapper) {}

        // Distinct from the menu's action of the same name: it belongs to the "Match" map and
        // follows that map's Enable and Disable.
        engine::InputAction* Confirm() const { return _wrapper->m_Match_Confirm; }
        engine::InputAction* Cancel() const { return _wrapper->m_Match_Cancel; }
        engine::InputAction* Ability() const { return _wrapper->m_Match_Ability; }
        engine::InputAction* Throw() const { return _wrapper->m_Match_Throw; }
        engine::InputAction* NextFriendly() const { return _wrapper->m_Match_NextFriendly; }
        engine::InputAction* PreviousFriendly() const { return _wrapper->m_Match_PreviousFriendly; }
        engine::InputAction* Info() const { return _wrapper->m_Match_Info; }
        engine::InputAction* Pause() const { return _wrapper->m_Match_Pause; }
        engine::InputAction* EndTurn() const { return _wrapper->m_Match_EndTurn; }
        engine::InputAction* Zoom() const { return _wrapper->m_Match_Zoom; }
        engine::InputAction* Navigate() const { return _wrapper->m_Match_Navigate; }
        engine::InputAction* Aim() const { return _wrapper->m_Match_Aim; }
        engine::InputAction* Camera() const { return _wrapper->m_Match_Camera; }
        engine::InputAction* ModifyThrowPower() const { return _wrapper->m_Match_ModifyThrowPower; }

        engine::InputActionMap* Get() const { return _wrapper->m_Match; }
        operator engine::InputActionMap*() const { return Get(); }
        // Switches this map only and leaves "Menu" as it is, so keeping the two exclusive is up to
        // the caller.
        void Enable() const;
        void Disable() const;
        bool enabled() const;

        // Ignores null and a receiver that is already registered.
        void AddCallbacks(IMatchActions* instance) const;
        void RemoveCallbacks(IMatchActions* instance) const;
        // Drops all current match receivers first; null leaves the map with none.
        void SetCallbacks(IMatchActions* instance) const;

    private:
        VirelInputActions* _wrapper;
    };

    // Loads the built-in description; every map and action it misses is logged as an error.
    VirelInputActions();
    // Goes through Dispose, so destroying a wrapper that was already disposed of is fine.
    ~VirelInputActions();
    // Views hold the wrapper's address, and the asset has a single owner. Deleting the copy
    // operations also rules out implicit moves, so the object stays where it was built.
    VirelInputActions(const VirelInputActions&) = delete;
    VirelInputActions& operator=(const VirelInputActions&) = delete;

    // Still owned by the wrapper; null after Dispose.
    engine::InputActionAsset* asset() const { return _asset.get(); }
    // Returned by value and cheap to make, as it holds just one pointer; there is no need to store
    // it.
    MenuActions Menu() { return MenuActions(this); }
    MatchActions Match() { return MatchActions(this); }

    // Reaches the whole asset rather than a single map, unlike the Enable of the views.
    void Enable();
    void Disable();
    bool Contains(const engine::InputAction* action) const;
    std::vector<engine::InputAction*> actions() const;
    std::vector<const engine::InputBinding*> bindings() const;
    // With throwIfNotFound a missing action is logged as an error.
    engine::InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // Returns -1 with action set to null after Dispose; otherwise the asset supplies both results.
    int FindBinding(const engine::InputBinding& mask, engine::InputAction*& action) const;
    std::optional<engine::InputBinding> bindingMask() const;
    void SetBindingMask(std::optional<engine::InputBinding> mask);
    // No value after Dispose, which is distinct from a value holding an empty list.
    std::optional<std::vector<engine::InputDevice*>> devices() const;
    void SetDevices(std::optional<std::vector<engine::InputDevice*>> devices);
    std::vector<engine::InputControlScheme> controlSchemes() const;

    // Destroys the asset; the maps and actions are gone afterwards.
    void Dispose();

private:
    // Owns the maps and actions that the raw pointers below refer to, so Dispose clears those
    // before resetting it.
    std::unique_ptr<engine::InputActionAsset> _asset;

    engine::InputActionMap* m_Menu = nullptr;
    // Registered receivers, not owned, each at most once and never null; AddCallbacks enforces
    // both.
    std::vector<IMenuActions*> m_MenuActionsCallbackInterfaces;
    // The action pointers are set once in the constructor and cleared together in Dispose. A new
    // action needs a lookup, a reset, an accessor and a route as well.
    engine::InputAction* m_Menu_Cancel = nullptr;
    engine::InputAction* m_Menu_Confirm = nullptr;
    engine::InputAction* m_Menu_Navigate = nullptr;
    engine::InputAction* m_Menu_ButtonSecondary = nullptr;
    engine::InputAction* m_Menu_ButtonTertiary = nullptr;
    engine::InputAction* m_Menu_Point = nullptr;
    engine::InputAction* m_Menu_Click = nullptr;
    engine::InputAction* m_Menu_Scroll = nullptr;
    engine::InputAction* m_Menu_Unpause = nullptr;

    engine::InputActionMap* m_Match = nullptr;
    // Kept apart from the menu list, so replacing the receivers of one map leaves those of the
    // other registered.
    std::vector<IMatchActions*> m_MatchActionsCallbackInterfaces;
    engine::InputAction* m_Match_Confirm = nullptr;
    engine::InputAction* m_Match_Cancel = nullptr;
    engine::InputAction* m_Match_Ability = nullptr;
    engine::InputAction* m_Match_Throw = nullptr;
    engine::InputAction* m_Match_NextFriendly = nullptr;
    engine::InputAction* m_Match_PreviousFriendly = nullptr;
    engine::InputAction* m_Match_Info = nullptr;
    engine::InputAction* m_Match_Pause = nullptr;
    engine::InputAction* m_Match_EndTurn = nullptr;
    engine::InputAction* m_Match_Zoom = nullptr;
    engine::InputAction* m_Match_Navigate = nullptr;
    engine::InputAction* m_Match_Aim = nullptr;
    engine::InputAction* m_Match_Camera = nullptr;
    engine::InputAction* m_Match_ModifyThrowPower = nullptr;
};

} // namespace virel
