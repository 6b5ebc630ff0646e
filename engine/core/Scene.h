#pragma once
// A loaded (or once loaded) scene. Scene objects stay valid for the engine's
// life, so "is this scene still loaded" can always be asked.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}

    const std::string& name() const { return _name; }
    int handle() const { return _handle; }
    bool isLoaded() const { return _loaded; }
    // Root objects in sibling order.
    const std::vector<GameObject*>& GetRootGameObjects() const { return _roots; }
    int rootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    std::string _name;
    int _handle;
    bool _loaded = true;
    std::vector<GameObject*> _roots;
};

} // namespace engine
