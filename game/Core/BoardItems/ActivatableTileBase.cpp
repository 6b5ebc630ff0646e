#include "game/Core/BoardItems/ActivatableTileBase.h"

#include "engine/core/GameObject.h"
#include "game/Core/Managers/BoardManager.h"
#include "kestrel/core/Service.h"

namespace virel {

void ActivatableTileBase::LeaveBoard() {
    if (kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->RemoveActivatableTileFromBoard(this, 0.0f);
    } else {
        engine::Object::Destroy(gameObject());
    }
}

} // namespace virel
