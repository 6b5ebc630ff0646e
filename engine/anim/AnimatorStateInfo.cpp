#include "engine/anim/AnimatorStateInfo.h"

#include "engine/anim/Animator.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (fullPathHash == 0 && shortNameHash == 0) {
        return false;
    }
    const int hash = Animator::StringToHash(name);
    return hash == fullPathHash || hash == shortNameHash;
}

} // namespace engine
