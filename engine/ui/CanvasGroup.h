#pragma once
// Alpha, interactivity and pointer blocking for a whole branch of elements.
// Groups nest: alphas multiply, and a branch is interactable (or takes the
// pointer) only when every group above it agrees, up to the first group that
// ignores its parents.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Component {
public:
    ~CanvasGroup() override;
    float alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    // What the groups on `object` and above allow.
    static float EffectiveAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);

    // "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
    void Serialize(Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void NotifySelectables();

    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace engine::ui
