#pragma once
// Shows objects while the interface's selection is inside a given part of it:
// each entry's object is active exactly when its required parent is the
// selected object or one of its ancestors. Checked every frame after the updates.
//
// Designer fields: "_entries" ([{"ObjectToEnable": path, "RequiredCursorParent": path}]).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/io/Json.h"

namespace virel {

class CursorSpecificObjects : public engine::Component {
public:
    struct EntryPaths {
        std::string ObjectToEnable;
        std::string RequiredCursorParent;
    };

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void LateUpdate() override;

private:
    struct Entry {
        engine::Ref<engine::GameObject> ObjectToEnable;
        engine::Ref<engine::GameObject> RequiredCursorParent;
    };
    std::vector<EntryPaths> _paths;
    std::vector<Entry> _entries;
};

ENGINE_JSON_FIELDS(CursorSpecificObjects::EntryPaths, ObjectToEnable, RequiredCursorParent)

} // namespace virel
