#pragma once
// The ear of the mix: positioned sounds are attenuated by their distance to
// the object of the listener enabled last, and panned by its right direction.
// Without one, every sound plays as if beside the ear.
#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
