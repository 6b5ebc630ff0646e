#include "kestrel/performance/PerformanceResultRows.h"

#include "engine/core/Debug.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPath.h"

namespace kestrel {

void PerformanceResultRows::Resolve(const engine::Component& owner, const std::string& parentPath,
                                    const std::string& canvasPath) {
    engine::Transform* parent = engine::UiPath::Resolve(owner.transform(), parentPath);
    if (parent == nullptr) {
        engine::Debug::LogError(owner.gameObject()->name() + ": sectionResultsParent names '" + parentPath +
                                "', which holds no object; rows go under the " + _ownerWord);
        parent = owner.transform();
    }
    _parent = parent->gameObject();
    // An empty path names the owner, whose canvas is then the screen's.
    engine::Transform* canvas = engine::UiPath::Resolve(owner.transform(), canvasPath);
    _canvas = canvas != nullptr ? canvas->gameObject()->GetComponent<engine::ui::Canvas>() : nullptr;
    if (!_canvas) {
        engine::Debug::LogError(owner.gameObject()->name() + ": resultsCanvas names '" + canvasPath +
                                "', which holds no canvas");
    }
}

void PerformanceResultRows::SetShown(bool shown) {
    if (_canvas) {
        _canvas->SetEnabled(shown);
    }
}

const engine::TemplateAsset* PerformanceResultRows::FindRowTemplate(const engine::Component& owner,
                                                                    const std::string& name) const {
    const engine::TemplateAsset* asset = engine::Templates::Find(name);
    // The parent may have been destroyed since it was found.
    if (asset == nullptr || !_parent) {
        engine::Debug::LogError(owner.gameObject()->name() + ": no " + _rowWord + " row template '" + name +
                                "'; the results are not shown");
        return nullptr;
    }
    return asset;
}

engine::GameObject* PerformanceResultRows::MakeRow(const engine::TemplateAsset& asset) const {
    return engine::Templates::Instantiate(asset, _parent->transform());
}

void PerformanceResultRows::RejectRow(const engine::Component& owner, const std::string& name,
                                      engine::GameObject* made) const {
    engine::Debug::LogError(owner.gameObject()->name() + ": the template '" + name + "' carries no " + _rowType);
    if (made != nullptr) {
        engine::Object::Destroy(made);
    }
}

} // namespace kestrel
