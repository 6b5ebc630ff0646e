#pragma once
// A button that opens a list of options and shows the chosen one. The list is
// built from object templates when it opens: `template` (the list; its
// `contentPath` child receives the items) and `itemTemplate` (one option, with
// a Toggle at its root). Items stack downwards unless the content has a layout
// group. The open list and a full-screen blocker behind it draw over the
// canvas; a click on the blocker, cancel, or choosing an option closes it.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine::ui {

class Image;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        SpriteRef image;
    };

    const std::vector<OptionData>& options() const { return _options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<OptionData>& options);
    void ClearOptions();
    int value() const { return _value; }
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    Event<int>& onValueChanged() { return _onValueChanged; }

    Image* captionImage() const { return _captionImage.get(); }
    void SetCaptionImage(Image* image) { _captionImage = image; }
    Text* captionText() const { return _captionText.get(); }
    void SetCaptionText(Text* text) { _captionText = text; }
    void SetTemplates(std::string listTemplate, std::string itemTemplate);

    bool IsExpanded() const { return static_cast<bool>(_list); }
    // The open list's object, or null.
    GameObject* list() const { return _list.get(); }
    void Show();
    void Hide();
    void RefreshShownValue();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

    // Selectable's fields, "template", "itemTemplate" (template names), "contentPath" (in the list),
    // "itemImage", "itemText" (paths in an item), "captionImage", "captionText" (paths), "value",
    // "options" [{"text", "image" (sprite name)}].
    void Serialize(Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;

    // Drawing orders of the open list and of its blocker.
    static constexpr int kListSortingOrder = 30000;

private:
    void Select(int index);
    GameObject* CreateBlocker();

    std::vector<OptionData> _options;
    int _value = 0;
    Event<int> _onValueChanged;
    Ref<Image> _captionImage;
    Ref<Text> _captionText;
    std::string _listTemplate;
    std::string _itemTemplate;
    std::string _contentPath = "Content";
    std::string _itemImagePath;
    std::string _itemTextPath;
    std::string _captionImagePath;
    std::string _captionTextPath;
    Ref<GameObject> _list;
    Ref<GameObject> _blocker;
};

} // namespace engine::ui
