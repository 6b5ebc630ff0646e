#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPath.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Dropdown);

void Dropdown::SetOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    _value = std::clamp(_value, 0, std::max(0, static_cast<int>(_options.size()) - 1));
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::SetTemplates(std::string listTemplate, std::string itemTemplate) {
    _listTemplate = std::move(listTemplate);
    _itemTemplate = std::move(itemTemplate);
}

void Dropdown::SetValue(int value) {
    if (_options.empty()) {
        return;
    }
    const int clamped = std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    if (clamped == _value) {
        return;
    }
    _value = clamped;
    RefreshShownValue();
    _onValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int value) {
    if (_options.empty()) {
        return;
    }
    _value = std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* option = _value >= 0 && _value < static_cast<int>(_options.size()) ? &_options[_value] : nullptr;
    if (Image* image = _captionImage.get()) {
        image->SetSprite(option != nullptr ? option->image : nullptr);
        image->SetEnabled(option != nullptr && option->image != nullptr);
    }
    if (Text* text = _captionText.get()) {
        text->SetText(option != nullptr ? option->text : std::string());
    }
}

GameObject* Dropdown::CreateBlocker() {
    RectTransform* own = gameObject()->GetComponent<RectTransform>();
    Canvas* root = own != nullptr ? own->rootCanvas() : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
    GameObject* blocker = GameObject::Create("Blocker", gameObject()->scene());
    blocker->transform()->SetParent(root->transform(), false);
    auto* rect = blocker->AddComponent<RectTransform>();
    rect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* canvas = blocker->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kListSortingOrder - 1);
    blocker->AddComponent<GraphicRaycaster>();
    auto* image = blocker->AddComponent<Image>();
    image->SetColor(Color::Clear());
    auto* button = blocker->AddComponent<Button>();
    button->SetTransition(Selectable::Transition::None);
    Ref<Dropdown> self(this);
    button->onClick().Add([self] {
        if (Dropdown* dropdown = self.get()) {
            dropdown->Hide();
        }
    });
    return blocker;
}

void Dropdown::Show() {
    if (_list || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    const TemplateAsset* listAsset = _listTemplate.empty() ? nullptr : Templates::Find(_listTemplate);
    const TemplateAsset* itemAsset = _itemTemplate.empty() ? nullptr : Templates::Find(_itemTemplate);
    if (listAsset == nullptr || itemAsset == nullptr) {
        Debug::LogError("Dropdown on '" + gameObject()->name() + "' needs a list \"template\" and an \"itemTemplate\" to open",
                        this);
        return;
    }
    _blocker = CreateBlocker();
    GameObject* list = Templates::Instantiate(*listAsset, transform());
    if (list == nullptr) {
        Hide();
        return;
    }
    _list = list;
    auto* canvas = list->GetComponent<Canvas>();
    if (canvas == nullptr) {
        canvas = list->AddComponent<Canvas>();
    }
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kListSortingOrder);
    if (list->GetComponent<GraphicRaycaster>() == nullptr) {
        list->AddComponent<GraphicRaycaster>();
    }
    Transform* contentTransform = UiPath::Resolve(list->transform(), _contentPath);
    RectTransform* content = contentTransform != nullptr ? contentTransform->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (content == nullptr) {
        Debug::LogError("Dropdown on '" + gameObject()->name() + "': the list has no content '" + _contentPath + "'", this);
        Hide();
        return;
    }
    const bool laidOut = content->gameObject()->GetComponent<LayoutGroup>() != nullptr;
    float y = 0.0f;
    Ref<Dropdown> self(this);
    for (int i = 0; i < static_cast<int>(_options.size()); ++i) {
        GameObject* item = Templates::Instantiate(*itemAsset, content->transform());
        if (item == nullptr) {
            continue;
        }
        item->SetName("Item " + std::to_string(i));
        if (Transform* image = UiPath::Resolve(item->transform(), _itemImagePath); image != nullptr && !_itemImagePath.empty()) {
            if (Image* picture = image->gameObject()->GetComponent<Image>()) {
                picture->SetSprite(_options[i].image);
                picture->SetEnabled(_options[i].image != nullptr);
            }
        }
        if (Transform* label = UiPath::Resolve(item->transform(), _itemTextPath); label != nullptr && !_itemTextPath.empty()) {
            if (Text* text = label->gameObject()->GetComponent<Text>()) {
                text->SetText(_options[i].text);
            }
        }
        RectTransform* itemRect = item->GetComponent<RectTransform>();
        if (itemRect != nullptr && !laidOut) {
            // Stacked from the top of the content down.
            const float height = itemRect->rect().height;
            itemRect->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -y}, {0, height});
            y += height;
        }
        if (Toggle* toggle = item->GetComponent<Toggle>()) {
            toggle->SetIsOnWithoutNotify(i == _value);
            toggle->onValueChanged().Add([self, i](bool) {
                if (Dropdown* dropdown = self.get()) {
                    dropdown->Select(i);
                }
            });
        }
    }
    if (!laidOut) {
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, y);
    }
}

void Dropdown::Select(int index) {
    if (!_list) {
        return;
    }
    SetValue(index);
    Hide();
}

void Dropdown::Hide() {
    if (GameObject* list = _list.get()) {
        Object::Destroy(list);
    }
    if (GameObject* blocker = _blocker.get()) {
        Object::Destroy(blocker);
    }
    _list.reset();
    _blocker.reset();
    if (isActiveAndEnabled()) {
        Selectable::Select();
    }
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        Show();
    }
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::Awake() {
    Selectable::Awake();
    if (!_captionImagePath.empty()) {
        Transform* found = UiPath::Resolve(transform(), _captionImagePath);
        _captionImage = found != nullptr ? found->gameObject()->GetComponent<Image>() : nullptr;
        if (!_captionImage) {
            Debug::LogError("Dropdown on '" + gameObject()->name() + "': captionImage '" + _captionImagePath + "' names no image", this);
        }
    }
    if (!_captionTextPath.empty()) {
        Transform* found = UiPath::Resolve(transform(), _captionTextPath);
        _captionText = found != nullptr ? found->gameObject()->GetComponent<Text>() : nullptr;
        if (!_captionText) {
            Debug::LogError("Dropdown on '" + gameObject()->name() + "': captionText '" + _captionTextPath + "' names no text", this);
        }
    }
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
    if (GameObject* list = _list.get()) {
        Object::Destroy(list);
    }
    if (GameObject* blocker = _blocker.get()) {
        Object::Destroy(blocker);
    }
    _list.reset();
    _blocker.reset();
    Selectable::OnDisable();
}

void Dropdown::Serialize(Archive& archive) {
    Selectable::Serialize(archive);
    archive.Field("template", _listTemplate);
    archive.Field("itemTemplate", _itemTemplate);
    archive.Field("contentPath", _contentPath);
    archive.Field("itemImage", _itemImagePath);
    archive.Field("itemText", _itemTextPath);
    archive.Field("captionImage", _captionImagePath);
    archive.Field("captionText", _captionTextPath);
    archive.Field("value", _value);
    if (!archive.IsReading()) {
        return;
    }
    const Json* in = archive.input();
    if (in == nullptr || !in->contains("options")) {
        return;
    }
    const Json& options = (*in)["options"];
    if (!options.is_array()) {
        Debug::LogError(archive.context() + ": dropdown \"options\" must be a list of {\"text\", \"image\"}");
        return;
    }
    _options.clear();
    for (const Json& entry : options) {
        OptionData option;
        if (entry.is_string()) {
            option.text = entry.get<std::string>();
        } else if (entry.is_object()) {
            if (entry.contains("text") && entry["text"].is_string()) {
                option.text = entry["text"].get<std::string>();
            }
            if (entry.contains("image") && entry["image"].is_string()) {
                option.image = SpriteSheet::Find(entry["image"].get<std::string>());
            }
        } else {
            Debug::LogError(archive.context() + ": a dropdown option is a text or {\"text\", \"image\"}; one is left out");
            continue;
        }
        _options.push_back(std::move(option));
    }
    _value = std::clamp(_value, 0, std::max(0, static_cast<int>(_options.size()) - 1));
}

} // namespace engine::ui
