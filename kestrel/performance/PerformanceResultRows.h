#pragma once
// What the performance results screens share: a canvas hidden until there are results, and a row
// per result made from an object template under a parent, replacing the rows of the last display.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
struct TemplateAsset;
namespace ui {
class Canvas;
}
} // namespace engine

namespace kestrel {

class PerformanceResultRows {
public:
    // The words that name, in logged errors, the owning screen ("panel"), its rows ("section") and
    // the component a row template must carry.
    PerformanceResultRows(const char* ownerWord, const char* rowWord, const char* rowType)
        : _ownerWord(ownerWord), _rowWord(rowWord), _rowType(rowType) {}

    // A parent path that holds nothing puts the rows under the owner itself.
    void Resolve(const engine::Component& owner, const std::string& parentPath, const std::string& canvasPath);
    void SetShown(bool shown);

    engine::ui::Canvas* canvas() const { return _canvas.get(); }
    engine::GameObject* parent() const { return _parent.get(); }

    // Takes the owner's earlier Row objects out of the layout now (they are destroyed at the end of
    // the frame), then makes `count` rows from `rowTemplate` into `rows`, each handed to
    // fill(object, row, index). A missing template or one without a Row stops it with an error.
    template <class Row, class Fill>
    void Replace(const engine::Component& owner, const std::string& rowTemplate, std::vector<engine::Ref<Row>>& rows,
                 std::size_t count, Fill fill) {
        for (Row* old : owner.gameObject()->template GetComponentsInChildren<Row>(true)) {
            old->gameObject()->SetActive(false);
            engine::Object::Destroy(old->gameObject());
        }
        rows.clear();
        const engine::TemplateAsset* asset = FindRowTemplate(owner, rowTemplate);
        if (asset == nullptr) {
            return;
        }
        for (std::size_t index = 0; index < count; ++index) {
            engine::GameObject* made = MakeRow(*asset);
            Row* row = made != nullptr ? made->GetComponent<Row>() : nullptr;
            if (row == nullptr) {
                RejectRow(owner, rowTemplate, made);
                return;
            }
            fill(*made, *row, index);
            rows.emplace_back(row);
        }
    }

private:
    const engine::TemplateAsset* FindRowTemplate(const engine::Component& owner, const std::string& name) const;
    engine::GameObject* MakeRow(const engine::TemplateAsset& asset) const;
    void RejectRow(const engine::Component& owner, const std::string& name, engine::GameObject* made) const;

    const char* _ownerWord;
    const char* _rowWord;
    const char* _rowType;
    engine::Ref<engine::GameObject> _parent;
    engine::Ref<engine::ui::Canvas> _canvas;
};

} // namespace kestrel
