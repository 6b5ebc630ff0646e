#pragma once
// A pawn's one ability: the root component of the ability's object (made from
// the designer template of the pawn's ability type, a child of the pawn),
// holding the ability components attached to that object in their order and,
// at run time, the pawn's buffs.
//
// Callers never ask which ability a pawn has; they look up a capability:
// TryGetAbilityComponent<T> answers once (the first held buff that is a T,
// else the first ability component that is), GetAbilityComponentsOfType<T>
// walks every buff that is a T, then every component that is. The walk reads
// copies taken at most once per frame, so a hook may add or remove buffs while
// it is being walked; such changes show from the next frame on.
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/UIAbilityDescription.h"
#include "game/HelperClasses/Sequence.h"

namespace virel {

class PawnHandler;

class AbilityComposition : public engine::Component {
public:
    using BuffsTypes = BaseBuffComponent::BuffsTypes;

    // (pawn, bits of buffs a restored snapshot holds that the pawn lacks)
    static inline engine::Event<PawnHandler*, BuffsTypes> OnBuffsNeedToBeAddedFromSnapshot;

    void Serialize(engine::Archive& archive) override;
    // Gathers the ability components attached to this object, in their order.
    void Awake() override;

    // Gathers the components again, keeps the pawn and initialises each component in order.
    void Init(PawnHandler* pawn);
    PawnHandler* Pawn() const;
    bool HasComponents() const { return !_abilityComponents.empty(); }
    const std::vector<engine::Ref<BaseAbilityComponent>>& AbilityComponents() const { return _abilityComponents; }
    const virel::UIAbilityDescription& GetUIAbilityDescription() const { return _uiAbilityDescription; }

    template <typename T>
    bool TryGetAbilityComponent(T*& component) const {
        component = nullptr;
        for (const auto& [type, buff] : _buffs) {
            if (T* match = dynamic_cast<T*>(buff.get())) {
                component = match;
                return true;
            }
        }
        for (const auto& ability : _abilityComponents) {
            if (T* match = dynamic_cast<T*>(ability.get())) {
                component = match;
                return true;
            }
        }
        return false;
    }

    template <typename T>
    Sequence<T*> GetAbilityComponentsOfType() {
        engine::Ref<AbilityComposition> self(this);
        return Sequence<T*>([self] { return WalkOfType<T>(self); });
    }

    // Buffs (one per class). A template holding a buff of a class already held adds nothing.
    BaseBuffComponent* AddBuff(const std::string& buffTemplate);
    // A copy of a live buff (a buff passing itself on), under this composition.
    BaseBuffComponent* AddBuff(BaseBuffComponent* templateBuff);
    template <typename T>
    T* AddBuff() {
        if (FindBuff(std::type_index(typeid(T))) != nullptr) {
            return nullptr;
        }
        T* buff = gameObject()->AddComponent<T>();
        Record(std::type_index(typeid(T)), buff);
        return buff;
    }
    void RemoveBuff(std::type_index type);
    template <typename T>
    void RemoveBuff() {
        RemoveBuff(std::type_index(typeid(T)));
    }
    template <typename T>
    T* GetBuff() const {
        return dynamic_cast<T*>(FindBuff(std::type_index(typeid(T))));
    }
    int GetActiveBuffsFlag() const;
    // Removes held buffs the flag lacks, refreshes those it holds, asks for the rest to be added.
    void ApplyBuffsFromFlag(int pawnDataActiveBuffsFlag);
    int BuffCount() const { return static_cast<int>(_buffs.size()); }

private:
    using BuffList = std::vector<engine::Ref<BaseBuffComponent>>;
    using AbilityList = std::vector<engine::Ref<BaseAbilityComponent>>;

    void GatherComponents();
    BaseBuffComponent* FindBuff(std::type_index type) const;
    // Records and initialises a new buff.
    void Record(std::type_index type, BaseBuffComponent* buff);
    BaseBuffComponent* AdoptInstance(engine::GameObject* instance);
    // The frame's copies, made on the first walk of a frame.
    void RefreshBuffers();

    template <typename T>
    static Generator<T*> WalkOfType(engine::Ref<AbilityComposition> self) {
        if (!self) {
            co_return;
        }
        self->RefreshBuffers();
        const std::shared_ptr<const BuffList> buffs = self->_buffBuffer;
        const std::shared_ptr<const AbilityList> abilities = self->_abilityBuffer;
        for (const auto& buff : *buffs) {
            if (T* match = dynamic_cast<T*>(buff.get())) {
                co_yield match;
            }
        }
        for (const auto& ability : *abilities) {
            if (T* match = dynamic_cast<T*>(ability.get())) {
                co_yield match;
            }
        }
    }

    virel::UIAbilityDescription _uiAbilityDescription;
    AbilityList _abilityComponents;
    int _abilityBufferFrameNumber = -1;
    std::shared_ptr<const AbilityList> _abilityBuffer = std::make_shared<const AbilityList>();
    std::shared_ptr<const BuffList> _buffBuffer = std::make_shared<const BuffList>();
    engine::Ref<PawnHandler> _pawn;
    // In the order the buffs were added.
    std::vector<std::pair<std::type_index, engine::Ref<BaseBuffComponent>>> _buffs;
};

} // namespace virel
