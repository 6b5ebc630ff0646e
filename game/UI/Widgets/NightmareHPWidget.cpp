#include "game/UI/Widgets/NightmareHPWidget.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Utils/DesignerRef.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(NightmareHPWidget);

void NightmareHPWidget::Serialize(engine::Archive& archive) {
    archive.Field("_hpPipsTextMeshs", _textPaths);
    archive.Field("_fullHPString", _fullHPString);
    archive.Field("_emptyHPString", _emptyHPString);
}

void NightmareHPWidget::Awake() {
    if (_textPaths.empty()) {
        return;
    }
    _hpPipsTextMeshs.clear();
    for (const std::string& path : _textPaths) {
        _hpPipsTextMeshs.push_back(ResolveDesignerRef<engine::ui::Text>(*this, path, "_hpPipsTextMeshs"));
    }
}

void NightmareHPWidget::SetStrings(std::string full, std::string empty) {
    _fullHPString = std::move(full);
    _emptyHPString = std::move(empty);
}

void NightmareHPWidget::SetCharacter(CharacterTypes type) {
    SaveGameManager* save =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    if (type == CharacterTypes::None || save == nullptr || !save->IsNightmareRun()) {
        gameObject()->SetActive(false);
        return;
    }
    // Outside a match (the loadout screens) there is no team manager; the save knows the same list.
    const CharacterDefAsset* definition = nullptr;
    if (kestrel::Service<TeamManager>::IsValid()) {
        if (const CharacterDefinitionList* list = kestrel::Service<TeamManager>::Instance()->CharacterDefinitions()) {
            definition = list->GetCharacter(type);
        }
    }
    if (definition == nullptr) {
        definition = save->GetCharacterDefinition(type);
    }
    if (definition == nullptr) {
        VirelLog::Error(gameObject()->name() + ": no character definition for " + ToString(type) +
                        "; its hit points are not shown");
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    const int maxHP = definition->GetHP(definition->GetLevelFromXP(save->GetCharacterXP(type)));
    const NightmareData* nightmare = save->GetNightmareData();
    const int currentHP = nightmare != nullptr ? nightmare->GetCurrentHP(type) : -1;
    for (int i = 0; i < static_cast<int>(_hpPipsTextMeshs.size()); ++i) {
        engine::ui::Text* text = _hpPipsTextMeshs[i].get();
        if (text == nullptr) {
            continue;
        }
        text->gameObject()->SetActive(i < maxHP);
        text->SetText(i < currentHP ? _fullHPString : _emptyHPString);
    }
}

} // namespace virel
