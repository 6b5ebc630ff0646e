#include "engine/render/Renderer.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

Json MaterialJson(const std::shared_ptr<Material>& material) {
    if (!material) {
        return nullptr;
    }
    if (!material->assetName().empty()) {
        return material->assetName();
    }
    return material->ToJson();
}

// False when the value is neither a name, a description nor null.
bool ReadMaterial(const Json& value, const std::string& context, std::shared_ptr<Material>& out) {
    if (value.is_null()) {
        out = nullptr;
    } else if (value.is_string()) {
        out = Material::Find(value.get<std::string>());
    } else if (value.is_object()) {
        out = Material::FromJson(value, context);
    } else {
        return false;
    }
    return true;
}

} // namespace

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _owned.assign(_materials.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _owned.push_back(false);
        return;
    }
    _materials.front() = std::move(material);
    _owned.front() = false;
}

std::shared_ptr<Material> Renderer::InstanceAt(std::size_t index) {
    if (index >= _materials.size() || !_materials[index]) {
        return nullptr;
    }
    if (!_owned[index]) {
        _materials[index] = _materials[index]->CreateInstance();
        _owned[index] = true;
    }
    return _materials[index];
}

std::shared_ptr<Material> Renderer::material() { return InstanceAt(0); }

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (std::size_t i = 0; i < _materials.size(); ++i) {
        InstanceAt(i);
    }
    return _materials;
}

void Renderer::MaterialField(Archive& archive, const char* name, std::shared_ptr<Material>& material) {
    if (archive.IsWriting()) {
        (*archive.output())[name] = MaterialJson(material);
        return;
    }
    const Json* in = archive.input();
    if (in == nullptr || !in->is_object()) {
        return;
    }
    if (auto it = in->find(name); it != in->end()) {
        if (!ReadMaterial(*it, archive.context(), material)) {
            Debug::LogError(archive.context() + ": field '" + name + "' must be a material name or description");
        }
    }
}

void Renderer::Serialize(Archive& archive) {
    if (archive.IsWriting()) {
        Json list = Json::array();
        for (const auto& material : _materials) {
            list.push_back(MaterialJson(material));
        }
        (*archive.output())["materials"] = std::move(list);
    } else if (const Json* in = archive.input(); in != nullptr && in->is_object()) {
        if (auto it = in->find("materials"); it != in->end()) {
            std::vector<std::shared_ptr<Material>> read;
            bool valid = it->is_array();
            for (std::size_t i = 0; valid && i < it->size(); ++i) {
                std::shared_ptr<Material> material;
                valid = ReadMaterial((*it)[i], archive.context(), material);
                read.push_back(std::move(material));
            }
            if (valid) {
                SetSharedMaterials(std::move(read));
            } else {
                Debug::LogError(archive.context() + ": field 'materials' must list material names or descriptions");
            }
        }
    }
    int castShadows = static_cast<int>(_shadowCastingMode);
    archive.Field("castShadows", castShadows);
    if (castShadows < 0 || castShadows > 3) {
        Debug::LogError(archive.context() + ": field 'castShadows' must be 0 (off) to 3 (shadows only)");
    } else {
        _shadowCastingMode = static_cast<ShadowCastingMode>(castShadows);
    }
    archive.Field("receiveShadows", _receiveShadows);
}

} // namespace engine
