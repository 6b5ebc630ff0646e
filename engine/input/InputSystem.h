#pragma once
// The input system: the devices, the queue of state changes they report, and the
// enabled action maps that listen to them.
//
// Devices report changes through the queue (from window events, or from the
// simulated device layer in tests); nothing changes until the next input update,
// which the engine runs at the start of every frame (BeginFrame). An update:
//   1. starts a new "this frame" for every button (pressed / released this frame),
//   2. lets every device reset what lasts one frame (mouse delta and scroll, touch phases),
//   3. applies the queued changes in order, each one seen at once by the enabled actions,
//   4. fires the timeouts that action interactions set.
// So a key pressed and released between two frames is still seen pressed and released.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Touchscreen.h"

union SDL_Event;

namespace engine {

class InputActionMap;
class Keyboard;
class SdlInputFeed;

enum class InputDeviceChange { Added, Removed, Enabled, Disabled };

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The current engine's input system, created on first use; without an engine,
    // the input system made last (if any).
    static InputSystem* Instance();

    void BeginFrame() override;
    // One input update at `time` seconds (the engine passes its unscaled time).
    void Update(double time);
    // Updates run so far; "this frame" means "in the latest update".
    long long updateCount() const { return _updateCount; }
    double time() const { return _time; }

    template <typename T, typename... Args>
    T* AddDevice(Args&&... args) {
        auto device = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = device.get();
        AddDeviceInternal(std::move(device));
        return raw;
    }
    void RemoveDevice(InputDevice* device);
    void EnableDevice(InputDevice* device);
    void DisableDevice(InputDevice* device);
    const std::vector<InputDevice*>& devices() const { return _deviceList; }
    InputDevice* GetDeviceById(int deviceId) const;
    // The device of type T added last (enabled ones only when asked), or null.
    template <typename T>
    T* FindCurrent(bool enabledOnly = false) const {
        for (auto it = _deviceList.rbegin(); it != _deviceList.rend(); ++it) {
            if (T* match = dynamic_cast<T*>(*it); match != nullptr && (!enabledOnly || match->enabled())) {
                return match;
            }
        }
        return nullptr;
    }

    // The controls of enabled devices (of `among` only, when given) that a path names.
    void FindControls(std::string_view path, std::vector<InputControl*>& out,
                      const std::vector<InputDevice*>* among = nullptr) const;
    InputControl* FindControl(std::string_view path) const;

    // State changes, applied at the next update in the order queued.
    void QueueWrites(InputDevice* device, std::vector<InputControlWrite> writes);
    void QueueTouch(Touchscreen* screen, int touchId, TouchPhase phase, glm::vec2 position);
    void QueueText(Keyboard* keyboard, std::string character);
    std::size_t queuedEventCount() const { return _queue.size(); }

    // Window events; the app hands over every SDL event it receives.
    void HandleSdlEvent(const SDL_Event& event);
    SdlInputFeed& sdlFeed();

    // Multi-touch tracking for the touch helpers (EnhancedTouchSupport).
    bool enhancedTouchEnabled() const { return _enhancedTouch; }
    void SetEnhancedTouchEnabled(bool enabled) { _enhancedTouch = enabled; }

    Event<InputDevice*, InputDeviceChange>& onDeviceChange() { return _deviceChange; }

private:
    friend class InputActionMap;

    struct QueuedEvent {
        enum class Kind { Writes, Touch, Text } kind = Kind::Writes;
        int deviceId = 0;
        std::vector<InputControlWrite> writes;
        int touchId = 0;
        TouchPhase phase = TouchPhase::None;
        glm::vec2 position{0.0f};
        std::string text;
    };

    void AddDeviceInternal(std::unique_ptr<InputDevice> device);
    void ApplyWrites(InputDevice& device, const std::vector<InputControlWrite>& writes);
    void DevicesChanged(InputDevice* device, InputDeviceChange change);
    // Maps attach when first enabled and stay attached (enabled or not) until they go.
    void RegisterMap(InputActionMap* map);
    void UnregisterMap(InputActionMap* map);
    bool IsAttached(const InputActionMap* map) const;

    Engine* _engine = nullptr;
    InputSystem* _previous = nullptr;
    long long _updateCount = 0;
    double _time = 0.0;
    int _nextDeviceId = 0;
    bool _enhancedTouch = false;
    std::vector<std::unique_ptr<InputDevice>> _devices;
    std::vector<InputDevice*> _deviceList;
    std::vector<QueuedEvent> _queue;
    std::vector<InputActionMap*> _maps;
    std::unique_ptr<SdlInputFeed> _sdl;
    Event<InputDevice*, InputDeviceChange> _deviceChange;
};

} // namespace engine
