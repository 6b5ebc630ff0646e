#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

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


} // namespace

Canvas::~Canvas() {
    std::erase(Enabled(), this);
    MarkStructureChanged();
}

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
    MarkStructureChanged();
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) {
        Enabled().push_back(this);
    }
    CanvasSystem::Get();
    _forceRebuild = true;
    PlaceRoot();
}

void Canvas::OnDisable() {
    MarkStructureChanged();
    std::erase(Enabled(), this);
    // The drawn list may name graphics destroyed since the last walk: it is dropped, not read.
    _drawn.clear();
    _nodes.clear();
    _order.clear();
    _entries.clear();
    _batch.Clear();
    ++_batch.revision;
}

namespace {

std::uint64_t& StructureRevision() {
    static std::uint64_t revision = 1;
    return revision;
}

// The canvas's tree in walking order; inactive branches are left out.
void WalkOrder(Transform* t, std::vector<Transform*>& out) {
    if (!t->gameObject()->activeSelf()) {
        return;
    }
    out.push_back(t);
    for (Transform* child : t->children()) {
        WalkOrder(child, out);
    }
}

} // namespace

void Canvas::MarkStructureChanged() { ++StructureRevision(); }

void Canvas::RebuildNodes() {
    _nodes.clear();
    _nodes.resize(_order.size());
    std::vector<int> stack;
    for (std::size_t i = 0; i < _order.size(); ++i) {
        Node& node = _nodes[i];
        node.transform = _order[i];
        while (!stack.empty() && !_order[i]->IsChildOf(_nodes[stack.back()].transform)) {
            _nodes[stack.back()].end = static_cast<int>(i);
            stack.pop_back();
        }
        node.parent = stack.empty() ? -1 : stack.back();
        for (const auto& component : node.transform->gameObject()->components()) {
            Component* c = component.get();
            if (c->IsDestroyPending() || !c->enabled()) {
                continue;
            }
            if (auto* rect = dynamic_cast<RectTransform*>(c)) {
                node.rect = rect;
            } else if (auto* graphic = dynamic_cast<Graphic*>(c)) {
                node.graphics.push_back(graphic);
            } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                node.groups.push_back(group);
            } else if (auto* mask = dynamic_cast<RectMask*>(c)) {
                node.mask = mask;
            } else if (i > 0 && dynamic_cast<Canvas*>(c) != nullptr) {
                node.nestedCanvas = true;
            }
        }
        stack.push_back(static_cast<int>(i));
    }
    while (!stack.empty()) {
        _nodes[stack.back()].end = static_cast<int>(_order.size());
        stack.pop_back();
    }
}

bool Canvas::Collect() {
    _collecting.clear();
    _drawn.clear();
    _walkOrder.clear();
    WalkOrder(transform(), _walkOrder);
    if (_walkOrder != _order || _structureRevision != StructureRevision()) {
        _order.swap(_walkOrder);
        _structureRevision = StructureRevision();
        RebuildNodes();
    }
    const Camera* camera = eventCamera();
    struct State {
        Rect rect;
        float alpha = 1.0f;
        bool clipped = false;
        Rect clip;
        bool worldChanged = false;
    };
    std::vector<State> states(_nodes.size());
    for (std::size_t i = 0; i < _nodes.size();) {
        Node& node = _nodes[i];
        State& state = states[i];
        if (node.nestedCanvas) {
            i = static_cast<std::size_t>(node.end);
            continue;
        }
        const State* parentState = node.parent >= 0 ? &states[node.parent] : nullptr;
        if (parentState != nullptr) {
            state.alpha = parentState->alpha;
            state.clipped = parentState->clipped;
            state.clip = parentState->clip;
        } else if (!isRootCanvas()) {
            // A nested canvas starts from what the groups and masks above it say.
            state.alpha = CanvasGroup::EffectiveAlpha(gameObject());
            state.clipped = RectMask::ClipFor(gameObject(), camera, &state.clip, false);
        }
        // Lay the rectangle out in its parent's and keep the object's local position in step.
        Transform* t = node.transform;
        if (RectTransform* rect = node.rect) {
            if (parentState == nullptr) {
                state.rect = rect->rect();
            } else {
                const Rect& parent = parentState->rect;
                const glm::vec2 size = parent.size() * (rect->anchorMax() - rect->anchorMin()) + rect->sizeDelta();
                state.rect = Rect(-rect->pivot().x * size.x, -rect->pivot().y * size.y, size.x, size.y);
                const glm::vec2 low = parent.min() + parent.size() * rect->anchorMin();
                const glm::vec2 high = parent.min() + parent.size() * rect->anchorMax();
                const glm::vec2 position = low + (high - low) * rect->pivot() + rect->anchoredPosition();
                const glm::vec3 current = t->localPosition();
                if (current.x != position.x || current.y != position.y) {
                    t->SetLocalPosition(glm::vec3(position, current.z));
                }
            }
        }
        bool parentMoved = false;
        if (parentState != nullptr) {
            parentMoved = parentState->worldChanged;
        } else {
            // The walk's root hangs under whatever holds the canvas: compare its whole matrix.
            const glm::mat4 world = t->localToWorldMatrix();
            parentMoved = !node.known || world != node.world;
        }
        if (!node.known || parentMoved || node.localPosition != t->localPosition() ||
            node.localRotation != t->localRotation() || node.localScale != t->localScale()) {
            node.localPosition = t->localPosition();
            node.localRotation = t->localRotation();
            node.localScale = t->localScale();
            node.world = parentState != nullptr ? _nodes[node.parent].world * glm::translate(glm::mat4(1.0f), node.localPosition) *
                                                      glm::mat4_cast(node.localRotation) * glm::scale(glm::mat4(1.0f), node.localScale)
                                                : t->localToWorldMatrix();
            node.known = true;
            state.worldChanged = true;
        }
        for (const CanvasGroup* group : node.groups) {
            state.alpha = group->ignoreParentGroups() ? group->alpha() : state.alpha * group->alpha();
        }
        if (node.mask != nullptr) {
            glm::vec2 lo(1e30f);
            glm::vec2 hi(-1e30f);
            const Rect& r = state.rect;
            const glm::vec3 corners[4] = {{r.x, r.y, 0}, {r.x, r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.y, 0}};
            for (const glm::vec3& corner : corners) {
                const glm::vec2 screen = RectTransform::WorldToScreenPoint(camera, glm::vec3(node.world * glm::vec4(corner, 1.0f)));
                lo = glm::min(lo, screen);
                hi = glm::max(hi, screen);
            }
            const Rect screen = Rect::MinMax(lo, hi);
            state.clip = state.clipped ? state.clip.Intersect(screen) : screen;
            state.clipped = true;
        }
        for (Graphic* graphic : node.graphics) {
            Entry entry;
            entry.graphic = graphic;
            entry.version = graphic->version();
            entry.world = node.world;
            entry.rect = state.rect;
            entry.alpha = state.alpha;
            entry.clipped = state.clipped;
            entry.clip = state.clip;
            graphic->_depth = static_cast<int>(_drawn.size());
            _drawn.push_back(graphic);
            _collecting.push_back(entry);
        }
        ++i;
    }
    bool changed = _forceRebuild || _collecting.size() != _entries.size();
    for (std::size_t i = 0; !changed && i < _collecting.size(); ++i) {
        changed = !(_collecting[i] == _entries[i]);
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
    // Each range of one texture is an item; items that overlap nothing drawn earlier with another texture
    // may move together, so a screen of many sprites and labels takes one run per texture, not per element.
    struct Item {
        std::uint32_t firstIndex = 0;
        std::uint32_t lastIndex = 0;
        std::uint32_t base = 0;
        const VertexHelper* mesh = nullptr;
        int key = 0;
        int depth = 0;
        glm::vec2 lo{0.0f};
        glm::vec2 hi{0.0f};
    };
    struct Key {
        UiTexture texture;
        std::shared_ptr<const Material> material;
        bool clipped = false;
        Rect clip;
    };
    std::vector<Item> items;
    std::vector<Key> keys;
    auto keyOf = [&](const UiTexture& texture, const std::shared_ptr<const Material>& material, const Entry& entry) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const Key& key = keys[k];
            if (key.texture == texture && key.material == material && key.clipped == entry.clipped &&
                (!entry.clipped || key.clip == entry.clip)) {
                return static_cast<int>(k);
            }
        }
        keys.push_back(Key{texture, material, entry.clipped, entry.clip});
        return static_cast<int>(keys.size()) - 1;
    };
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
        glm::vec2 lo(1e30f);
        glm::vec2 hi(-1e30f);
        for (const UiVertex& vertex : mesh.vertices()) {
            UiVertex out = vertex;
            out.position = glm::vec3(entry.world * glm::vec4(vertex.position, 1.0f));
            out.color = vertex.color * tint;
            lo = glm::min(lo, glm::vec2(out.position));
            hi = glm::max(hi, glm::vec2(out.position));
            _batch.vertices.push_back(out);
        }
        std::shared_ptr<const Material> material = graphic->materialForRendering();
        const auto& segments = mesh.segments();
        const auto indexCount = static_cast<std::uint32_t>(mesh.indices().size());
        for (std::size_t s = 0; s < segments.size(); ++s) {
            Item item;
            item.firstIndex = segments[s].firstIndex;
            item.lastIndex = s + 1 < segments.size() ? segments[s + 1].firstIndex : indexCount;
            if (item.lastIndex <= item.firstIndex) {
                continue;
            }
            item.base = base;
            item.mesh = &mesh;
            item.key = keyOf(segments[s].texture, material, entry);
            item.lo = lo;
            item.hi = hi;
            items.push_back(item);
        }
    }
    // An item goes above every earlier item it overlaps: level with one of its own kind, one higher otherwise.
    // Earlier items are found through a coarse grid over the batch's extent, so the cost stays near linear.
    constexpr int kCells = 32;
    glm::vec2 extentLo(1e30f);
    glm::vec2 extentHi(-1e30f);
    for (const Item& item : items) {
        extentLo = glm::min(extentLo, item.lo);
        extentHi = glm::max(extentHi, item.hi);
    }
    const glm::vec2 cellSize = glm::max((extentHi - extentLo) / static_cast<float>(kCells), glm::vec2(1e-3f));
    std::vector<std::vector<std::uint32_t>> grid(kCells * kCells);
    std::vector<std::uint32_t> seen(items.size(), 0);
    auto cellRange = [&](const Item& item, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(static_cast<int>((item.lo.x - extentLo.x) / cellSize.x), 0, kCells - 1);
        y0 = std::clamp(static_cast<int>((item.lo.y - extentLo.y) / cellSize.y), 0, kCells - 1);
        x1 = std::clamp(static_cast<int>((item.hi.x - extentLo.x) / cellSize.x), 0, kCells - 1);
        y1 = std::clamp(static_cast<int>((item.hi.y - extentLo.y) / cellSize.y), 0, kCells - 1);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        cellRange(item, x0, y0, x1, y1);
        int depth = 0;
        const auto stamp = static_cast<std::uint32_t>(i + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (const std::uint32_t j : grid[static_cast<std::size_t>(y * kCells + x)]) {
                    if (seen[j] == stamp) {
                        continue;
                    }
                    seen[j] = stamp;
                    const Item& below = items[j];
                    if (below.lo.x < item.hi.x && below.hi.x > item.lo.x && below.lo.y < item.hi.y && below.hi.y > item.lo.y) {
                        depth = std::max(depth, below.key == item.key ? below.depth : below.depth + 1);
                    }
                }
            }
        }
        item.depth = depth;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                grid[static_cast<std::size_t>(y * kCells + x)].push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (items[a].depth != items[b].depth) {
            return items[a].depth < items[b].depth;
        }
        return items[a].key < items[b].key;
    });
    for (const std::size_t index : order) {
        const Item& item = items[index];
        const Key& key = keys[static_cast<std::size_t>(item.key)];
        UiDrawRun* run = _batch.runs.empty() ? nullptr : &_batch.runs.back();
        const bool joins = run != nullptr && run->texture == key.texture && run->material == key.material &&
                           run->clipped == key.clipped && (!key.clipped || run->clip == key.clip);
        if (!joins) {
            UiDrawRun fresh;
            fresh.texture = key.texture;
            fresh.material = key.material;
            fresh.firstIndex = static_cast<std::uint32_t>(_batch.indices.size());
            fresh.clipped = key.clipped;
            fresh.clip = key.clip;
            _batch.runs.push_back(std::move(fresh));
            run = &_batch.runs.back();
        }
        const auto& indices = item.mesh->indices();
        for (std::uint32_t k = item.firstIndex; k < item.lastIndex; ++k) {
            _batch.indices.push_back(item.base + indices[k]);
        }
        run->indexCount += item.lastIndex - item.firstIndex;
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
