#pragma once
// Keeps one object per unique name alive: a later object with a name already
// taken destroys itself when it is created. The name table is shared by all
// instances for the whole run.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace virel {

class HaveJustOne : public engine::Component {
public:
    const std::string& uniqueName() const { return _uniqueName; }
    void SetUniqueName(std::string name) { _uniqueName = std::move(name); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDestroy() override;

    // The object registered under a name, or null.
    static engine::GameObject* Registered(const std::string& uniqueName);

private:
    // Empty stands for the object's own name, which authoring fills in.
    std::string _uniqueName;
    static std::map<std::string, engine::Ref<engine::GameObject>, std::less<>>& Table();
};

} // namespace virel
