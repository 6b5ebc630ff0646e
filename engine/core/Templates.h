#pragma once
// Object templates: JSON descriptions of an object with its components and
// children, read from data/templates (names are paths below it without ".json",
// e.g. "tiles/Floor"), or registered from code. Instantiate builds a live copy
// of a template or of a live object.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

struct TemplateAsset {
    std::string name;
    std::string source;  // file it came from, for error messages
    Json description;
};

class Templates {
public:
    // Objects nest at most this deep (children and template bases together); a template may not
    // name itself, directly or through others. Both are logged with the file and not built.
    static constexpr int kMaxNestingDepth = 64;

    // A template by name: loaded from data/templates on first use; null with a logged error when missing.
    static const TemplateAsset* Find(std::string_view name);
    static bool Exists(std::string_view name);
    static void Register(const std::string& name, Json description, std::string source = "code");
    static void ClearCache();

    // The copy is named "<name>(Clone)" and has run its creation hooks.
    static GameObject* Instantiate(const TemplateAsset& asset, Transform* parent = nullptr);
    static GameObject* Instantiate(const TemplateAsset& asset, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent = nullptr);
    static GameObject* Instantiate(std::string_view templateName, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
    static GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
    static GameObject* Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent = nullptr);

    // Builds an object from a description (as in scene files) under `parent`, or at the root of `scene`.
    // Must run inside a build scope (see Engine::BuildScope) so creation hooks wait for the fields.
    static GameObject* Build(const Json& description, const std::string& source, Transform* parent, Scene* scene);
    // The asset, then the template it names, and so on: ends at the first missing template and
    // before a cycle or a chain longer than kMaxNestingDepth (both logged with the file).
    static std::vector<const TemplateAsset*> BaseChain(const TemplateAsset& asset);
    // The description of a live object, as Instantiate copies it.
    static Json Describe(GameObject* object);
};

// Convenience forms.
template <typename... Args>
GameObject* Instantiate(Args&&... args) {
    return Templates::Instantiate(std::forward<Args>(args)...);
}

} // namespace engine
