#include "engine/render/Shader.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<int, std::string> byId;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

class ShaderGlobals final : public EngineSystem {
public:
    std::unordered_map<int, float> floats;
    std::unordered_map<int, Color> colors;
    std::unordered_map<int, glm::vec4> vectors;
    std::unordered_map<int, std::string> textures;
};

ShaderGlobals* Globals() {
    if (!Engine::HasCurrent()) {
        Debug::LogError("Shader: global values used without a running engine");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    if (ShaderGlobals* globals = engine.FindSystem<ShaderGlobals>()) {
        return globals;
    }
    return engine.CreateSystem<ShaderGlobals>();
}

template <typename Map, typename Value>
Value Read(const Map& map, int id, Value fallback) {
    auto it = map.find(id);
    return it == map.end() ? fallback : it->second;
}

} // namespace

int Shader::PropertyToID(std::string_view name) {
    if (name.empty()) {
        return 0;
    }
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    const int id = static_cast<int>(hash == 0 ? 1u : hash);
    PropertyNames& names = Names();
    std::lock_guard<std::mutex> lock(names.mutex);
    names.byId.try_emplace(id, std::string(name));
    return id;
}

std::string Shader::PropertyName(int id) {
    PropertyNames& names = Names();
    std::lock_guard<std::mutex> lock(names.mutex);
    auto it = names.byId.find(id);
    return it == names.byId.end() ? std::string() : it->second;
}

void Shader::SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
void Shader::SetGlobalFloat(int id, float value) {
    if (ShaderGlobals* globals = Globals()) {
        globals->floats[id] = value;
    }
}
float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
float Shader::GetGlobalFloat(int id) {
    ShaderGlobals* globals = Globals();
    return globals ? Read(globals->floats, id, 0.0f) : 0.0f;
}

void Shader::SetGlobalColor(std::string_view name, const Color& value) { SetGlobalColor(PropertyToID(name), value); }
void Shader::SetGlobalColor(int id, const Color& value) {
    if (ShaderGlobals* globals = Globals()) {
        globals->colors[id] = value;
    }
}
Color Shader::GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
Color Shader::GetGlobalColor(int id) {
    ShaderGlobals* globals = Globals();
    return globals ? Read(globals->colors, id, Color::Clear()) : Color::Clear();
}

void Shader::SetGlobalVector(std::string_view name, const glm::vec4& value) {
    SetGlobalVector(PropertyToID(name), value);
}
void Shader::SetGlobalVector(int id, const glm::vec4& value) {
    if (ShaderGlobals* globals = Globals()) {
        globals->vectors[id] = value;
    }
}
glm::vec4 Shader::GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
glm::vec4 Shader::GetGlobalVector(int id) {
    ShaderGlobals* globals = Globals();
    return globals ? Read(globals->vectors, id, glm::vec4(0.0f)) : glm::vec4(0.0f);
}

void Shader::SetGlobalTexture(std::string_view name, std::string texture) {
    SetGlobalTexture(PropertyToID(name), std::move(texture));
}
void Shader::SetGlobalTexture(int id, std::string texture) {
    if (ShaderGlobals* globals = Globals()) {
        globals->textures[id] = std::move(texture);
    }
}
std::string Shader::GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }
std::string Shader::GetGlobalTexture(int id) {
    ShaderGlobals* globals = Globals();
    return globals ? Read(globals->textures, id, std::string()) : std::string();
}

} // namespace engine
