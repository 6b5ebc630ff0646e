#pragma once
// A material as state: name, shader name and named float, colour, vector and
// texture properties (a texture property carries its offset and scale). Shared
// materials are assets found by name and used by many renderers; an instance
// is a renderer's own copy, so changing it leaves the others alone.
//
// Designer form (data/materials/<name>.json or inline in a renderer's fields):
//   {"name": "AimLine", "shader": "Unlit", "color": [1, 1, 1, 1], "mainTexture": "ants",
//    "emissionColor": [0, 0, 0, 1], "floats": {"_Cutoff": 0.5}, "colors": {"_RimColor": [1, 0, 0, 1]},
//    "vectors": {"_Wind": [1, 0, 0, 0]}, "textures": {"_MainTex": {"texture": "ants", "offset": [0, 0], "scale": [1, 1]}}}
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/io/Json.h"
#include "engine/render/Color.h"

namespace engine {

class Material {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTexture = "_MainTex";
    static constexpr const char* kEmissionColor = "_EmissionColor";

    // A white material without textures.
    explicit Material(std::string name = "Material");

    // The shared material of that name in the current engine: read from
    // data/materials/<name>.json on first use, or a new white material of that
    // name when there is no such file. Null (logged) for "" or without an engine.
    static std::shared_ptr<Material> Find(std::string_view name);
    // Null (logged with context) when the description is not an object; bad properties are logged and skipped.
    static std::shared_ptr<Material> FromJson(const Json& description, const std::string& context);
    Json ToJson() const;

    // A copy named "<name> (Instance)" that no other renderer shares.
    std::shared_ptr<Material> CreateInstance() const;
    bool isInstance() const { return _isInstance; }
    // The name Find keeps it under; empty for inline materials and instances.
    const std::string& assetName() const { return _assetName; }

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& shader() const { return _shader; }
    void SetShader(std::string shader) { _shader = std::move(shader); }

    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& value) { SetColor(kColor, value); }
    Color emissionColor() const { return GetColor(kEmissionColor); }
    void SetEmissionColor(const Color& value) { SetColor(kEmissionColor, value); }
    std::string mainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::string texture) { SetTexture(kMainTexture, std::move(texture)); }
    glm::vec2 mainTextureOffset() const { return GetTextureOffset(kMainTexture); }
    void SetMainTextureOffset(const glm::vec2& offset) { SetTextureOffset(kMainTexture, offset); }
    glm::vec2 mainTextureScale() const { return GetTextureScale(kMainTexture); }
    void SetMainTextureScale(const glm::vec2& scale) { SetTextureScale(kMainTexture, scale); }

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

    // Getters of absent properties give 0, transparent black, a zero vector, "" and a unit scale.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetColor(std::string_view name, const Color& value);
    void SetColor(int id, const Color& value);
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const;
    void SetVector(std::string_view name, const glm::vec4& value);
    void SetVector(int id, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view name) const;
    glm::vec4 GetVector(int id) const;
    // A colour array (lights a shader knows about); empty when unset. Not part of the designer form.
    void SetColorArray(std::string_view name, std::vector<Color> values);
    const std::vector<Color>& GetColorArray(std::string_view name) const;
    void SetTexture(std::string_view name, std::string texture);
    void SetTexture(int id, std::string texture);
    std::string GetTexture(std::string_view name) const;
    std::string GetTexture(int id) const;
    void SetTextureOffset(std::string_view name, const glm::vec2& offset);
    void SetTextureOffset(int id, const glm::vec2& offset);
    glm::vec2 GetTextureOffset(std::string_view name) const;
    glm::vec2 GetTextureOffset(int id) const;
    void SetTextureScale(std::string_view name, const glm::vec2& scale);
    void SetTextureScale(int id, const glm::vec2& scale);
    glm::vec2 GetTextureScale(std::string_view name) const;
    glm::vec2 GetTextureScale(int id) const;

private:
    struct TextureSlot {
        std::string texture;
        glm::vec2 offset{0.0f, 0.0f};
        glm::vec2 scale{1.0f, 1.0f};
    };
    TextureSlot& Texture(int id) { return _textures[id]; }

    std::string _name;
    std::string _shader;
    std::string _assetName;
    bool _isInstance = false;
    std::map<int, float> _floats;
    std::map<int, Color> _colors;
    std::map<int, glm::vec4> _vectors;
    std::map<int, TextureSlot> _textures;
    std::map<int, std::vector<Color>> _colorArrays;
};

} // namespace engine
