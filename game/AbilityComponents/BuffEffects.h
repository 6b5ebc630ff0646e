#pragma once
// Small helpers the buffs share for their optional effects and sounds.
#include <string>

#include "engine/audio/AudioEvent.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace virel {

class PawnHandler;

class BuffEffects {
public:
    // An effect instance at the parent's position, under it; none for an unset template.
    static engine::GameObject* MakeChildEffect(const std::string& effectTemplate, engine::Transform* parent, bool shown);
    static void PostOnPawn(const engine::AudioEvent& audioEvent, PawnHandler* pawn);
};

} // namespace virel
