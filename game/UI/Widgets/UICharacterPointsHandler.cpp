#include "game/UI/Widgets/UICharacterPointsHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Widgets/UICharacterPointPip.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UICharacterPointsHandler);

UICharacterPointsHandler* UICharacterPointsHandler::Make(const std::string& name, engine::Transform* parent,
                                                         glm::vec2 anchor, glm::vec2 position, int count, float size) {
    const float step = size + 2.0f;
    engine::ui::RectTransform* row = ScreenBuilder::Element(name, parent, anchor, position, {count * step, size});
    std::vector<engine::Ref<UICharacterPointPip>> pips;
    for (int i = 0; i < count; ++i) {
        engine::ui::RectTransform* slot = ScreenBuilder::Element("Pip" + std::to_string(i), row->transform(), {0.0f, 0.5f},
                                                                 {i * step, 0.0f}, {size, size});
        // A lost point shows as a dark disc in the full one's place.
        engine::ui::Image* lost = ScreenBuilder::Panel("Hidden", slot->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                       {size, size}, engine::Color(0.3f, 0.31f, 0.36f, 1.0f), "Interface/Circle");
        engine::ui::Image* full = ScreenBuilder::Panel("Active", slot->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                       {size, size}, engine::Color::White(), "Interface/Circle");
        for (engine::ui::Image* image : {lost, full}) {
            image->SetType(engine::ui::Image::Type::Simple);
            image->SetRaycastTarget(false);
        }
        // A pip starts full, so the first points set show every lost one as lost.
        lost->gameObject()->SetActive(false);
        auto* pip = slot->gameObject()->AddComponent<UICharacterPointPip>();
        pip->SetParts(full->gameObject(), lost->gameObject(), full);
        pips.emplace_back(pip);
    }
    auto* handler = row->gameObject()->AddComponent<UICharacterPointsHandler>();
    handler->SetPips(std::move(pips));
    return handler;
}

void UICharacterPointsHandler::SetPoints(int points, int maxHP, bool withEffect, Team team) {
    for (int i = 0; i < static_cast<int>(_pips.size()); ++i) {
        UICharacterPointPip* pip = _pips[i].get();
        if (pip == nullptr) {
            continue;
        }
        if (i < points) {
            pip->SetPipActive(withEffect, team);
        } else {
            pip->SetPipInactive(withEffect, i < maxHP);
        }
    }
}

} // namespace virel
