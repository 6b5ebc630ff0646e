#pragma once
// The engine instance and its frame loop. One engine is current at a time;
// the static facades (Time, SceneManager, GameObject::Find...) read it.
//
// Engine::Frame(dt) runs, in this order:
//   1. clock update (dt clamped to maximumDeltaTime, then scaled)
//   2. pending scene loads and unloads
//   3. systems' BeginFrame (input)
//   4. fixed steps: queued Starts, FixedUpdate, systems' FixedStep (physics), fixed-step routines
//   5. queued Starts, Update
//   6. routines waiting on a frame, seconds, real seconds, a condition or another routine
//   7. LateUpdate
//   8. systems' Render
//   9. end-of-frame routines
//  10. timed and deferred destruction, then systems' EndFrame
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class Scene;

// A facility that hooks into the frame loop (input, physics, renderer, audio...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

enum class StartupPhase { BeforeSceneLoad, AfterSceneLoad };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs the start-up hooks and loads the first scene right away.
    void Start(std::string_view firstScene);
    void Frame(float dt);
    // Frames of a fixed length; tests use it to run a few seconds of game.
    void RunFrames(int count, float dt = 1.0f / 60.0f);
    void RunSeconds(float seconds, float dt = 1.0f / 60.0f);

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    template <typename T>
    T* FindSystem() const {
        for (EngineSystem* system : _systems) {
            if (T* match = dynamic_cast<T*>(system)) {
                return match;
            }
        }
        return nullptr;
    }
    // Systems owned by the engine, destroyed with it (after every object).
    template <typename T, typename... Args>
    T* CreateSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = system.get();
        _ownedSystems.push_back(std::move(system));
        AddSystem(raw);
        return raw;
    }

    static void RegisterStartupHook(StartupPhase phase, std::function<void()> hook);

    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    void NotifyApplicationQuit();

    Clock& clock() { return _clock; }
    const Clock& clock() const { return _clock; }

    // While a build scope is open, new components wait with their creation hooks
    // until the outermost scope closes, so designer fields are set first.
    class BuildScope {
    public:
        explicit BuildScope(Engine& engine, bool sortByPriority = false);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& _engine;
    };

    // Every live object in creation order; for look-ups.
    template <typename Fn>
    void ForEachObject(Fn&& fn) const {
        for (const auto& object : _objects) {
            if (object) {
                fn(object.get());
            }
        }
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    Scene* activeScene() const { return _activeScene; }
    Scene* dontDestroyOnLoadScene() const { return _dontDestroyScene; }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return _scenes; }
    std::map<std::string, TemplateAsset, std::less<>>& templateCache() { return _templates; }
    std::size_t liveObjectCount() const;
    std::size_t runningCoroutineCount() const;

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Transform;
    friend class Templates;

    struct PendingSceneOp {
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool unload = false;
        std::unique_ptr<AsyncOperation> operation;
    };
    struct TimedDestroy {
        std::shared_ptr<LifeToken> life;
        Object* object;
        double when;
    };
    // The life token travels with the pointer: a queued object may be destroyed
    // at once (scene unload, DestroyImmediate) before the queue is served.
    struct QueuedDestroy {
        std::shared_ptr<LifeToken> life;
        Object* object;
    };

    // Objects and components.
    GameObject* CreateObject(std::string name, Scene* scene);
    void RegisterComponent(Component* component);
    void ActivateComponent(Component* component);
    void OnObjectActivityChanged(GameObject* object, bool nowActive);
    void EnableComponent(Component* component);
    void DisableComponent(Component* component);
    void QueueStart(Component* component);
    void RunQueuedStarts();

    // Destruction.
    void RequestDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    void DestroyObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void ProcessDestruction();
    void Compact();

    // Routines.
    Coroutine StartCoroutine(Component* owner, Routine routine, bool pauseWhileInactive);
    void StopCoroutine(const std::shared_ptr<CoroutineState>& state);
    void StopCoroutinesOf(Component* owner, bool includePausable);
    void Advance(const std::shared_ptr<CoroutineState>& state);
    void ArmWait(CoroutineState& state);
    bool WaitOver(CoroutineState& state, Yielded::Kind phase);
    void RunRoutines(Yielded::Kind phase);
    void ReleaseCoroutine(CoroutineState& state);

    // Scenes.
    Scene* CreateScene(const std::string& name);
    void QueueSceneOp(std::string_view name, LoadSceneMode mode, bool unload, AsyncOperation** out);
    void ProcessSceneOps();
    void LoadSceneNow(const std::string& name, LoadSceneMode mode);
    void UnloadSceneNow(Scene* scene);
    void SetActiveSceneInternal(Scene* scene);

    Clock _clock;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;
    std::vector<Component*> _startQueue;
    std::vector<std::shared_ptr<CoroutineState>> _coroutines;
    std::vector<QueuedDestroy> _destroyQueue;
    std::vector<TimedDestroy> _timedDestroy;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::vector<PendingSceneOp> _pendingSceneOps;
    std::vector<std::unique_ptr<AsyncOperation>> _finishedOps;
    Scene* _activeScene = nullptr;
    Scene* _dontDestroyScene = nullptr;
    int _nextSceneHandle = 1;
    std::vector<EngineSystem*> _systems;
    std::vector<std::unique_ptr<EngineSystem>> _ownedSystems;
    std::map<std::string, TemplateAsset, std::less<>> _templates;
    int _buildDepth = 0;
    bool _buildSortByPriority = false;
    std::vector<GameObject*> _buildObjects;
    bool _shuttingDown = false;
    Scene* _buildScene = nullptr;
    // Order waits armed in one phase against the next phase of the same kind.
    long long _fixedStepCounter = 0;
    long long _endOfFrameCounter = 0;
    bool _needsCompaction = false;
    Engine* _previous = nullptr;

    Event<Scene*, LoadSceneMode> _sceneLoaded;
    Event<Scene*> _sceneUnloaded;
    Event<Scene*, Scene*> _activeSceneChanged;
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (Component* component : _components) {
        if (component == nullptr || component->IsDestroyPending()) {
            continue;
        }
        if (!includeInactive && !component->gameObject()->activeInHierarchy()) {
            continue;
        }
        if (T* match = dynamic_cast<T*>(component)) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> result;
    for (Component* component : _components) {
        if (component == nullptr || component->IsDestroyPending()) {
            continue;
        }
        if (!includeInactive && !component->gameObject()->activeInHierarchy()) {
            continue;
        }
        if (T* match = dynamic_cast<T*>(component)) {
            result.push_back(match);
        }
    }
    return result;
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

} // namespace engine
