#pragma once
// A character's hit points as a nightmare run carries them from match to match:
// one text per point of the character's maximum at its saved level, full for the
// points it still has, empty for those it lost. Hidden outside a nightmare run.
//
// Designer fields: "_hpPipsTextMeshs" (paths to text components, one per possible
// hit point, in order), "_fullHPString", "_emptyHPString".
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace virel {

enum class CharacterTypes : int;

class NightmareHPWidget : public engine::Component {
public:
    // None hides the widget.
    void SetCharacter(CharacterTypes type);

    void SetTexts(std::vector<engine::Ref<engine::ui::Text>> texts) { _hpPipsTextMeshs = std::move(texts); }
    void SetStrings(std::string full, std::string empty);
    const std::vector<engine::Ref<engine::ui::Text>>& Texts() const { return _hpPipsTextMeshs; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    std::vector<engine::Ref<engine::ui::Text>> _hpPipsTextMeshs;
    std::vector<std::string> _textPaths;
    std::string _fullHPString;
    std::string _emptyHPString;
};

} // namespace virel
