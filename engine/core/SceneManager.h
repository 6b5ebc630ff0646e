#pragma once
// Scenes by name. A load asked for in one frame completes at the next frame
// boundary: a single load destroys every object not kept across loads, an
// additive one adds to what is there. Content comes from a registered C++
// builder or from data/scenes/<name>.json.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;
class Scene;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    bool isDone() const { return _done; }
    float progress() const { return _done ? 1.0f : (_allowActivation ? 0.0f : 0.9f); }
    bool allowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    Event<AsyncOperation*>& completed() { return _completed; }

private:
    friend class Engine;
    bool _done = false;
    bool _allowActivation = true;
    Event<AsyncOperation*> _completed;
};

using SceneBuilder = std::function<void(Scene& scene)>;

class SceneManager {
public:
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation* LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation* UnloadSceneAsync(std::string_view name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);  // a loaded scene, or null
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static bool IsSceneLoaded(std::string_view name);
    // True while a load of the scene has been asked for and not yet done.
    static bool IsSceneLoadPending(std::string_view name);
    // True when a builder or a scene file exists for the name.
    static bool SceneExists(std::string_view name);

    static Event<Scene*, LoadSceneMode>& sceneLoaded();
    static Event<Scene*>& sceneUnloaded();
    static Event<Scene*, Scene*>& activeSceneChanged();

    // Builders are process-wide: scene content is code, not per-engine state.
    static void RegisterBuilder(const std::string& name, SceneBuilder builder);
    static void UnregisterBuilder(const std::string& name);
    static const SceneBuilder* FindBuilder(std::string_view name);

    // Keeps a root object (and its children) alive across single loads.
    static void DontDestroyOnLoad(GameObject* object);
    static void MoveGameObjectToScene(GameObject* object, Scene* scene);
};

inline void DontDestroyOnLoad(GameObject* object) { SceneManager::DontDestroyOnLoad(object); }

} // namespace engine
