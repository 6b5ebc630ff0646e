#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Canvas);

namespace {

std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

struct WalkState {
    float alpha = 1.0f;
    bool clipped = false;
    Rect clip;
};

} // namespace

Canvas::~Canvas() { std::erase(Enabled(), this); }

const std::vector<Canvas*>& Canvas::allCanvases() { return Enabled(); }

Event<>& Canvas::willRenderCanvases() {
    static Event<> event;
    return event;
}

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    PlaceRoot();
}

void Canvas::SetScaleFactor(float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Debug::LogError("Canvas '" + gameObject()->name() + "': a scale factor must be above 0 (kept " +
                            std::to_string(_scaleFactor) + ")",
                        this);
        return;
    }
    if (factor != _scaleFactor) {
        _scaleFactor = factor;
        PlaceRoot();
    }
}

void Canvas::SetPlaneDistance(float distance) {
    _planeDistance = distance;
    PlaceRoot();
}

Camera* Canvas::worldCamera() const {
    if (Camera* camera = _worldCamera.get()) {
        return camera;
    }
    if (!_worldCameraName.empty()) {
        if (GameObject* object = GameObject::Find(_worldCameraName)) {
            return object->GetComponent<Camera>();
        }
        return nullptr;
    }
    return Camera::main();
}

void Canvas::SetWorldCamera(Camera* camera) {
    _worldCamera = camera;
    _worldCameraName.clear();
    PlaceRoot();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (const Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas != nullptr && canvas->enabled()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas != nullptr && canvas->enabled()) {
            root = canvas;
        }
    }
    return root;
}

int Canvas::effectiveSortingOrder() const {
    if (_overrideSorting || isRootCanvas()) {
        return _sortingOrder;
    }
    return const_cast<Canvas*>(this)->rootCanvas()->sortingOrder();
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->_renderMode == RenderMode::ScreenSpaceOverlay) {
        return nullptr;
    }
    return root->worldCamera();
}

glm::vec2 Canvas::renderingDisplaySize() {
    return glm::vec2(static_cast<float>(Window::width()), static_cast<float>(Window::height()));
}

glm::vec2 Canvas::canvasSize() const { return renderingDisplaySize() / _scaleFactor; }

void Canvas::PlaceRoot() {
    if (!isRootCanvas() || _renderMode == RenderMode::WorldSpace) {
        return;
    }
    Transform* t = transform();
    const RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    const glm::vec2 pivot = rect != nullptr ? rect->pivot() : glm::vec2(0.5f);
    const glm::vec2 screen = renderingDisplaySize();
    Camera* camera = _renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    if (camera == nullptr) {
        const glm::vec3 position(pivot * screen, 0.0f);
        if (t->position() != position) {
            t->SetPosition(position);
        }
        if (t->rotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
            t->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        if (t->localScale() != glm::vec3(_scaleFactor, _scaleFactor, 1.0f)) {
            t->SetLocalScale(glm::vec3(_scaleFactor, _scaleFactor, 1.0f));
        }
        return;
    }
    const Transform* eye = camera->transform();
    const float distance = _planeDistance;
    const float worldHeight = camera->orthographic()
                                  ? 2.0f * camera->orthographicSize()
                                  : 2.0f * distance * std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
    const float unitsHigh = screen.y / _scaleFactor;
    const float scale = worldHeight / unitsHigh;
    const glm::quat rotation = eye->rotation();
    const glm::vec3 centre = eye->position() + eye->forward() * distance;
    // The pivot sits where it falls on the view: the canvas centre is the view's centre.
    const glm::vec2 pivotOffset = (pivot - glm::vec2(0.5f)) * canvasSize() * scale;
    const glm::vec3 position = centre + rotation * glm::vec3(pivotOffset, 0.0f);
    t->SetPosition(position);
    t->SetRotation(rotation);
    t->SetLocalScale(glm::vec3(scale, scale, scale));
}

void Canvas::Awake() {
    if (gameObject()->GetComponent<RectTransform>() == nullptr) {
        gameObject()->AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) {
        Enabled().push_back(this);
    }
    CanvasSystem::Get();
    _forceRebuild = true;
    PlaceRoot();
}

void Canvas::OnDisable() {
    std::erase(Enabled(), this);
    for (Graphic* graphic : _drawn) {
        if (engine::IsAlive(graphic)) {
            graphic->_depth = -1;
        }
    }
    _drawn.clear();
    _entries.clear();
    _batch.Clear();
    ++_batch.revision;
}

bool Canvas::Collect() {
    _collecting.clear();
    _drawn.clear();
    const Camera* camera = eventCamera();
    WalkState start;
    // A nested canvas starts from what the groups and masks above it say.
    if (!isRootCanvas()) {
        start.alpha = CanvasGroup::EffectiveAlpha(gameObject());
        start.clipped = RectMask::ClipFor(gameObject(), camera, &start.clip, false);
    }
    auto walk = [&](auto&& self, const Transform* t, WalkState state, bool isRoot) -> void {
        const GameObject* object = t->gameObject();
        if (!object->activeSelf()) {
            return;
        }
        if (!isRoot) {
            if (const Canvas* nested = object->GetComponent<Canvas>(); nested != nullptr && nested->enabled()) {
                return;
            }
        }
        // One pass over the components, without the lists GetComponents would allocate.
        const RectMask* mask = nullptr;
        for (const auto& component : object->components()) {
            Component* c = component.get();
            if (c->IsDestroyPending() || !c->enabled()) {
                continue;
            }
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c)) {
                state.alpha = group->ignoreParentGroups() ? group->alpha() : state.alpha * group->alpha();
            } else if (const auto* found = dynamic_cast<const RectMask*>(c)) {
                mask = found;
            }
        }
        if (mask != nullptr) {
            const Rect screen = mask->ScreenRect(camera);
            state.clip = state.clipped ? state.clip.Intersect(screen) : screen;
            state.clipped = true;
        }
        bool worldKnown = false;
        glm::mat4 world(1.0f);
        for (const auto& component : object->components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic == nullptr || graphic->IsDestroyPending() || !graphic->enabled()) {
                continue;
            }
            if (!worldKnown) {
                world = t->localToWorldMatrix();
                worldKnown = true;
            }
            Entry entry;
            entry.graphic = graphic;
            entry.version = graphic->version();
            entry.world = world;
            entry.alpha = state.alpha;
            entry.clipped = state.clipped;
            entry.clip = state.clip;
            graphic->_depth = static_cast<int>(_drawn.size());
            _drawn.push_back(graphic);
            _collecting.push_back(entry);
        }
        for (const Transform* child : t->children()) {
            self(self, child, state, false);
        }
    };
    walk(walk, transform(), start, true);
    // The rectangle sizes are part of the mesh: a graphic whose rectangle changed has another mesh.
    bool changed = _forceRebuild || _collecting.size() != _entries.size();
    for (std::size_t i = 0; !changed && i < _collecting.size(); ++i) {
        changed = !(_collecting[i] == _entries[i]);
    }
    if (!changed) {
        for (Graphic* graphic : _drawn) {
            const RectTransform* rect = graphic->rectTransform();
            if (rect != nullptr && !(rect->rect() == graphic->_meshRect)) {
                changed = true;
                break;
            }
        }
    }
    std::swap(_collecting, _entries);
    return changed;
}

void Canvas::ForceUpdateCanvas() {
    if (!isActiveAndEnabled()) {
        return;
    }
    PlaceRoot();
    if (Collect()) {
        Build();
    }
}

void Canvas::RebuildBatch() {
    if (!isActiveAndEnabled()) {
        return;
    }
    PlaceRoot();
    Collect();
    Build();
}

void Canvas::Build() {
    _forceRebuild = false;
    _batch.Clear();
    ++_batch.revision;
    ++_rebuildCount;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const Entry& entry = _entries[i];
        Graphic* graphic = _drawn[i];
        const VertexHelper& mesh = graphic->mesh();
        if (entry.clipped && (entry.clip.width <= 0.0f || entry.clip.height <= 0.0f)) {
            continue;
        }
        if (mesh.indices().empty()) {
            continue;
        }
        const glm::vec4 tint = graphic->drawnColor().ToVector() * glm::vec4(1.0f, 1.0f, 1.0f, entry.alpha);
        const auto base = static_cast<std::uint32_t>(_batch.vertices.size());
        for (const UiVertex& vertex : mesh.vertices()) {
            UiVertex out = vertex;
            out.position = glm::vec3(entry.world * glm::vec4(vertex.position, 1.0f));
            out.color = vertex.color * tint;
            _batch.vertices.push_back(out);
        }
        std::shared_ptr<const Material> material = graphic->materialForRendering();
        const auto& segments = mesh.segments();
        const auto& indices = mesh.indices();
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const std::uint32_t first = segments[s].firstIndex;
            const std::uint32_t last =
                s + 1 < segments.size() ? segments[s + 1].firstIndex : static_cast<std::uint32_t>(indices.size());
            if (last <= first) {
                continue;
            }
            UiDrawRun* run = _batch.runs.empty() ? nullptr : &_batch.runs.back();
            const bool joins = run != nullptr && run->texture == segments[s].texture && run->material == material &&
                               run->clipped == entry.clipped && (!entry.clipped || run->clip == entry.clip);
            if (!joins) {
                UiDrawRun fresh;
                fresh.texture = segments[s].texture;
                fresh.material = material;
                fresh.firstIndex = static_cast<std::uint32_t>(_batch.indices.size());
                fresh.clipped = entry.clipped;
                fresh.clip = entry.clip;
                _batch.runs.push_back(std::move(fresh));
                run = &_batch.runs.back();
            }
            for (std::uint32_t k = first; k < last; ++k) {
                _batch.indices.push_back(base + indices[k]);
            }
            run->indexCount += last - first;
        }
    }
}

void Canvas::Serialize(Archive& archive) {
    int mode = static_cast<int>(_renderMode);
    archive.Field("renderMode", mode);
    archive.Field("sortingOrder", _sortingOrder);
    archive.Field("overrideSorting", _overrideSorting);
    float scale = _scaleFactor;
    archive.Field("scaleFactor", scale);
    archive.Field("planeDistance", _planeDistance);
    archive.Field("worldCamera", _worldCameraName);
    if (archive.IsReading()) {
        if (mode < 0 || mode > 2) {
            Debug::LogError(archive.context() + ": renderMode " + std::to_string(mode) +
                            " is not 0 (overlay), 1 (camera) or 2 (world); the canvas is an overlay");
            mode = 0;
        }
        _renderMode = static_cast<RenderMode>(mode);
        if (scale > 0.0f && std::isfinite(scale)) {
            _scaleFactor = scale;
        } else {
            Debug::LogError(archive.context() + ": scaleFactor must be above 0; 1 is used");
            _scaleFactor = 1.0f;
        }
    }
}

} // namespace engine::ui
