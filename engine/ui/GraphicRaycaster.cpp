#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(GraphicRaycaster);

namespace {

std::vector<GraphicRaycaster*>& Enabled() {
    static std::vector<GraphicRaycaster*> raycasters;
    return raycasters;
}

struct WalkState {
    bool blocked = false;
    bool clipped = false;
    Rect clip;
    int sortingOrder = 0;
};

} // namespace

GraphicRaycaster::~GraphicRaycaster() { std::erase(Enabled(), this); }

const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() { return Enabled(); }

void GraphicRaycaster::Awake() {
    if (gameObject()->GetComponent<Canvas>() == nullptr) {
        gameObject()->AddComponent<Canvas>();
    }
}

void GraphicRaycaster::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) {
        Enabled().push_back(this);
    }
}

void GraphicRaycaster::OnDisable() { std::erase(Enabled(), this); }

Canvas* GraphicRaycaster::canvas() const { return gameObject()->GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* own = canvas();
    return own != nullptr ? own->eventCamera() : nullptr;
}

bool GraphicRaycaster::DrawsAbove(const GraphicRaycaster& other) const {
    const Camera* mine = eventCamera();
    const Camera* theirs = other.eventCamera();
    // Overlays draw after every camera.
    if ((mine == nullptr) != (theirs == nullptr)) {
        return mine == nullptr;
    }
    if (mine != nullptr && mine != theirs && mine->depth() != theirs->depth()) {
        return mine->depth() > theirs->depth();
    }
    const Canvas* a = canvas();
    const Canvas* b = other.canvas();
    return a != nullptr && b != nullptr && a->effectiveSortingOrder() > b->effectiveSortingOrder();
}

void GraphicRaycaster::Raycast(glm::vec2 screenPoint, std::vector<RaycastResult>& results) const {
    Canvas* own = canvas();
    if (own == nullptr || !own->isActiveAndEnabled()) {
        return;
    }
    Camera* camera = own->eventCamera();
    if (camera != nullptr) {
        const PixelRect view = camera->pixelRect();
        if (screenPoint.x < view.x || screenPoint.y < view.y || screenPoint.x >= view.x + view.width ||
            screenPoint.y >= view.y + view.height) {
            return;
        }
    }
    std::vector<RaycastResult> hits;
    int depth = 0;
    WalkState start;
    start.blocked = !CanvasGroup::AllowsRaycasts(gameObject());
    start.clipped = RectMask::ClipFor(gameObject(), camera, &start.clip, false);
    start.sortingOrder = own->effectiveSortingOrder();
    auto walk = [&](auto&& self, GameObject* object, WalkState state, bool isRoot) -> void {
        if (!object->activeSelf()) {
            return;
        }
        if (!isRoot) {
            if (const Canvas* nested = object->GetComponent<Canvas>(); nested != nullptr && nested->enabled()) {
                if (const auto* raycaster = object->GetComponent<GraphicRaycaster>(); raycaster != nullptr && raycaster->enabled()) {
                    return;
                }
                state.sortingOrder = nested->effectiveSortingOrder();
            }
        }
        for (const auto& component : object->components()) {
            Component* c = component.get();
            if (c->IsDestroyPending() || !c->enabled()) {
                continue;
            }
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c)) {
                if (group->ignoreParentGroups()) {
                    state.blocked = !group->blocksRaycasts();
                } else if (!group->blocksRaycasts()) {
                    state.blocked = true;
                }
            } else if (const auto* mask = dynamic_cast<const RectMask*>(c)) {
                const Rect screen = mask->ScreenRect(camera);
                state.clip = state.clipped ? state.clip.Intersect(screen) : screen;
                state.clipped = true;
            }
        }
        for (const auto& component : object->components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic == nullptr || graphic->IsDestroyPending() || !graphic->enabled()) {
                continue;
            }
            const int order = depth++;
            if (state.blocked || !graphic->raycastTarget()) {
                continue;
            }
            if (state.clipped && !state.clip.Contains(screenPoint)) {
                continue;
            }
            const RectTransform* rect = graphic->rectTransform();
            if (rect == nullptr || !RectTransform::RectangleContainsScreenPoint(*rect, screenPoint, camera) ||
                !graphic->Raycast(screenPoint, camera)) {
                continue;
            }
            RaycastResult hit;
            hit.gameObject = object;
            hit.module = const_cast<GraphicRaycaster*>(this);
            hit.depth = order;
            hit.sortingOrder = state.sortingOrder;
            hit.screenPosition = screenPoint;
            RectTransform::ScreenPointToWorldPointInRectangle(*rect, screenPoint, camera, &hit.worldPosition);
            hit.distance = camera != nullptr ? glm::length(hit.worldPosition - camera->transform()->position()) : 0.0f;
            hits.push_back(hit);
        }
        for (Transform* child : object->transform()->children()) {
            self(self, child->gameObject(), state, false);
        }
    };
    walk(walk, gameObject(), start, true);
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        return a.depth > b.depth;
    });
    results.insert(results.end(), hits.begin(), hits.end());
}

} // namespace engine::ui
