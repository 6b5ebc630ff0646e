#pragma once
// A tab of the developer panel and the rows placed on it (buttons, sliders, texts, drop-downs,
// toggles), drawn with Dear ImGui while the tab is shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace kestrel {

struct PanelRow {
    virtual ~PanelRow() = default;
    virtual void Draw() = 0;
};

struct PanelButton : PanelRow {
    std::string label;
    engine::Event<> onClick;
    void Draw() override;
};

struct PanelText : PanelRow {
    std::string text;
    void Draw() override;
};

// A slider row with its name and its value shown with one decimal.
struct FloatValueConfig : PanelRow {
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    std::string nameDisplay;
    std::string valueDisplay;
    engine::Event<float> onValueChanged;
    void SetValue(float v);
    void Draw() override;
};

struct PanelDropDown : PanelRow {
    std::string label;
    std::vector<std::string> options;
    int value = 0;
    engine::Event<int> onValueChanged;
    void Draw() override;
};

struct PanelToggle : PanelRow {
    std::string label;
    bool isOn = false;
    engine::Event<bool> onValueChanged;
    void Draw() override;
};

class BaseTabController {
public:
    explicit BaseTabController(std::string key) : _key(std::move(key)) {}
    virtual ~BaseTabController() = default;

    const std::string& key() const { return _key; }
    virtual bool IsEnabled() const { return true; }

    // The rows of the tab's container, in order.
    template <typename Row>
    Row* Add() {
        auto row = std::make_unique<Row>();
        Row* raw = row.get();
        _rows.push_back(std::move(row));
        return raw;
    }
    void DeleteAllRows() { _rows.clear(); }
    int rowCount() const { return static_cast<int>(_rows.size()); }
    PanelRow* RowAt(int index) const { return _rows[static_cast<std::size_t>(index)].get(); }
    void Draw();

private:
    std::string _key;
    std::vector<std::unique_ptr<PanelRow>> _rows;
};

class CheatsTabController : public BaseTabController {
public:
    CheatsTabController() : BaseTabController("Cheats") {}
};
class ScenesTabController : public BaseTabController {
public:
    ScenesTabController() : BaseTabController("Scenes") {}
};
class LanguagesTabController : public BaseTabController {
public:
    LanguagesTabController() : BaseTabController("Languages") {}
};

} // namespace kestrel
