#include "engine/core/Templates.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Resources.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

bool ReadVec3(const Json& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) {
            return false;
        }
        out[static_cast<int>(i)] = value[i].get<float>();
    }
    return true;
}

// [x, y, z] Euler degrees, or [x, y, z, w] quaternion.
bool ReadRotation(const Json& value, glm::quat& out) {
    glm::vec3 euler;
    if (ReadVec3(value, euler)) {
        out = EulerToQuat(euler);
        return true;
    }
    if (value.is_array() && value.size() == 4) {
        for (const auto& item : value) {
            if (!item.is_number()) {
                return false;
            }
        }
        out = glm::normalize(glm::quat(value[3].get<float>(), value[0].get<float>(), value[1].get<float>(),
                                       value[2].get<float>()));
        return true;
    }
    return false;
}

void ApplyObjectFields(GameObject* object, const Json& d, const std::string& source) {
    auto fail = [&](const char* key) {
        Debug::LogError(source + ": object '" + object->name() + "' has a bad \"" + key + "\"");
    };
    if (auto it = d.find("name"); it != d.end()) {
        it->is_string() ? object->SetName(it->get<std::string>()) : fail("name");
    }
    if (auto it = d.find("tag"); it != d.end()) {
        it->is_string() ? object->SetTag(it->get<std::string>()) : fail("tag");
    }
    if (auto it = d.find("layer"); it != d.end()) {
        const std::optional<int> layer = JsonInteger<int>(*it);
        if (layer && *layer >= 0 && *layer <= 31) {
            object->SetLayer(*layer);
        } else {
            fail("layer");
        }
    }
    Transform* t = object->transform();
    if (auto it = d.find("position"); it != d.end()) {
        glm::vec3 v;
        ReadVec3(*it, v) ? t->SetLocalPosition(v) : fail("position");
    }
    if (auto it = d.find("rotation"); it != d.end()) {
        glm::quat q;
        ReadRotation(*it, q) ? t->SetLocalRotation(q) : fail("rotation");
    }
    if (auto it = d.find("scale"); it != d.end()) {
        glm::vec3 v;
        ReadVec3(*it, v) ? t->SetLocalScale(v) : fail("scale");
    }
}

void ApplyComponents(GameObject* object, const Json& d, const std::string& source) {
    auto it = d.find("components");
    if (it == d.end()) {
        return;
    }
    if (!it->is_array()) {
        Debug::LogError(source + ": \"components\" of '" + object->name() + "' is not an array");
        return;
    }
    for (const Json& entry : *it) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Debug::LogError(source + ": a component of '" + object->name() + "' has no \"type\"");
            continue;
        }
        const std::string type = entry["type"].get<std::string>();
        // A template instance overrides the fields of a component it already has.
        Component* component = nullptr;
        for (const auto& existing : object->components()) {
            if (existing->TypeName() == type) {
                component = existing.get();
                break;
            }
        }
        if (component == nullptr) {
            if (!ComponentRegistry::Has(type)) {
                Debug::LogError(source + ": unknown component type '" + type + "' on '" + object->name() + "'");
                continue;
            }
            component = object->AddComponent(type);
        }
        if (component == nullptr) {
            continue;
        }
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            if (!fields->is_object()) {
                Debug::LogError(source + ": \"fields\" of " + type + " on '" + object->name() + "' is not an object");
            } else {
                Archive archive = Archive::Reader(*fields, source + ": " + object->name() + "/" + type);
                component->Serialize(archive);
            }
        }
        if (auto enabled = entry.find("enabled"); enabled != entry.end() && enabled->is_boolean()) {
            component->SetEnabled(enabled->get<bool>());
        }
    }
}

Json Vec3Json(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

} // namespace

const TemplateAsset* Templates::Find(std::string_view name) {
    auto& cache = Engine::Current().templateCache();
    if (auto it = cache.find(name); it != cache.end()) {
        return &it->second;
    }
    const std::string file = "templates/" + std::string(name) + ".json";
    std::optional<Json> description = Resources::LoadJson(file);
    if (!description) {
        Debug::LogError("Template '" + std::string(name) + "' not found");
        return nullptr;
    }
    if (!description->is_object()) {
        Debug::LogError(file + ": a template is one object description");
        return nullptr;
    }
    TemplateAsset asset{std::string(name), file, std::move(*description)};
    return &cache.emplace(std::string(name), std::move(asset)).first->second;
}

bool Templates::Exists(std::string_view name) {
    auto& cache = Engine::Current().templateCache();
    return cache.find(name) != cache.end() ||
           Resources::FindFile("templates/" + std::string(name) + ".json").has_value();
}

void Templates::Register(const std::string& name, Json description, std::string source) {
    auto& cache = Engine::Current().templateCache();
    cache[name] = TemplateAsset{name, std::move(source), std::move(description)};
}

void Templates::ClearCache() { Engine::Current().templateCache().clear(); }

namespace {

// The templates being expanded (outermost first) and how deep objects nest, so that a template
// naming itself, directly or through others, or a runaway nesting is refused instead of
// recursing until the stack runs out.
struct BuildTrail {
    std::vector<std::string> templates;
    int depth = 0;
};

std::string TrailText(const std::vector<std::string>& templates, const std::string& last) {
    std::string text;
    for (const std::string& name : templates) {
        text += "'" + name + "' -> ";
    }
    return text + "'" + last + "'";
}

GameObject* BuildObject(const Json& d, const std::string& source, Transform* parent, Scene* scene, BuildTrail& trail);

GameObject* BuildFromTemplate(const std::string& name, const std::string& source, Transform* parent, Scene* scene,
                              BuildTrail& trail) {
    if (std::find(trail.templates.begin(), trail.templates.end(), name) != trail.templates.end()) {
        Debug::LogError(source + ": the template chain " + TrailText(trail.templates, name) +
                        " is a cycle; the object is not built");
        return nullptr;
    }
    const TemplateAsset* asset = Templates::Find(name);
    if (asset == nullptr) {
        Debug::LogError(source + ": object refers to a missing template");
        return nullptr;
    }
    trail.templates.push_back(name);
    GameObject* object = BuildObject(asset->description, asset->source, parent, scene, trail);
    trail.templates.pop_back();
    return object;
}

GameObject* BuildObject(const Json& d, const std::string& source, Transform* parent, Scene* scene, BuildTrail& trail) {
    if (!d.is_object()) {
        Debug::LogError(source + ": an object description must be a JSON object");
        return nullptr;
    }
    if (trail.depth >= Templates::kMaxNestingDepth) {
        Debug::LogError(source + ": objects are nested more than " + std::to_string(Templates::kMaxNestingDepth) +
                        " levels deep; the deeper ones are not built");
        return nullptr;
    }
    struct DepthStep {
        explicit DepthStep(int& depth) : _depth(depth) { ++_depth; }
        ~DepthStep() { --_depth; }
        int& _depth;
    } step(trail.depth);

    GameObject* object = nullptr;
    if (auto it = d.find("template"); it != d.end()) {
        if (!it->is_string()) {
            Debug::LogError(source + ": object refers to a missing template");
            return nullptr;
        }
        object = BuildFromTemplate(it->get<std::string>(), source, parent, scene, trail);
        if (object == nullptr) {
            return nullptr;
        }
    } else {
        Scene* home = parent != nullptr ? parent->gameObject()->scene() : scene;
        const std::string name = d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : "GameObject";
        object = GameObject::Create(name, home);
        if (parent != nullptr) {
            object->transform()->SetParent(parent, false);
        }
    }
    ApplyObjectFields(object, d, source);
    ApplyComponents(object, d, source);
    if (auto it = d.find("children"); it != d.end()) {
        if (!it->is_array()) {
            Debug::LogError(source + ": \"children\" of '" + object->name() + "' is not an array");
        } else {
            for (const Json& child : *it) {
                BuildObject(child, source, object->transform(), scene, trail);
            }
        }
    }
    if (auto it = d.find("active"); it != d.end()) {
        if (it->is_boolean()) {
            object->SetActive(it->get<bool>());
        } else {
            Debug::LogError(source + ": object '" + object->name() + "' has a bad \"active\"");
        }
    }
    return object;
}

} // namespace

GameObject* Templates::Build(const Json& d, const std::string& source, Transform* parent, Scene* scene) {
    BuildTrail trail;
    return BuildObject(d, source, parent, scene, trail);
}

namespace {

// An asset's own name heads the trail, so that a part naming it again is a cycle.
GameObject* BuildAsset(const TemplateAsset& asset, Transform* parent) {
    BuildTrail trail;
    trail.templates.push_back(asset.name);
    return BuildObject(asset.description, asset.source, parent, nullptr, trail);
}

} // namespace

std::vector<const TemplateAsset*> Templates::BaseChain(const TemplateAsset& asset) {
    std::vector<const TemplateAsset*> chain{&asset};
    for (const Json* d = &asset.description;;) {
        auto base = d->find("template");
        if (base == d->end() || !base->is_string()) {
            break;
        }
        const std::string name = base->get<std::string>();
        const TemplateAsset* next = Find(name);
        if (next == nullptr) {
            break;
        }
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
            std::vector<std::string> names;
            for (const TemplateAsset* link : chain) {
                names.push_back(link->name);
            }
            Debug::LogError(chain.back()->source + ": the template chain " + TrailText(names, name) + " is a cycle");
            break;
        }
        if (static_cast<int>(chain.size()) >= kMaxNestingDepth) {
            Debug::LogError(asset.source + ": the template chain is longer than " + std::to_string(kMaxNestingDepth) +
                            " templates");
            break;
        }
        chain.push_back(next);
        d = &next->description;
    }
    return chain;
}

Json Templates::Describe(GameObject* object) {
    Json d;
    d["name"] = object->name();
    d["tag"] = object->tag();
    d["layer"] = object->layer();
    d["active"] = object->activeSelf();
    const Transform* t = object->transform();
    d["position"] = Vec3Json(t->localPosition());
    const glm::quat& q = t->localRotation();
    d["rotation"] = Json::array({q.x, q.y, q.z, q.w});
    d["scale"] = Vec3Json(t->localScale());
    Json components = Json::array();
    for (const auto& component : object->components()) {
        if (component->IsDestroyPending()) {
            continue;
        }
        const std::string type = component->TypeName();
        if (type.empty()) {
            Debug::LogError("Cannot copy a component of an unregistered type on '" + object->name() + "'");
            continue;
        }
        Json fields = Json::object();
        Archive archive = Archive::Writer(fields);
        component->Serialize(archive);
        components.push_back(Json{{"type", type}, {"enabled", component->enabled()}, {"fields", std::move(fields)}});
    }
    d["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : t->children()) {
        if (!child->gameObject()->IsDestroyPending()) {
            children.push_back(Describe(child->gameObject()));
        }
    }
    d["children"] = std::move(children);
    return d;
}

GameObject* Templates::Instantiate(const TemplateAsset& asset, Transform* parent) {
    GameObject* object = nullptr;
    {
        Engine::BuildScope scope(Engine::Current());
        object = BuildAsset(asset, parent);
        if (object != nullptr) {
            object->SetName(object->name() + "(Clone)");
        }
    }
    return IsAlive(object) ? object : nullptr;
}

GameObject* Templates::Instantiate(const TemplateAsset& asset, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent) {
    GameObject* object = nullptr;
    {
        Engine::BuildScope scope(Engine::Current());
        object = BuildAsset(asset, parent);
        if (object != nullptr) {
            object->SetName(object->name() + "(Clone)");
            object->transform()->SetPositionAndRotation(position, rotation);
        }
    }
    return IsAlive(object) ? object : nullptr;
}

GameObject* Templates::Instantiate(std::string_view templateName, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent) {
    const TemplateAsset* asset = Find(templateName);
    return asset != nullptr ? Instantiate(*asset, position, rotation, parent) : nullptr;
}

GameObject* Templates::Instantiate(GameObject* original, Transform* parent) {
    if (!IsAlive(original)) {
        Debug::LogError("Cannot instantiate a destroyed object");
        return nullptr;
    }
    TemplateAsset copy{original->name(), "copy of " + original->name(), Describe(original)};
    return Instantiate(copy, parent);
}

GameObject* Templates::Instantiate(GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent) {
    if (!IsAlive(original)) {
        Debug::LogError("Cannot instantiate a destroyed object");
        return nullptr;
    }
    TemplateAsset copy{original->name(), "copy of " + original->name(), Describe(original)};
    return Instantiate(copy, position, rotation, parent);
}

} // namespace engine
