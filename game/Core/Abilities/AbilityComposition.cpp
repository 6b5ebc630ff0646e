/*
 * Keeps a pawn's ability components and buffs, and controls how buffs enter, leave and survive an
 * undo. Awake and Init collect the components. A buff made from a template passes through
 * AdoptInstance, which refuses a class already held, and then through Record, which stores and
 * initialises it. Walks over capabilities read per-frame copies made by RefreshBuffers instead of
 * the live lists. Init should run before buffs are added, because Record hands each buff the pawn
 * stored at that moment.
 */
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

namespace {

// Whether an object description (with its base templates and children) holds a component of the type.
bool DescribesComponent(const engine::Json& description, const std::string& typeName, int depth) {
    // Deep enough for any designer template; stops a template that names itself.
    if (depth > 16 || !description.is_object()) {
        return false;
    }
    // The base template is searched as well, because a component it supplies need not be listed in
    // this description.
    if (const auto base = description.find("template"); base != description.end() && base->is_string()) {
        const std::string baseName = base->get<std::string>();
        if (engine::Templates::Exists(baseName)) {
            const engine::TemplateAsset* asset = engine::Templates::Find(baseName);
            if (asset != nullptr && DescribesComponent(asset->description, typeName, depth + 1)) {
                return true;
            }
        }
    }
    if (const auto components = description.find("components");
        components != description.end() && components->is_array()) {
        for (const engine::Json& component : *components) {
            if (component.is_object() && component.value("type", std::string()) == typeName) {
                return true;
            }
        }
    }
    if (const auto children = description.find("children"); children != description.end() && children->is_array()) {
        for (const engine::Json& child : *children) {
            if (DescribesComponent(child, typeName, depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void AbilityComposition::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        (*archive.output())["_uiAbilityDescription"] = _uiAbilityDescription;
        return;
    }
    const engine::Json* fields = archive.input();
    if (fields == nullptr || !fields->is_object()) {
        return;
    }
    // Without the field, the description keeps the value it had before.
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

// Rebuilds the list from empty, so running in both Awake and Init leaves no duplicates.
void AbilityComposition::GatherComponents() {
    _abilityComponents.clear();
    for (BaseAbilityComponent* component : gameObject()->GetComponents<BaseAbilityComponent>()) {
        _abilityComponents.emplace_back(component);
    }
}

void AbilityComposition::Init(PawnHandler* pawn) {
    GatherComponents();
    // Stored before the loop, so a component that asks for Pawn() during its own Init gets the new
    // pawn.
    _pawn = pawn;
    for (const auto& component : _abilityComponents) {
        if (BaseAbilityComponent* live = component.get()) {
            live->Init(pawn);
        }
    }
}

// Builds new lists rather than editing the old ones, so a walk still holding the earlier shared
// pointers is undisturbed. If a walk in frame 10 has filled the buffers and a buff is then added,
// another walk in frame 10 still misses it; the first walk in frame 11 finds it.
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

// Matches the exact class only: a buff derived from the requested type is not found.
BaseBuffComponent* AbilityComposition::FindBuff(std::type_index type) const {
    for (const auto& [held, buff] : _buffs) {
        if (held == type) {
            return buff.get();
        }
    }
    return nullptr;
}

void AbilityComposition::Record(std::type_index type, BaseBuffComponent* buff) {
    // Stored before Init runs, so a lookup made from inside the buff's Init already finds it.
    _buffs.emplace_back(type, buff);
    buff->Init(_pawn.get());
}

// Takes charge of a fresh copy: it is either recorded or destroyed, and null is returned in the
// second case.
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
    // typeid on the dereferenced pointer gives the buff's actual class, not BaseBuffComponent.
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
    // A buff already held of the template's class: no copy at all, since a copy runs its
    // creation hooks (a flash, a sound) before it could be refused.
    const engine::TemplateAsset* asset = engine::Templates::Find(buffTemplate);
    if (asset == nullptr) {
        return nullptr;
    }
    // Classes are compared by name here, since no instance exists yet to take a typeid from. An
    // empty name is skipped because a component without a "type" also reads as empty and would
    // match.
    for (const auto& [type, held] : _buffs) {
        const BaseBuffComponent* live = held.get();
        if (live != nullptr && !live->TypeName().empty() && DescribesComponent(asset->description, live->TypeName(), 0)) {
            return nullptr;
        }
    }
    engine::Transform* own = transform();
    return AdoptInstance(engine::Templates::Instantiate(buffTemplate, own->position(), own->rotation(), own));
}

// The source is already an instance, so its exact class can be checked before anything is copied.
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
        // A buff added by class sits on this very object, and destroying its holder would take the
        // whole ability with it. Only a separate holder, made from a template, is destroyed too.
        if (holder != gameObject()) {
            engine::Object::Destroy(holder);
        }
    }
    _buffs.erase(it);
}

// Combines the buffs' bits with OR: buffs with bits 2 and 8 give 10, and no live buffs give None.
int AbilityComposition::GetActiveBuffsFlag() const {
    int flag = BaseBuffComponent::None;
    for (const auto& [type, buff] : _buffs) {
        if (const BaseBuffComponent* live = buff.get()) {
            flag |= live->GetBuffType();
        }
    }
    return flag;
}

// With held bits 1 and 4 and a flag of 6, buff 1 is removed, buff 4 is refreshed, and the
// remaining 2 goes out through the event.
void AbilityComposition::ApplyBuffsFromFlag(int pawnDataActiveBuffsFlag) {
    int remaining = pawnDataActiveBuffsFlag;
    // The loop walks a copy, since RemoveByUndo or RefreshAfterUndo may change _buffs and
    // invalidate its iterators.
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
            // Clearing the bit means it is matched once: a second held buff with the same bit
            // would be removed.
            remaining &= ~bit;
        }
    }
    if (remaining != 0) {
        OnBuffsNeedToBeAddedFromSnapshot.Invoke(_pawn.get(), static_cast<BuffsTypes>(remaining));
    }
}

} // namespace virel
