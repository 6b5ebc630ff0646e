#include "game/Core/Abilities/AbilityComposition.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityComposition);

void AbilityComposition::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        (*archive.output())["_uiAbilityDescription"] = _uiAbilityDescription;
        return;
    }
    const engine::Json* fields = archive.input();
    if (fields == nullptr || !fields->is_object()) {
        return;
    }
    const auto it = fields->find("_uiAbilityDescription");
    if (it == fields->end()) {
        return;
    }
    std::string error;
    if (!ReadUIAbilityDescription(*it, _uiAbilityDescription, &error)) {
        VirelLog::Error(archive.context() + ": field '_uiAbilityDescription' cannot be read (" + error + ")");
    }
}

void AbilityComposition::Awake() { GatherComponents(); }

PawnHandler* AbilityComposition::Pawn() const { return _pawn.get(); }

void AbilityComposition::GatherComponents() {
    _abilityComponents.clear();
    for (BaseAbilityComponent* component : gameObject()->GetComponents<BaseAbilityComponent>()) {
        _abilityComponents.emplace_back(component);
    }
}

void AbilityComposition::Init(PawnHandler* pawn) {
    GatherComponents();
    _pawn = pawn;
    for (const auto& component : _abilityComponents) {
        if (BaseAbilityComponent* live = component.get()) {
            live->Init(pawn);
        }
    }
}

void AbilityComposition::RefreshBuffers() {
    const int frame = engine::Time::frameCount();
    if (frame == _abilityBufferFrameNumber) {
        return;
    }
    BuffList buffs;
    buffs.reserve(_buffs.size());
    for (const auto& [type, buff] : _buffs) {
        buffs.push_back(buff);
    }
    _buffBuffer = std::make_shared<const BuffList>(std::move(buffs));
    _abilityBuffer = std::make_shared<const AbilityList>(_abilityComponents);
    _abilityBufferFrameNumber = frame;
}

BaseBuffComponent* AbilityComposition::FindBuff(std::type_index type) const {
    for (const auto& [held, buff] : _buffs) {
        if (held == type) {
            return buff.get();
        }
    }
    return nullptr;
}

void AbilityComposition::Record(std::type_index type, BaseBuffComponent* buff) {
    _buffs.emplace_back(type, buff);
    buff->Init(_pawn.get());
}

BaseBuffComponent* AbilityComposition::AdoptInstance(engine::GameObject* instance) {
    if (instance == nullptr) {
        return nullptr;
    }
    BaseBuffComponent* buff = instance->GetComponentInChildren<BaseBuffComponent>(true);
    if (buff == nullptr) {
        VirelLog::Error("The buff template " + instance->name() + " holds no buff");
        engine::Object::Destroy(instance);
        return nullptr;
    }
    const std::type_index type(typeid(*buff));
    if (FindBuff(type) != nullptr) {
        instance->SetActive(false);
        engine::Object::Destroy(instance);
        return nullptr;
    }
    Record(type, buff);
    return buff;
}

BaseBuffComponent* AbilityComposition::AddBuff(const std::string& buffTemplate) {
    // A buff already held of the template's class: skip making a copy at all.
    if (const engine::TemplateAsset* asset = engine::Templates::Find(buffTemplate)) {
        const engine::Json& components = asset->description.value("components", engine::Json::array());
        for (const auto& [type, held] : _buffs) {
            const BaseBuffComponent* live = held.get();
            if (live == nullptr) {
                continue;
            }
            const std::string heldName = live->TypeName();
            for (const engine::Json& component : components) {
                if (!heldName.empty() && component.is_object() && component.value("type", std::string()) == heldName) {
                    return nullptr;
                }
            }
        }
    } else {
        return nullptr;
    }
    engine::Transform* own = transform();
    return AdoptInstance(engine::Templates::Instantiate(buffTemplate, own->position(), own->rotation(), own));
}

BaseBuffComponent* AbilityComposition::AddBuff(BaseBuffComponent* templateBuff) {
    if (templateBuff == nullptr || FindBuff(std::type_index(typeid(*templateBuff))) != nullptr) {
        return nullptr;
    }
    engine::Transform* own = transform();
    return AdoptInstance(engine::Templates::Instantiate(templateBuff->gameObject(), own->position(), own->rotation(), own));
}

void AbilityComposition::RemoveBuff(std::type_index type) {
    const auto it = std::find_if(_buffs.begin(), _buffs.end(), [&type](const auto& entry) { return entry.first == type; });
    if (it == _buffs.end()) {
        return;
    }
    if (BaseBuffComponent* buff = it->second.get()) {
        engine::GameObject* holder = buff->gameObject();
        engine::Object::Destroy(buff);
        if (holder != gameObject()) {
            engine::Object::Destroy(holder);
        }
    }
    _buffs.erase(it);
}

int AbilityComposition::GetActiveBuffsFlag() const {
    int flag = BaseBuffComponent::None;
    for (const auto& [type, buff] : _buffs) {
        if (const BaseBuffComponent* live = buff.get()) {
            flag |= live->GetBuffType();
        }
    }
    return flag;
}

void AbilityComposition::ApplyBuffsFromFlag(int pawnDataActiveBuffsFlag) {
    int remaining = pawnDataActiveBuffsFlag;
    const auto held = _buffs;
    for (const auto& [type, buff] : held) {
        BaseBuffComponent* live = buff.get();
        if (live == nullptr) {
            continue;
        }
        const int bit = live->GetBuffType();
        if ((remaining & bit) == 0) {
            live->RemoveByUndo();
        } else {
            live->RefreshAfterUndo();
            remaining &= ~bit;
        }
    }
    if (remaining != 0) {
        OnBuffsNeedToBeAddedFromSnapshot.Invoke(_pawn.get(), static_cast<BuffsTypes>(remaining));
    }
}

} // namespace virel
