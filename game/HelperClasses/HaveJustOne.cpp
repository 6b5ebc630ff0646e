#include "game/HelperClasses/HaveJustOne.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(HaveJustOne);

std::map<std::string, engine::Ref<engine::GameObject>, std::less<>>& HaveJustOne::Table() {
    static std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> oneInstanceDictionary;
    return oneInstanceDictionary;
}

engine::GameObject* HaveJustOne::Registered(const std::string& uniqueName) {
    const auto it = Table().find(uniqueName);
    return it != Table().end() ? it->second.get() : nullptr;
}

void HaveJustOne::Serialize(engine::Archive& archive) { archive.Field("_uniqueName", _uniqueName); }

void HaveJustOne::Awake() {
    if (_uniqueName.empty()) {
        _uniqueName = gameObject()->name();
    }
    auto& table = Table();
    const auto it = table.find(_uniqueName);
    // An entry whose object is gone (left by an engine that shut down) does not count.
    if (it != table.end() && it->second) {
        engine::Object::Destroy(gameObject());
        return;
    }
    table[_uniqueName] = engine::Ref<engine::GameObject>(gameObject());
}

void HaveJustOne::OnDestroy() {
    auto& table = Table();
    const auto it = table.find(_uniqueName);
    if (it != table.end() && it->second.RawUnchecked() == gameObject()) {
        table.erase(it);
    }
}

} // namespace virel
