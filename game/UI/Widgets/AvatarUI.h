#pragma once
// The portrait of a dialogue box: the image on the same object, its sprite and
// its fade. The emote is kept for callers only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {
class Image;
}

namespace virel {

enum class AvatarEmote : int { NEUTRAL = -1, HAPPY = 0, SAD = 1, ANGRY = 2 };

class AvatarUI : public engine::Component {
public:
    AvatarEmote CurrentEmote = AvatarEmote::NEUTRAL;

    void SetImage(engine::ui::SpriteRef newSprite);
    // White with that alpha.
    void SetAlpha(float alpha);

    void Awake() override;

private:
    engine::Ref<engine::ui::Image> _img;
};

} // namespace virel
