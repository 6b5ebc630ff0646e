#include "engine/render/Material.h"

#include <functional>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/io/Resources.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

class MaterialLibrary final : public EngineSystem {
public:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
};

std::string NameOfId(int id) {
    std::string name = Shader::PropertyName(id);
    return name.empty() ? "#" + std::to_string(id) : name;
}

template <typename Map>
bool Contains(const Map& map, int id) {
    return map.find(id) != map.end();
}

void ReadProperties(const Json& description, const char* key, const std::string& context,
                    const std::function<bool(int id, const Json& value)>& apply) {
    auto it = description.find(key);
    if (it == description.end() || it->is_null()) {
        return;
    }
    if (!it->is_object()) {
        Debug::LogError(context + ": \"" + key + "\" must map property names to values");
        return;
    }
    for (auto& [name, value] : it->items()) {
        if (!apply(Shader::PropertyToID(name), value)) {
            Debug::LogError(context + ": property '" + name + "' in \"" + key + "\" has the wrong shape");
        }
    }
}

} // namespace

Material::Material(std::string name) : _name(std::move(name)) {
    _colors[Shader::PropertyToID(kColor)] = Color::White();
    _textures[Shader::PropertyToID(kMainTexture)] = TextureSlot{};
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    if (name.empty()) {
        Debug::LogError("Material: asked for a material without a name");
        return nullptr;
    }
    if (!Engine::HasCurrent()) {
        Debug::LogError("Material '" + std::string(name) + "' asked for without a running engine");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    MaterialLibrary* library = engine.FindSystem<MaterialLibrary>();
    if (library == nullptr) {
        library = engine.CreateSystem<MaterialLibrary>();
    }
    if (auto it = library->materials.find(name); it != library->materials.end()) {
        return it->second;
    }
    const std::string resource = "materials/" + std::string(name);
    std::shared_ptr<Material> material;
    if (std::optional<Json> description = Resources::LoadJson(resource)) {
        material = FromJson(*description, resource + ".json");
    }
    if (!material) {
        material = std::make_shared<Material>(std::string(name));
    }
    material->_assetName = std::string(name);
    if (material->_name.empty()) {
        material->_name = std::string(name);
    }
    library->materials.emplace(std::string(name), material);
    return material;
}

std::shared_ptr<Material> Material::FromJson(const Json& description, const std::string& context) {
    if (!description.is_object()) {
        Debug::LogError(context + ": a material is a JSON object");
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    auto text = [&](const char* key, std::string& out) {
        if (auto it = description.find(key); it != description.end()) {
            if (it->is_string()) {
                out = it->get<std::string>();
            } else if (!it->is_null()) {
                Debug::LogError(context + ": \"" + key + "\" of a material is not a string");
            }
        }
    };
    text("name", material->_name);
    text("shader", material->_shader);
    auto color = [&](const char* key, const char* property) {
        if (auto it = description.find(key); it != description.end()) {
            Color c;
            float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (ReadVector(*it, v, 4) || ReadVector(*it, v, 3)) {
                c = Color(v[0], v[1], v[2], v[3]);
                material->SetColor(property, c);
            } else {
                Debug::LogError(context + ": \"" + key + "\" of a material is not a colour");
            }
        }
    };
    color("color", kColor);
    color("emissionColor", kEmissionColor);
    std::string mainTexture;
    text("mainTexture", mainTexture);
    if (!mainTexture.empty()) {
        material->SetMainTexture(mainTexture);
    }
    if (auto it = description.find("mainTextureOffset"); it != description.end()) {
        glm::vec2 offset(0.0f);
        if (ReadVector(*it, glm::value_ptr(offset), 2)) {
            material->SetMainTextureOffset(offset);
        } else {
            Debug::LogError(context + ": \"mainTextureOffset\" of a material is not [x, y]");
        }
    }

    ReadProperties(description, "floats", context, [&](int id, const Json& value) {
        if (!value.is_number()) {
            return false;
        }
        material->_floats[id] = value.get<float>();
        return true;
    });
    ReadProperties(description, "colors", context, [&](int id, const Json& value) {
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (!ReadVector(value, v, 4) && !ReadVector(value, v, 3)) {
            return false;
        }
        material->_colors[id] = Color(v[0], v[1], v[2], v[3]);
        return true;
    });
    ReadProperties(description, "vectors", context, [&](int id, const Json& value) {
        glm::vec4 v(0.0f);
        if (!ReadVector(value, glm::value_ptr(v), 4)) {
            return false;
        }
        material->_vectors[id] = v;
        return true;
    });
    ReadProperties(description, "textures", context, [&](int id, const Json& value) {
        TextureSlot slot;
        if (value.is_string()) {
            slot.texture = value.get<std::string>();
        } else if (value.is_object()) {
            if (auto t = value.find("texture"); t != value.end() && t->is_string()) {
                slot.texture = t->get<std::string>();
            }
            if (auto o = value.find("offset"); o != value.end() && !ReadVector(*o, glm::value_ptr(slot.offset), 2)) {
                return false;
            }
            if (auto s = value.find("scale"); s != value.end() && !ReadVector(*s, glm::value_ptr(slot.scale), 2)) {
                return false;
            }
        } else {
            return false;
        }
        material->_textures[id] = slot;
        return true;
    });
    return material;
}

Json Material::ToJson() const {
    Json out = Json::object();
    out["name"] = _name;
    if (!_shader.empty()) {
        out["shader"] = _shader;
    }
    Json floats = Json::object();
    for (const auto& [id, value] : _floats) {
        floats[NameOfId(id)] = json_detail::FloatToNumber(value);
    }
    Json colors = Json::object();
    for (const auto& [id, value] : _colors) {
        colors[NameOfId(id)] = value;
    }
    Json vectors = Json::object();
    for (const auto& [id, value] : _vectors) {
        vectors[NameOfId(id)] = VectorJson(glm::value_ptr(value), 4);
    }
    Json textures = Json::object();
    for (const auto& [id, slot] : _textures) {
        textures[NameOfId(id)] = Json{{"texture", slot.texture},
                                      {"offset", VectorJson(glm::value_ptr(slot.offset), 2)},
                                      {"scale", VectorJson(glm::value_ptr(slot.scale), 2)}};
    }
    out["floats"] = std::move(floats);
    out["colors"] = std::move(colors);
    out["vectors"] = std::move(vectors);
    out["textures"] = std::move(textures);
    return out;
}

std::shared_ptr<Material> Material::CreateInstance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->_name = _name + " (Instance)";
    copy->_assetName.clear();
    copy->_isInstance = true;
    return copy;
}

bool Material::HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
bool Material::HasProperty(int id) const {
    return Contains(_floats, id) || Contains(_colors, id) || Contains(_vectors, id) || Contains(_textures, id) ||
           Contains(_colorArrays, id);
}

void Material::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void Material::SetFloat(int id, float value) { _floats[id] = value; }
float Material::GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
float Material::GetFloat(int id) const {
    auto it = _floats.find(id);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
void Material::SetColor(int id, const Color& value) { _colors[id] = value; }
Color Material::GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
Color Material::GetColor(int id) const {
    auto it = _colors.find(id);
    return it == _colors.end() ? Color::Clear() : it->second;
}

void Material::SetVector(std::string_view name, const glm::vec4& value) {
    SetVector(Shader::PropertyToID(name), value);
}
void Material::SetVector(int id, const glm::vec4& value) { _vectors[id] = value; }
glm::vec4 Material::GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
glm::vec4 Material::GetVector(int id) const {
    auto it = _vectors.find(id);
    return it == _vectors.end() ? glm::vec4(0.0f) : it->second;
}

void Material::SetTexture(std::string_view name, std::string texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
}
void Material::SetTexture(int id, std::string texture) { Texture(id).texture = std::move(texture); }
std::string Material::GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
std::string Material::GetTexture(int id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? std::string() : it->second.texture;
}

void Material::SetTextureOffset(std::string_view name, const glm::vec2& offset) {
    SetTextureOffset(Shader::PropertyToID(name), offset);
}
void Material::SetTextureOffset(int id, const glm::vec2& offset) { Texture(id).offset = offset; }
glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    return GetTextureOffset(Shader::PropertyToID(name));
}
glm::vec2 Material::GetTextureOffset(int id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? glm::vec2(0.0f) : it->second.offset;
}

void Material::SetTextureScale(std::string_view name, const glm::vec2& scale) {
    SetTextureScale(Shader::PropertyToID(name), scale);
}
void Material::SetTextureScale(int id, const glm::vec2& scale) { Texture(id).scale = scale; }
glm::vec2 Material::GetTextureScale(std::string_view name) const { return GetTextureScale(Shader::PropertyToID(name)); }
glm::vec2 Material::GetTextureScale(int id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? glm::vec2(1.0f) : it->second.scale;
}

void Material::SetColorArray(std::string_view name, std::vector<Color> values) {
    _colorArrays[Shader::PropertyToID(name)] = std::move(values);
}

const std::vector<Color>& Material::GetColorArray(std::string_view name) const {
    static const std::vector<Color> kNone;
    auto it = _colorArrays.find(Shader::PropertyToID(name));
    return it == _colorArrays.end() ? kNone : it->second;
}

} // namespace engine
