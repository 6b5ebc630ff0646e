/*
 * Owns the input devices and moves their state forward once per update. Changes are queued under a
 * device id, and Update works in a fixed order: devices issue their own writes, queued events
 * follow as reported, then enabled action maps check their timeouts. Adding, removing, enabling or
 * disabling a device makes the enabled maps resolve their bindings again. Listeners can register
 * or drop maps meanwhile, so the loops that notify maps run on a copy and ask IsAttached before
 * touching a map.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/Keyboard.h"
#include "engine/input/SdlInputFeed.h"

namespace engine {

namespace {

// The most recently created system, which Instance() returns when no engine is current. A system
// keeps its predecessor in _previous and puts it back if it is still the latest when destroyed.
InputSystem* g_latest = nullptr;
// The last answer of Instance() and the engine it was for.
InputSystem* g_cached = nullptr;
// Compared by address only. The destructor clears the pair, so a destroyed system is not handed
// out for a later engine at the same address.
const Engine* g_cachedEngine = nullptr;

} // namespace

InputSystem::InputSystem() {
    _engine = Engine::HasCurrent() ? &Engine::Current() : nullptr;
    _previous = g_latest;
    g_latest = this;
}

InputSystem::~InputSystem() {
    // A copy, because a map may take itself out of _maps while it detaches.
    const std::vector<InputActionMap*> maps = _maps;
    for (InputActionMap* map : maps) {
        map->DetachFromSystem();
    }
    _maps.clear();
    if (g_latest == this) {
        g_latest = _previous;
    }
    if (g_cached == this) {
        g_cached = nullptr;
        g_cachedEngine = nullptr;
    }
}

InputSystem* InputSystem::Instance() {
    if (!Engine::HasCurrent()) {
        return g_latest;
    }
    Engine& engine = Engine::Current();
    if (g_cached != nullptr && g_cachedEngine == &engine) {
        return g_cached;
    }
    InputSystem* system = engine.FindSystem<InputSystem>();
    if (system == nullptr) {
        system = engine.CreateSystem<InputSystem>();
    }
    g_cached = system;
    g_cachedEngine = &engine;
    return system;
}

void InputSystem::BeginFrame() {
    // Unscaled time keeps timeouts independent of the game's time scale. Without an engine the
    // last time is repeated, so only direct calls of Update advance it.
    Update(_engine != nullptr ? _engine->clock().unscaledTime : _time);
}

void InputSystem::Update(double time) {
    // Raised first, so transitions stamped during this update carry its number.
    ++_updateCount;
    _time = time;
    std::vector<InputControlWrite> writes;
    const std::vector<InputDevice*> devices = _deviceList;
    for (InputDevice* device : devices) {
        if (!device->enabled() || GetDeviceById(device->deviceId()) == nullptr) {
            continue;
        }
        writes.clear();
        // These writes go in ahead of the queue, so queued events build on the state they leave.
        device->OnBeginUpdate(writes);
        if (!writes.empty()) {
            ApplyWrites(*device, writes);
        }
    }
    // Changes queued by listeners while these are applied wait for the next update.
    std::vector<QueuedEvent> events;
    // The swap also keeps the loop valid: a push_back onto the vector being iterated could
    // reallocate it.
    events.swap(_queue);
    for (QueuedEvent& event : events) {
        // Events carry ids, not pointers, so one whose device has been removed finds nothing and
        // is dropped. Events of a disabled device are dropped too, not kept until it is enabled.
        InputDevice* device = GetDeviceById(event.deviceId);
        if (device == nullptr || !device->enabled()) {
            continue;
        }
        switch (event.kind) {
        case QueuedEvent::Kind::Writes:
            ApplyWrites(*device, event.writes);
            break;
        case QueuedEvent::Kind::Touch:
            if (auto* screen = dynamic_cast<Touchscreen*>(device)) {
                writes.clear();
                // The writes are built only now, so the touchscreen sees what earlier events in
                // this queue did to its controls.
                screen->BuildTouchWrites(event.touchId, event.phase, event.position, writes);
                if (!writes.empty()) {
                    ApplyWrites(*device, writes);
                }
            }
            break;
        case QueuedEvent::Kind::Text:
            if (auto* keyboard = dynamic_cast<Keyboard*>(device)) {
                keyboard->_textInput.Invoke(event.text);
            }
            break;
        }
    }
    const std::vector<InputActionMap*> maps = _maps;
    for (InputActionMap* map : maps) {
        // Runs in updates without input too, since time alone can complete an interaction.
        // IsAttached goes first because it only compares pointers: a map that was unregistered and
        // destroyed is skipped without being read.
        if (IsAttached(map) && map->enabled()) {
            map->ProcessTimeouts(_time);
        }
    }
}

// All writes land before the maps look, so a stick moved on x and y is seen once, not half moved.
// A press and a release queued separately are two batches, so maps are told of both even within
// one update.
void InputSystem::ApplyWrites(InputDevice& device, const std::vector<InputControlWrite>& writes) {
    for (const InputControlWrite& write : writes) {
        device.Write(write);
    }
    device._lastUpdateTime = _time;
    device.StampTransitions(_updateCount);
    const std::vector<InputActionMap*> maps = _maps;
    for (InputActionMap* map : maps) {
        // A listener may have disabled a map, or removed the device, meanwhile.
        if (IsAttached(map) && map->enabled() && GetDeviceById(device.deviceId()) != nullptr) {
            map->ProcessDeviceChange(device);
        }
    }
}

void InputSystem::AddDeviceInternal(std::unique_ptr<InputDevice> device) {
    InputDevice* raw = device.get();
    int sameLayout = 0;
    for (InputDevice* other : _deviceList) {
        sameLayout += InputControlPath::NamesEqual(other->layout(), raw->layout()) ? 1 : 0;
    }
    // The first device of a layout takes its plain name; with one "Gamepad" present the next
    // becomes "Gamepad1".
    raw->_name = sameLayout == 0 ? raw->layout() : raw->layout() + std::to_string(sameLayout);
    // The counter only goes up, so an id left in the queue by a removed device does not match a
    // newer one.
    raw->_deviceId = ++_nextDeviceId;
    raw->_system = this;
    _devices.push_back(std::move(device));
    _deviceList.push_back(raw);
    DevicesChanged(raw, InputDeviceChange::Added);
}

void InputSystem::RemoveDevice(InputDevice* device) {
    auto it = std::find_if(_devices.begin(), _devices.end(), [device](const auto& owned) { return owned.get() == device; });
    if (it == _devices.end()) {
        return;
    }
    // Held in a local, the device outlives the notification and is destroyed on return. It leaves
    // both lists first, so maps resolving their bindings cannot find its controls again.
    std::unique_ptr<InputDevice> owned = std::move(*it);
    _devices.erase(it);
    std::erase(_deviceList, device);
    // Listeners drop the device's controls before it goes.
    DevicesChanged(device, InputDeviceChange::Removed);
    owned->_system = nullptr;
}

void InputSystem::EnableDevice(InputDevice* device) {
    if (device == nullptr || device->_system != this || device->_enabled) {
        return;
    }
    // Set before the notification, because FindControls skips disabled devices and the maps would
    // otherwise resolve without this one.
    device->_enabled = true;
    DevicesChanged(device, InputDeviceChange::Enabled);
}

void InputSystem::DisableDevice(InputDevice* device) {
    if (device == nullptr || device->_system != this || !device->_enabled) {
        return;
    }
    device->_enabled = false;
    DevicesChanged(device, InputDeviceChange::Disabled);
}

void InputSystem::DevicesChanged(InputDevice* device, InputDeviceChange change) {
    const std::vector<InputActionMap*> maps = _maps;
    // Maps come before listeners, so a listener already meets bindings that match the new set of
    // devices.
    for (InputActionMap* map : maps) {
        if (IsAttached(map) && map->enabled()) {
            map->ResolveBindings();
        }
    }
    if (_deviceChange) {
        _deviceChange.Invoke(device, change);
    }
}

InputDevice* InputSystem::GetDeviceById(int deviceId) const {
    for (InputDevice* device : _deviceList) {
        if (device->deviceId() == deviceId) {
            return device;
        }
    }
    return nullptr;
}

// Adds to out without clearing it, going through devices in the order they were added. A null
// among means no restriction, while an empty one lets no device through.
void InputSystem::FindControls(std::string_view path, std::vector<InputControl*>& out, const std::vector<InputDevice*>* among) const {
    for (InputDevice* device : _deviceList) {
        if (!device->enabled()) {
            continue;
        }
        if (among != nullptr && std::find(among->begin(), among->end(), device) == among->end()) {
            continue;
        }
        InputControlPath::Match(path, *device, out);
    }
}

InputControl* InputSystem::FindControl(std::string_view path) const {
    std::vector<InputControl*> found;
    FindControls(path, found);
    return found.empty() ? nullptr : found.front();
}

// The writes point at controls inside the device, so Update uses them only after the id has led to
// a device still present.
void InputSystem::QueueWrites(InputDevice* device, std::vector<InputControlWrite> writes) {
    if (device == nullptr || device->_system != this) {
        Debug::LogError("InputSystem: state change for a device that is not in this input system ignored");
        return;
    }
    QueuedEvent event;
    event.kind = QueuedEvent::Kind::Writes;
    event.deviceId = device->deviceId();
    event.writes = std::move(writes);
    _queue.push_back(std::move(event));
}

void InputSystem::QueueTouch(Touchscreen* screen, int touchId, TouchPhase phase, glm::vec2 position) {
    if (screen == nullptr || screen->_system != this) {
        Debug::LogError("InputSystem: touch for a touchscreen that is not in this input system ignored");
        return;
    }
    QueuedEvent event;
    event.kind = QueuedEvent::Kind::Touch;
    event.deviceId = screen->deviceId();
    event.touchId = touchId;
    event.phase = phase;
    event.position = position;
    _queue.push_back(std::move(event));
}

void InputSystem::QueueText(Keyboard* keyboard, std::string character) {
    if (keyboard == nullptr || keyboard->_system != this) {
        Debug::LogError("InputSystem: text for a keyboard that is not in this input system ignored");
        return;
    }
    QueuedEvent event;
    event.kind = QueuedEvent::Kind::Text;
    event.deviceId = keyboard->deviceId();
    event.text = std::move(character);
    _queue.push_back(std::move(event));
}

SdlInputFeed& InputSystem::sdlFeed() {
    // Built on first use, so a system that gets no SDL events need not have a feed.
    if (!_sdl) {
        _sdl = std::make_unique<SdlInputFeed>(*this);
    }
    return *_sdl;
}

void InputSystem::HandleSdlEvent(const SDL_Event& event) { sdlFeed().Handle(event); }

void InputSystem::RegisterMap(InputActionMap* map) {
    // A map listed twice would process each change twice.
    if (std::find(_maps.begin(), _maps.end(), map) == _maps.end()) {
        _maps.push_back(map);
    }
}

void InputSystem::UnregisterMap(InputActionMap* map) { std::erase(_maps, map); }

bool InputSystem::IsAttached(const InputActionMap* map) const { return std::find(_maps.begin(), _maps.end(), map) != _maps.end(); }

} // namespace engine
