/*
 * Drives the game one Frame at a time and carries out the life cycle behind it: creating, waking,
 * starting, disabling and destroying objects and components, and running coroutines and scene
 * operations. Hooks can re-enter nearly all of this, so work lists are swapped out or copied
 * before they are served, flags are set before the hook they guard, and life tokens tell whether a
 * pointer survived a hook. _components holds plain pointers into lists owned by the game objects;
 * a destroyed entry becomes null and keeps its slot until Compact at the end of the frame, so
 * indexed loops stay valid while hooks create and destroy.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/FrameTimingManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SmallList.h"

namespace engine {

namespace {

// Engines stack up through _previous: each destructor restores the engine it replaced, so they
// must be destroyed in reverse order of construction.
Engine* g_current = nullptr;

// Built on the first call, so hooks can be registered from static initialisers in any order. The
// list is shared by all engines and is not emptied by Start.
std::vector<std::pair<StartupPhase, std::function<void()>>>& StartupHooks() {
    static std::vector<std::pair<StartupPhase, std::function<void()>>> hooks;
    return hooks;
}

// Puts a parent ahead of its descendants; DestroyObjectNow walks the result backwards to free
// children before parents.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform()->children()) {
        CollectSubtree(child->gameObject(), out);
    }
}

} // namespace

Engine::Engine() {
    _previous = g_current;
    g_current = this;
    _dontDestroyScene = CreateScene("DontDestroyOnLoad");
    _activeScene = CreateScene("Untitled");
}

Engine::~Engine() {
    _shuttingDown = true;
    // Operations still waiting are dropped without running, and their completion events do not
    // fire.
    _pendingSceneOps.clear();
    // Objects go first (their OnDestroy may still use systems), then the systems.
    for (auto& scene : _scenes) {
        if (scene->_loaded) {
            scene->_loaded = false;
            // A copy, because an OnDestroy hook may create objects and so add to a root list
            // during the walk.
            std::vector<GameObject*> roots = scene->_roots;
            for (GameObject* root : roots) {
                if (IsAlive(root)) {
                    DestroyObjectNow(root);
                }
            }
        }
    }
    // Routine frames are released while the systems still exist, because destroying a frame runs
    // the destructors of its locals.
    for (auto& state : _coroutines) {
        ReleaseCoroutine(*state);
    }
    _coroutines.clear();
    _systems.clear();
    _ownedSystems.clear();
    g_current = _previous;
}

Engine& Engine::Current() {
    if (g_current == nullptr) {
        // Game code must not run without an engine; fail loudly rather than dangle.
        Debug::LogError("No engine is running");
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// Only stores the hook. Hooks of one phase run in the order they were registered, at each later
// Start.
void Engine::RegisterStartupHook(StartupPhase phase, std::function<void()> hook) {
    StartupHooks().emplace_back(phase, std::move(hook));
}

// An empty name skips loading, and an unknown one is logged; in both cases the AfterSceneLoad
// hooks still run.
void Engine::Start(std::string_view firstScene) {
    for (auto& [phase, hook] : StartupHooks()) {
        if (phase == StartupPhase::BeforeSceneLoad) {
            hook();
        }
    }
    if (!firstScene.empty()) {
        if (SceneManager::SceneExists(firstScene)) {
            LoadSceneNow(std::string(firstScene), LoadSceneMode::Single);
        } else {
            Debug::LogError("Scene '" + std::string(firstScene) + "' does not exist");
        }
    }
    for (auto& [phase, hook] : StartupHooks()) {
        if (phase == StartupPhase::AfterSceneLoad) {
            hook();
        }
    }
}

// A system already listed is ignored, otherwise it would get each callback twice a frame. The list
// does not own what it points to.
void Engine::AddSystem(EngineSystem* system) {
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) {
        _systems.push_back(system);
    }
}

// Stops the callbacks only; a system made by CreateSystem stays in _ownedSystems until the engine
// is destroyed.
void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(_systems, system);
}

// ---------------------------------------------------------------- frame loop

void Engine::Frame(float dt) {
    // Read once, so switching timing on or off during the frame cannot pair an end time with a
    // start that was not taken.
    const bool timed = FrameTimingManager::enabled();
    const auto frameStart = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    double renderMs = 0.0;
    Clock& c = _clock;
    // Zero, negative and NaN values all fail the comparison and become 0, so the clocks never run
    // backwards here.
    const float unscaled = dt > 0.0f ? dt : 0.0f;
    c.frameCount++;
    c.unscaledDeltaTime = unscaled;
    // With a maximum of 0.1 and a scale of 0.5, a dt of 0.25 gives a deltaTime of 0.05, while
    // unscaledTime and realtime still advance by 0.25.
    c.deltaTime = std::min(unscaled, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += unscaled;
    c.realtime += unscaled;

    ProcessSceneOps();

    // By index rather than iterator, since a callback may add a system and reallocate the vector.
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->BeginFrame();
    }

    // A fixed step of zero or less turns the fixed phase off and keeps the division below valid.
    if (c.fixedDeltaTime > 0.0f) {
        c.fixedAccumulator += c.deltaTime;
        // The most steps one frame may run: a maximum delta of 0.25 with a step of 0.1 gives
        // ceil(2.5) = 3, and the result is at least 1.
        const int maxSteps = std::max(1, static_cast<int>(std::ceil(c.maximumDeltaTime / c.fixedDeltaTime)));
        int steps = 0;
        // The small tolerance lets a step run when rounding leaves the sum just short of it; the
        // accumulator can then end slightly below zero.
        while (c.fixedAccumulator + 1e-6 >= c.fixedDeltaTime && steps < maxSteps) {
            c.fixedAccumulator -= c.fixedDeltaTime;
            ++steps;
            c.fixedTime += c.fixedDeltaTime;
            c.inFixedStep = true;
            RunQueuedStarts();
            // A component created by a hook is appended and may be reached in this pass, but it is
            // skipped because it has not started yet.
            for (std::size_t i = 0; i < _components.size(); ++i) {
                Component* component = _components[i];
                if (component != nullptr && component->_started && component->_enabledCalled) {
                    component->FixedUpdate();
                }
            }
            for (std::size_t i = 0; i < _systems.size(); ++i) {
                _systems[i]->FixedStep(c.fixedDeltaTime);
            }
            // Raised before the routines run. A wait armed in FixedUpdate at count 4 ends in this
            // same step at 5, while one armed by a routine at 5 holds until 6.
            _fixedStepCounter++;
            RunRoutines(Yielded::Kind::FixedUpdate);
            c.inFixedStep = false;
        }
        if (steps == maxSteps) {
            // Never carry a debt of steps into later frames: the game would run away after a stall.
            c.fixedAccumulator = std::min(c.fixedAccumulator, static_cast<double>(c.fixedDeltaTime));
        }
    }

    // Serves what was queued since the last fixed step, or all of it if no step ran, so that Start
    // comes before the first Update.
    RunQueuedStarts();
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* component = _components[i];
        if (component != nullptr && component->_started && component->_enabledCalled) {
            component->Update();
        }
    }
    // NextFrame names the general phase here: it also serves waits on seconds, real seconds,
    // conditions and other coroutines.
    RunRoutines(Yielded::Kind::NextFrame);
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* component = _components[i];
        if (component != nullptr && component->_started && component->_enabledCalled) {
            component->LateUpdate();
        }
    }
    const auto renderStart = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->Render();
    }
    if (timed) {
        renderMs = MillisecondsSince(renderStart);
    }
    _endOfFrameCounter++;
    RunRoutines(Yielded::Kind::EndOfFrame);
    ProcessDestruction();
    // Slots are renumbered only here, after destruction, when none of the component loops of this
    // frame is still running.
    Compact();
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->EndFrame();
    }
    if (timed) {
        // The total includes destruction and EndFrame; the render part covers only the systems'
        // Render calls.
        FrameTimingManager::FrameFinished(MillisecondsSince(frameStart), renderMs);
    }
}

void Engine::RunFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        Frame(dt);
    }
}

void Engine::RunSeconds(float seconds, float dt) {
    // Rounds up to whole frames: 0.1 s at 0.03 gives 4. The small subtraction stops a quotient
    // such as 6.00001 from costing a seventh frame. dt must be above zero.
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
    RunFrames(frames, dt);
}

// Reaches components whose OnEnable has run, even if their Start is still queued; the focus and
// quit notices follow the same rule.
void Engine::SetApplicationPause(bool paused) {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (Component* component = _components[i]; component != nullptr && component->_enabledCalled) {
            component->OnApplicationPause(paused);
        }
    }
}

void Engine::SetApplicationFocus(bool focused) {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (Component* component = _components[i]; component != nullptr && component->_enabledCalled) {
            component->OnApplicationFocus(focused);
        }
    }
}

void Engine::NotifyApplicationQuit() {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (Component* component = _components[i]; component != nullptr && component->_enabledCalled) {
            component->OnApplicationQuit();
        }
    }
}

// Destroyed objects leave empty slots until Compact, so the size of the vector could be too high.
std::size_t Engine::liveObjectCount() const {
    std::size_t count = 0;
    for (const auto& object : _objects) {
        count += object ? 1 : 0;
    }
    return count;
}

// Finished states stay listed until RunRoutines sweeps them, hence the check.
std::size_t Engine::runningCoroutineCount() const {
    std::size_t count = 0;
    for (const auto& state : _coroutines) {
        count += state->finished ? 0 : 1;
    }
    return count;
}

// ---------------------------------------------------------------- objects and components

GameObject* Engine::CreateObject(std::string name, Scene* scene) {
    // The scene is chosen in turn: the one given, the build scene, the active scene if the choice
    // is null or unloaded, and last a new "Untitled" scene.
    if (scene == nullptr) {
        scene = _buildScene;
    }
    if (scene == nullptr || !scene->_loaded) {
        scene = _activeScene;
    }
    if (scene == nullptr) {
        _activeScene = CreateScene("Untitled");
        scene = _activeScene;
    }
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    raw->_scene = scene;
    // The slot in _objects, which destruction uses to find the owning pointer; Compact rewrites it
    // when slots move.
    raw->_engineIndex = _objects.size();
    _objects.push_back(std::move(object));
    scene->_roots.push_back(raw);
    return raw;
}

Engine::BuildScope::BuildScope(Engine& engine, bool sortByPriority) : _engine(engine) {
    // Only the outermost scope decides on sorting; the argument of a nested scope has no effect.
    if (_engine._buildDepth++ == 0) {
        _engine._buildSortByPriority = sortByPriority;
    }
}

Engine::BuildScope::~BuildScope() {
    if (--_engine._buildDepth != 0) {
        return;
    }
    std::vector<GameObject*> objects;
    // The depth is already zero, so components added by the hooks below wake at once, and a new
    // scope opened there collects into an empty list.
    objects.swap(_engine._buildObjects);
    std::vector<Component*> pending;
    // Held beside the pointers because one component's Awake may destroy another that is still to
    // come.
    std::vector<std::shared_ptr<LifeToken>> lives;
    for (GameObject* object : objects) {
        for (auto& component : object->_components) {
            if (!component->_awoken) {
                pending.push_back(component.get());
                lives.push_back(component->lifeToken());
            }
        }
    }
    std::vector<std::size_t> order(pending.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (_engine._buildSortByPriority) {
        // Sorts indices so that pending and lives stay matched. Lower priorities go first and ties
        // keep their order: priorities 10, -5, 10 are woken as 1, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return pending[a]->CreationPriority() < pending[b]->CreationPriority();
        });
    }
    for (std::size_t index : order) {
        if (!lives[index]->alive) {
            continue;
        }
        Component* component = pending[index];
        // An earlier hook may have woken it already. Components on inactive objects stay asleep
        // until OnObjectActivityChanged reaches them.
        if (!component->_awoken && component->_gameObject->activeInHierarchy()) {
            _engine.ActivateComponent(component);
        }
    }
}

void Engine::RegisterComponent(Component* component) {
    component->_engineIndex = _components.size();
    _components.push_back(component);
    if (_buildDepth > 0) {
        GameObject* object = component->_gameObject;
        // Each object is noted once, or the closing scope would collect its components twice.
        if (std::find(_buildObjects.begin(), _buildObjects.end(), object) == _buildObjects.end()) {
            _buildObjects.push_back(object);
        }
        return;
    }
    // Outside a build scope, Awake and OnEnable run inside this call; on an inactive object they
    // wait for its activation.
    if (component->_gameObject->activeInHierarchy()) {
        ActivateComponent(component);
    }
}

void Engine::ActivateComponent(Component* component) {
    if (!component->_awoken) {
        // Set before the hook, so an Awake that switches its own object off and on does not run
        // twice.
        component->_awoken = true;
        auto life = component->lifeToken();
        component->Awake();
        // Awake may have destroyed the component, and then the pointer must not be touched again.
        if (!life->alive) {
            return;
        }
    }
    // Tested after Awake, which may have disabled the component or its object. A disabled
    // component on an active object therefore gets Awake but not OnEnable.
    if (component->_enabled && !component->_enabledCalled && component->_gameObject->activeInHierarchy()) {
        EnableComponent(component);
    }
}

void Engine::EnableComponent(Component* component) {
    if (component->_enabledCalled || component->IsDestroyPending()) {
        return;
    }
    // Set first, so a nested enable from inside OnEnable returns early.
    component->_enabledCalled = true;
    component->OnEnable();
    QueueStart(component);
}

void Engine::DisableComponent(Component* component) {
    // Without a preceding OnEnable there is no OnDisable, which keeps the two hooks paired.
    if (!component->_enabledCalled) {
        return;
    }
    // Cleared before the hook, so StartCoroutine refuses new routines from inside OnDisable.
    component->_enabledCalled = false;
    // False spares the routines that pause; they stay listed and RunRoutines passes over them
    // until the component is enabled again.
    StopCoroutinesOf(component, false);
    component->OnDisable();
}

void Engine::OnObjectActivityChanged(GameObject* object, bool nowActive) {
    // Scratch lists kept inside the call: a switch happens around every predicted throw.
    SmallList<GameObject*, 8> affected;
    SmallList<GameObject*, 8> stack;
    stack.push_back(object);
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        // The starting object is exempt, because when it has just been switched off its own flag
        // is false and its subtree must still be visited.
        if (current != object && !current->_activeSelf) {
            continue;  // an inactive child stays inactive whatever its parent does
        }
        affected.push_back(current);
        const auto& children = current->transform()->children();
        // Pushed in reverse so they pop in sibling order: for children A and B, A and its subtree
        // come before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back((*it)->gameObject());
        }
    }
    // Gathered in full before the first hook runs, since hooks may change the hierarchy being
    // walked.
    SmallList<Component*, 8> components;
    for (std::size_t a = 0; a < affected.size(); ++a) {
        for (auto& component : affected[a]->_components) {
            components.push_back(component.get());
        }
    }
    // A hook may destroy what is still to come. Until something dies the list holds; after, each
    // is looked up among the living (a newcomer at a dead one's address is handled as itself).
    const std::uint64_t deaths = Object::Deaths();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i];
        if (Object::Deaths() != deaths &&
            std::find(_components.begin(), _components.end(), component) == _components.end()) {
            continue;
        }
        if (_buildDepth > 0 && !component->_awoken) {
            continue;  // the build scope wakes it
        }
        // The activity may have flipped again inside an earlier hook.
        if (nowActive && component->_gameObject->activeInHierarchy()) {
            ActivateComponent(component);
        } else if (!nowActive && !component->_gameObject->activeInHierarchy()) {
            DisableComponent(component);
        }
    }
}

void Engine::QueueStart(Component* component) {
    // The queued flag prevents a second entry when a component is disabled and enabled again
    // before its Start.
    if (!component->_started && !component->_startQueued) {
        component->_startQueued = true;
        _startQueue.push_back(component);
    }
}

void Engine::RunQueuedStarts() {
    // A Start may enable further components; they land in the fresh queue and are started by the
    // next round of this same call.
    while (!_startQueue.empty()) {
        std::vector<Component*> queue;
        queue.swap(_startQueue);
        for (Component* component : queue) {
            if (component == nullptr) {
                continue;
            }
            component->_startQueued = false;
            // A component disabled since it was queued is passed over. Its queued flag is already
            // clear, so the next enable queues it again.
            if (!component->_started && component->_enabledCalled) {
                component->_started = true;
                component->Start();
            }
        }
    }
}

// ---------------------------------------------------------------- destruction

void Engine::RequestDestroy(Object* object, float delay) {
    // Measured in scaled time: at time 10 a delay of 2 is due at 12, and a timeScale of 0 holds it
    // back. The object is not marked pending until then.
    if (delay > 0.0f) {
        _timedDestroy.push_back(TimedDestroy{object->lifeToken(), object, _clock.time + delay});
        return;
    }
    if (object->_destroyPending) {
        return;
    }
    // From here look-ups by type skip a marked component and it can no longer be enabled, but one
    // already enabled keeps updating until ProcessDestruction.
    object->_destroyPending = true;
    _destroyQueue.push_back(QueuedDestroy{object->lifeToken(), object});
}

void Engine::DestroyNow(Object* object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(component);
    }
}

// Works in passes over the whole subtree: mark, disable, OnDestroy, then free. Hooks can thus
// still reach the other objects of the subtree, as nothing is freed by this call until the last
// pass.
void Engine::DestroyObjectNow(GameObject* root) {
    if (!root->IsAlive()) {
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // A hook may destroy part of the subtree itself, so each later pass asks the token before
    // touching an object.
    std::vector<std::shared_ptr<LifeToken>> lives;
    for (GameObject* object : subtree) {
        object->_destroyPending = true;
        lives.push_back(object->lifeToken());
    }
    // Disable hooks for what was active, then destruction hooks for what woke.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (!lives[i]->alive) {
            continue;
        }
        // The size is read again each round because hooks may add or remove components.
        for (std::size_t k = 0; k < subtree[i]->_components.size(); ++k) {
            Component* component = subtree[i]->_components[k].get();
            component->_destroyPending = true;
            DisableComponent(component);
        }
    }
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        if (!lives[i]->alive) {
            continue;
        }
        for (std::size_t k = 0; k < subtree[i]->_components.size(); ++k) {
            Component* component = subtree[i]->_components[k].get();
            StopCoroutinesOf(component, true);
            if (component->_awoken) {
                // Cleared before the hook so that a nested destroy does not call OnDestroy again.
                component->_awoken = false;
                component->OnDestroy();
            }
        }
    }
    if (lives[0]->alive) {
        root->_transform.DetachFromParent();
    }
    // Backwards through a parent-first list, so children are freed before their parents.
    for (std::size_t i = subtree.size(); i-- > 0;) {
        if (!lives[i]->alive) {
            continue;
        }
        GameObject* object = subtree[i];
        for (auto& component : object->_components) {
            StopCoroutinesOf(component.get(), true);
            std::replace(_startQueue.begin(), _startQueue.end(), component.get(), static_cast<Component*>(nullptr));
            // Nulled rather than erased, so the indices of other components and the loops of the
            // current frame stay valid.
            _components[component->_engineIndex] = nullptr;
            // Token holders must see the death before the memory goes, including code run by the
            // destructors.
            component->MarkDead();
        }
        object->MarkDead();
        _needsCompaction = true;
        // Taken out of its slot before deletion, so a walk over _objects from a destructor finds
        // the slot empty.
        std::unique_ptr<GameObject> owned = std::move(_objects[object->_engineIndex]);
        owned.reset();
    }
}

void Engine::DestroyComponentNow(Component* component) {
    if (!component->IsAlive()) {
        return;
    }
    // Outlives the component, which either hook below may destroy.
    auto life = component->lifeToken();
    component->_destroyPending = true;
    DisableComponent(component);
    if (!life->alive) {
        return;
    }
    StopCoroutinesOf(component, true);
    if (component->_awoken) {
        component->_awoken = false;
        component->OnDestroy();
        if (!life->alive) {
            return;
        }
    }
    StopCoroutinesOf(component, true);
    std::replace(_startQueue.begin(), _startQueue.end(), component, static_cast<Component*>(nullptr));
    _components[component->_engineIndex] = nullptr;
    _needsCompaction = true;
    component->MarkDead();
    GameObject* object = component->_gameObject;
    auto& list = object->_components;
    auto it = std::find_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; });
    if (it != list.end()) {
        // Keeps the component until the end of this block, so its destructor runs after the list
        // entry is gone.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

void Engine::ProcessDestruction() {
    if (!_timedDestroy.empty()) {
        std::vector<TimedDestroy> due;
        std::vector<TimedDestroy> later;
        for (auto& entry : _timedDestroy) {
            (entry.when <= _clock.time + 1e-9 ? due : later).push_back(std::move(entry));
        }
        _timedDestroy.swap(later);
        for (auto& entry : due) {
            if (entry.life->alive) {
                // Due objects join the ordinary queue and go in this same call; one that is
                // already pending is not queued twice.
                RequestDestroy(entry.object, 0.0f);
            }
        }
    }
    // Repeats until empty, so anything an OnDestroy asks to destroy without a delay also goes this
    // frame.
    while (!_destroyQueue.empty()) {
        std::vector<QueuedDestroy> queue;
        queue.swap(_destroyQueue);
        for (const QueuedDestroy& entry : queue) {
            if (entry.life->alive) {
                DestroyNow(entry.object);
            }
        }
    }
}

void Engine::Compact() {
    if (!_needsCompaction) {
        return;
    }
    _needsCompaction = false;
    // Order is kept, so updates stay in creation order. The indices must follow: in A, null, B the
    // index of B drops from 2 to 1.
    std::erase(_components, static_cast<Component*>(nullptr));
    for (std::size_t i = 0; i < _components.size(); ++i) {
        _components[i]->_engineIndex = i;
    }
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& object) { return !object; });
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        _objects[i]->_engineIndex = i;
    }
}

// ---------------------------------------------------------------- routines

Coroutine Engine::StartCoroutine(Component* owner, Routine routine, bool pauseWhileInactive) {
    // An owner whose OnEnable has not run is refused too, for example in its Awake.
    if (owner == nullptr || !owner->IsAlive() || !owner->_enabledCalled) {
        Debug::LogError("Coroutine couldn't be started because " + (owner ? owner->name() : std::string("Null")) +
                        " is inactive or destroyed");
        return Coroutine();
    }
    if (!routine.valid()) {
        return Coroutine();
    }
    auto state = std::make_shared<CoroutineState>();
    state->owner = owner;
    state->pauseWhileInactive = pauseWhileInactive;
    state->stack.push_back(std::make_shared<Routine>(std::move(routine)));
    // Listed with the engine and the owner before the first run, so disabling the owner from
    // inside the routine can find and stop it.
    _coroutines.push_back(state);
    owner->_coroutines.push_back(state);
    // Runs the body at once up to its first wait, so the returned handle may already be finished.
    Advance(state);
    return Coroutine(state);
}

void Engine::ReleaseCoroutine(CoroutineState& state) {
    // Set first, so a stop issued while the frames are being destroyed has no effect. The engine's
    // own list is left alone, and RunRoutines removes the state later.
    state.finished = true;
    // Moving out first: destroying a frame may run code that touches this state.
    std::vector<std::shared_ptr<Routine>> stack;
    stack.swap(state.stack);
    Yielded wait = std::move(state.wait);
    state.wait = Yielded{};
    if (state.owner != nullptr) {
        std::erase_if(state.owner->_coroutines, [&state](const auto& p) { return p.get() == &state; });
        state.owner = nullptr;
    }
    while (!stack.empty()) {
        stack.pop_back();  // innermost first
    }
}

void Engine::StopCoroutine(const std::shared_ptr<CoroutineState>& state) {
    if (!state || state->finished) {
        return;
    }
    // A frame cannot be destroyed while its own code is on the call stack, so a routine that stops
    // itself is only flagged and Advance releases it on return.
    if (state->running) {
        state->stopRequested = true;
        return;
    }
    ReleaseCoroutine(*state);
}

void Engine::StopCoroutinesOf(Component* owner, bool includePausable) {
    // A copy, because each release erases from the owner's list.
    std::vector<std::shared_ptr<CoroutineState>> states = owner->_coroutines;
    for (auto& state : states) {
        if (includePausable || !state->pauseWhileInactive) {
            StopCoroutine(state);
            if (includePausable) {
                // A running routine is released only later, perhaps after its owner is freed, so
                // the link is cut now.
                state->owner = nullptr;
            }
        }
    }
    if (includePausable) {
        owner->_coroutines.clear();
    }
}

// Runs the innermost routine on the stack until one yields a real wait, a stop was requested, or
// the stack is empty.
void Engine::Advance(const std::shared_ptr<CoroutineState>& state) {
    while (!state->finished) {
        if (state->stack.empty()) {
            ReleaseCoroutine(*state);
            return;
        }
        std::shared_ptr<Routine> top = state->stack.back();
        state->running = true;
        const bool alive = top->MoveNext();
        state->running = false;
        if (state->stopRequested) {
            ReleaseCoroutine(*state);
            return;
        }
        if (!alive) {
            state->stack.pop_back();
            continue;  // the parent goes on in the same frame
        }
        Yielded yielded = top->TakeCurrent();
        if (yielded.kind == Yielded::Kind::Nested) {
            // A nested routine starts in the same pass without waiting a frame; an empty or
            // finished one is skipped and the parent goes on at once.
            if (yielded.nested && yielded.nested->valid() && !yielded.nested->done()) {
                state->stack.push_back(std::move(yielded.nested));
            }
            continue;
        }
        state->wait = std::move(yielded);
        ArmWait(*state);
        return;
    }
}

void Engine::ArmWait(CoroutineState& state) {
    // Lets WaitOver demand a later frame than the one in which the wait began.
    state.waitFrame = _clock.frameCount;
    switch (state.wait.kind) {
    case Yielded::Kind::Seconds:
        state.waitEnd = (_clock.inFixedStep ? _clock.fixedTime : _clock.time) + state.wait.seconds;
        break;
    case Yielded::Kind::RealSeconds:
        state.waitEnd = _clock.realtime + state.wait.seconds;
        break;
    case Yielded::Kind::FixedUpdate:
        state.waitEnd = static_cast<double>(_fixedStepCounter);
        break;
    case Yielded::Kind::EndOfFrame:
        state.waitEnd = static_cast<double>(_endOfFrameCounter);
        break;
    default:
        break;
    }
}

bool Engine::WaitOver(CoroutineState& state, Yielded::Kind phase) {
    const Yielded& wait = state.wait;
    switch (phase) {
    case Yielded::Kind::FixedUpdate:
        return wait.kind == Yielded::Kind::FixedUpdate && _fixedStepCounter > static_cast<long long>(state.waitEnd);
    case Yielded::Kind::EndOfFrame:
        return wait.kind == Yielded::Kind::EndOfFrame && _endOfFrameCounter > static_cast<long long>(state.waitEnd);
    default:
        break;
    }
    switch (wait.kind) {
    case Yielded::Kind::NextFrame:
        return _clock.frameCount > state.waitFrame;
    case Yielded::Kind::Seconds:
        // Both tests are needed: a wait of 0 seconds still takes a frame. The tolerance accepts a
        // clock that rounding left just short of the end.
        return _clock.frameCount > state.waitFrame && _clock.time + 1e-6 >= state.waitEnd;
    case Yielded::Kind::RealSeconds:
        // Has no frame test, so a zero wait armed during Update can end in the same frame's
        // routine pass.
        return _clock.realtime + 1e-6 >= state.waitEnd;
    case Yielded::Kind::Custom:
        // The condition is asked once a frame, in the pass after Update; a missing condition
        // counts as met.
        return !wait.custom || !wait.custom->KeepWaiting();
    case Yielded::Kind::Coroutine:
        // If the awaited routine finishes earlier in the same pass, this one goes on in the same
        // frame.
        return !wait.coroutine || wait.coroutine->finished;
    default:
        // Fixed-step and end-of-frame waits land here in the general phase and are left to their
        // own phases.
        return false;
    }
}

void Engine::RunRoutines(Yielded::Kind phase) {
    if (_coroutines.empty()) {
        return;
    }
    // Routines may start others while this runs. Those have already run to their first wait and
    // join from the next pass.
    std::vector<std::shared_ptr<CoroutineState>> snapshot = _coroutines;
    for (auto& state : snapshot) {
        if (state->finished) {
            continue;
        }
        Component* owner = state->owner;
        if (owner == nullptr || !owner->IsAlive()) {
            ReleaseCoroutine(*state);
            continue;
        }
        if (!owner->_enabledCalled) {
            continue;  // only pausable routines survive their owner's disable
        }
        if (WaitOver(*state, phase)) {
            Advance(state);
        }
    }
    std::erase_if(_coroutines, [](const auto& state) { return state->finished; });
}

// ---------------------------------------------------------------- scenes

Scene* Engine::CreateScene(const std::string& name) {
    // Each scene has its own allocation, so Scene pointers stay valid when the vector grows.
    _scenes.push_back(std::make_unique<Scene>(name, _nextSceneHandle++));
    return _scenes.back().get();
}

void Engine::SetActiveSceneInternal(Scene* scene) {
    if (scene == _activeScene) {
        return;
    }
    Scene* previous = _activeScene;
    // Switched before the event, so listeners that ask for the active scene get the new one. It
    // may be null after an unload.
    _activeScene = scene;
    if (_activeSceneChanged) {
        _activeSceneChanged.Invoke(previous, scene);
    }
}

void Engine::QueueSceneOp(std::string_view name, LoadSceneMode mode, bool unload, AsyncOperation** out) {
    PendingSceneOp op;
    op.name = std::string(name);
    op.mode = mode;
    op.unload = unload;
    op.operation = std::make_unique<AsyncOperation>();
    // The caller gets a borrowed pointer; the engine keeps ownership, first in the pending list
    // and then in _finishedOps.
    if (out != nullptr) {
        *out = op.operation.get();
    }
    _pendingSceneOps.push_back(std::move(op));
}

void Engine::ProcessSceneOps() {
    while (!_pendingSceneOps.empty()) {
        PendingSceneOp& front = _pendingSceneOps.front();
        if (!front.operation->_allowActivation) {
            return;  // later operations wait behind a held one
        }
        // Moved out and erased before it runs, because loading may queue more operations and
        // invalidate the reference to the front.
        PendingSceneOp op = std::move(front);
        _pendingSceneOps.erase(_pendingSceneOps.begin());
        if (op.unload) {
            // An unload that finds no scene of that name does nothing, yet the operation still
            // completes.
            if (Scene* scene = SceneManager::GetSceneByName(op.name)) {
                UnloadSceneNow(scene);
            }
        } else {
            LoadSceneNow(op.name, op.mode);
        }
        op.operation->_done = true;
        AsyncOperation* raw = op.operation.get();
        // Kept after completion so that pointers handed to callers stay valid.
        _finishedOps.push_back(std::move(op.operation));
        raw->_completed.Invoke(raw);
    }
}

void Engine::UnloadSceneNow(Scene* scene) {
    if (!scene->_loaded || scene == _dontDestroyScene) {
        return;
    }
    // Unloaded before its objects go, so their OnDestroy can tell an unload from a removal.
    scene->_loaded = false;
    std::vector<GameObject*> roots = scene->_roots;
    for (GameObject* root : roots) {
        if (IsAlive(root)) {
            DestroyObjectNow(root);
        }
    }
    scene->_roots.clear();
    if (_activeScene == scene) {
        Scene* next = nullptr;
        // Does not stop at the first match, so the last loaded scene wins: with A, B and C loaded,
        // unloading an active C makes B active. If none is left the active scene becomes null, and
        // CreateObject makes a new one on demand.
        for (auto& other : _scenes) {
            if (other->_loaded && other.get() != _dontDestroyScene) {
                next = other.get();
            }
        }
        SetActiveSceneInternal(next);
    }
    if (_sceneUnloaded) {
        _sceneUnloaded.Invoke(scene);
    }
}

} // namespace engine
