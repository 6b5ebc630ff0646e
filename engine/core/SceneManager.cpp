#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

std::map<std::string, SceneBuilder, std::less<>>& Builders() {
    static std::map<std::string, SceneBuilder, std::less<>> builders;
    return builders;
}

std::string SceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }

} // namespace

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!SceneExists(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no builder and no scene file");
        return;
    }
    Engine::Current().QueueSceneOp(name, mode, false, nullptr);
}

AsyncOperation* SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!SceneExists(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no builder and no scene file");
        return nullptr;
    }
    AsyncOperation* operation = nullptr;
    Engine::Current().QueueSceneOp(name, mode, false, &operation);
    return operation;
}

AsyncOperation* SceneManager::UnloadSceneAsync(std::string_view name) {
    if (GetSceneByName(name) == nullptr) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be unloaded: it is not loaded");
        return nullptr;
    }
    AsyncOperation* operation = nullptr;
    Engine::Current().QueueSceneOp(name, LoadSceneMode::Single, true, &operation);
    return operation;
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (scene == nullptr || !scene->isLoaded() || scene == Engine::Current().dontDestroyOnLoadScene()) {
        return false;
    }
    Engine::Current().SetActiveSceneInternal(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    Engine& engine = Engine::Current();
    for (auto& scene : engine.scenes()) {
        if (scene->isLoaded() && scene->name() == name && scene.get() != engine.dontDestroyOnLoadScene()) {
            return scene.get();
        }
    }
    return nullptr;
}

int SceneManager::sceneCount() {
    Engine& engine = Engine::Current();
    int count = 0;
    for (auto& scene : engine.scenes()) {
        if (scene->isLoaded() && scene.get() != engine.dontDestroyOnLoadScene()) {
            ++count;
        }
    }
    return count;
}

Scene* SceneManager::GetSceneAt(int index) {
    Engine& engine = Engine::Current();
    int count = 0;
    for (auto& scene : engine.scenes()) {
        if (scene->isLoaded() && scene.get() != engine.dontDestroyOnLoadScene()) {
            if (count++ == index) {
                return scene.get();
            }
        }
    }
    return nullptr;
}

bool SceneManager::IsSceneLoaded(std::string_view name) { return GetSceneByName(name) != nullptr; }

bool SceneManager::IsSceneLoadPending(std::string_view name) {
    for (const auto& op : Engine::Current()._pendingSceneOps) {
        if (!op.unload && op.name == name) {
            return true;
        }
    }
    return false;
}

bool SceneManager::SceneExists(std::string_view name) {
    return FindBuilder(name) != nullptr || Resources::FindFile(SceneFile(name)).has_value();
}

Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return Engine::Current()._sceneLoaded; }
Event<Scene*>& SceneManager::sceneUnloaded() { return Engine::Current()._sceneUnloaded; }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() { return Engine::Current()._activeSceneChanged; }

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
    Builders()[name] = std::move(builder);
}

void SceneManager::UnregisterBuilder(const std::string& name) { Builders().erase(name); }

const SceneBuilder* SceneManager::FindBuilder(std::string_view name) {
    auto& builders = Builders();
    auto it = builders.find(name);
    return it == builders.end() ? nullptr : &it->second;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    if (object->transform()->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + object->name());
        return;
    }
    MoveGameObjectToScene(object, Engine::Current().dontDestroyOnLoadScene());
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene* scene) {
    if (object == nullptr || scene == nullptr || !scene->isLoaded() || object->transform()->parent() != nullptr) {
        return;
    }
    if (object->_scene == scene) {
        return;
    }
    Transform* t = object->transform();
    t->DetachFromParent();
    std::vector<Transform*> stack{t};
    while (!stack.empty()) {
        Transform* current = stack.back();
        stack.pop_back();
        current->gameObject()->_scene = scene;
        stack.insert(stack.end(), current->children().begin(), current->children().end());
    }
    scene->_roots.push_back(object);
}

void Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> loaded;
        for (auto& scene : _scenes) {
            if (scene->_loaded && scene.get() != _dontDestroyScene) {
                loaded.push_back(scene.get());
            }
        }
        for (Scene* scene : loaded) {
            UnloadSceneNow(scene);
        }
    }
    Scene* scene = CreateScene(name);
    if (mode == LoadSceneMode::Single || _activeScene == nullptr) {
        SetActiveSceneInternal(scene);
    }
    Scene* previousBuildScene = _buildScene;
    _buildScene = scene;
    {
        BuildScope scope(*this, true);
        if (const SceneBuilder* builder = SceneManager::FindBuilder(name)) {
            (*builder)(*scene);
        } else {
            const std::string file = SceneFile(name);
            std::optional<Json> content = Resources::LoadJson(file);
            if (!content) {
                Debug::LogError("Scene '" + name + "' could not be read from " + file);
            } else if (content->is_object() && content->contains("objects") && (*content)["objects"].is_array()) {
                for (const Json& description : (*content)["objects"]) {
                    Templates::Build(description, file, nullptr, scene);
                }
            } else {
                Debug::LogError(file + ": a scene file holds an object with an \"objects\" array");
            }
        }
        _buildScene = previousBuildScene;
    }
    if (_sceneLoaded) {
        _sceneLoaded.Invoke(scene, mode);
    }
}

} // namespace engine
