#include "engine/render/gl/RenderSystem.h"

#include "engine/core/FrameTimingManager.h"

#include <algorithm>
#include <cctype>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Gizmos.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Polyline.h"
#include "engine/render/Rectangle.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"

namespace engine {
namespace {

// The graphics processor's time per frame, read when the next frame begins (the last one has
// been shown by then, so the wait is short); only while the developer tools record timings.
struct GpuTimer {
    GLuint query = 0;
    bool running = false;
    bool pending = false;

    void Begin() {
        if (query == 0) {
            glGenQueries(1, &query);
        }
        if (pending) {
            GLuint64 nanoseconds = 0;
            glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
            FrameTimingManager::GpuFrameMeasured(static_cast<double>(nanoseconds) / 1e6);
            pending = false;
        }
        glBeginQuery(GL_TIME_ELAPSED, query);
        running = true;
    }
    void End() {
        if (!running) {
            return;
        }
        glEndQuery(GL_TIME_ELAPSED);
        running = false;
        pending = true;
    }
};

GpuTimer& Timer() {
    static GpuTimer timer;
    return timer;
}

} // namespace


namespace {

const Color kFallbackColor{1.0f, 0.0f, 1.0f, 1.0f};
constexpr float kGizmoWidth = 0.03f;

bool Contains(const std::string& text, const char* word) {
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string needle(word);
    std::transform(needle.begin(), needle.end(), needle.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(needle) != std::string::npos;
}

bool IsTransparent(const Material* material) {
    if (material == nullptr) {
        return false;
    }
    return Contains(material->shader(), "transparent") || Contains(material->shader(), "fade") ||
           material->color().a < 1.0f;
}

// The canvases a pass draws, in drawing order: ascending sorting order, then the order they were enabled in.
std::vector<const ui::Canvas*> CanvasesFor(const Camera* camera) {
    std::vector<const ui::Canvas*> out;
    for (const ui::Canvas* canvas : ui::Canvas::allCanvases()) {
        if (canvas->isActiveAndEnabled() && canvas->eventCamera() == camera &&
            (camera == nullptr || camera->Draws(canvas->gameObject()->layer()))) {
            out.push_back(canvas);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const ui::Canvas* a, const ui::Canvas* b) {
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    return out;
}

bool IsUnlit(const Material* material) { return material != nullptr && Contains(material->shader(), "unlit"); }

bool IsColorName(const std::string& name) { return Contains(name, "color") || Contains(name, "colour"); }

float ViewDepth(const glm::mat4& view, const glm::vec3& world) { return (view * glm::vec4(world, 1.0f)).z; }

template <typename T>
std::vector<T*> Visible(const Camera& camera, const std::vector<T*>& all) {
    std::vector<T*> out;
    for (T* item : all) {
        if (item->enabled() && camera.Draws(item->gameObject()->layer())) {
            out.push_back(item);
        }
    }
    return out;
}

} // namespace

// Everything that could draw this frame, gathered once for all cameras.
struct RenderSystem::Scene {
    std::vector<MeshRenderer*> meshes;
    std::vector<LineRenderer*> lines;
    std::vector<TrailRenderer*> trails;
    std::vector<SpriteRenderer*> sprites;
    std::vector<Rectangle*> rectangles;
    std::vector<Polyline*> polylines;
    std::vector<ParticleSystem*> particles;
    std::vector<DecalProjector*> decals;
    std::vector<Light*> lights;
    Color ambient;
};

void RenderSystem::BeginFrame() { Window::ProcessEvents(); }

void RenderSystem::Render() {
    GlDevice* device = Window::device();
    if (device == nullptr || !Engine::HasCurrent()) {
        return;
    }
    Engine& engine = Engine::Current();
    if (FrameTimingManager::enabled()) {
        Timer().Begin();
    }
    // Layouts and batches first, so this frame draws what this frame laid out.
    if (ui::CanvasSystem* canvases = engine.FindSystem<ui::CanvasSystem>()) {
        canvases->UpdateCanvases();
    }
    Scene scene;
    GatherScene(scene);

    _frameDraws = 0;
    GlFramebuffer& screen = device->screen();
    if (!screen.Ensure(Window::width(), Window::height(), true, QualitySettings::antiAliasing())) {
        return;
    }
    // The screen starts black, so parts no camera covers (or a scene without cameras) are defined.
    screen.Bind();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screen.width(), screen.height());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const std::vector<Camera*> cameras = Camera::allCameras();
    // Textures first: a screen camera may show a material that samples one this frame.
    for (Camera* camera : cameras) {
        if (camera->targetTexture()) {
            if (GlFramebuffer* target = device->Target(*camera->targetTexture())) {
                DrawCamera(*device, *camera, *target, scene);
            }
        }
    }
    for (Camera* camera : cameras) {
        if (!camera->targetTexture()) {
            DrawCamera(*device, *camera, screen, scene);
        }
    }
    DrawOverlayCanvases(*device, screen);
    device->canvases().EndFrame();
    // Resolved now, so a capture taken before the frame is shown sees the smoothed picture.
    screen.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    device->SetHasFrame(true);
    _drawCalls = _frameDraws;
}

void RenderSystem::GatherScene(Scene& scene) const {
    Engine& engine = Engine::Current();
    scene.meshes = engine.FindObjectsOfType<MeshRenderer>();
    scene.lines = engine.FindObjectsOfType<LineRenderer>();
    scene.trails = engine.FindObjectsOfType<TrailRenderer>();
    scene.sprites = engine.FindObjectsOfType<SpriteRenderer>();
    scene.rectangles = engine.FindObjectsOfType<Rectangle>();
    scene.polylines = engine.FindObjectsOfType<Polyline>();
    scene.particles = engine.FindObjectsOfType<ParticleSystem>();
    scene.decals = engine.FindObjectsOfType<DecalProjector>();
    scene.lights = Light::ActiveDirectional();
    scene.ambient = Light::ambientColor();
}

void RenderSystem::RenderCamera(Camera& camera) {
    GlDevice* device = Window::device();
    if (device == nullptr || !Engine::HasCurrent()) {
        return;
    }
    Scene scene;
    GatherScene(scene);
    GlFramebuffer* target = nullptr;
    if (camera.targetTexture()) {
        target = device->Target(*camera.targetTexture());
    } else if (device->screen().Ensure(Window::width(), Window::height(), true, QualitySettings::antiAliasing())) {
        target = &device->screen();
    }
    if (target != nullptr) {
        DrawCamera(*device, camera, *target, scene);
        target->Resolve();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::PostProcess(GlDevice& device, const Camera& camera, GlFramebuffer& target) {
    const GameObject* object = camera.gameObject();
    if (const PostProcessLayer* layer = object->GetComponent<PostProcessLayer>(); layer != nullptr && layer->enabled()) {
        FullscreenPass(device, camera, target, 0, &layer->grading(), 0);
    }
    for (IImageEffect* effect : object->GetComponents<IImageEffect>()) {
        const auto* component = dynamic_cast<const Component*>(effect);
        const Material* material = effect->ImageEffectMaterial();
        if (component == nullptr || !component->enabled() || material == nullptr) {
            continue;
        }
        if (!Contains(material->shader(), "FullscreenLUT")) {
            ReportOnce(*component, "effect:" + material->shader(),
                       "passes the picture through shader '" + material->shader() + "', which this renderer does not have");
            continue;
        }
        std::string strip = material->GetTexture("_LUT");
        if (strip.empty()) {
            strip = Shader::GetGlobalTexture("_LUT");
        }
        if (strip.empty()) {
            ReportOnce(*component, "no-lut", "has no look-up texture to grade by (no global \"_LUT\")");
            continue;
        }
        FullscreenPass(device, camera, target, 1, nullptr, device.TextureFor(strip));
    }
}

void RenderSystem::FullscreenPass(GlDevice& device, const Camera& camera, GlFramebuffer& target, int mode,
                                  const PostProcessLayer::Grading* grading, GLuint strip) {
    const GLuint source = device.CopyColor(target);
    if (source == 0) {
        return;
    }
    const PixelRect rect = camera.pixelRect();
    const float x = std::round(rect.x);
    const float y = std::round(rect.y);
    const float w = std::round(rect.width);
    const float h = std::round(rect.height);
    target.Bind();
    glViewport(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    GlShader& shader = device.postShader();
    glUseProgram(shader.program());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(shader.Location("uSource"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, strip);
    glUniform1i(shader.Location("uStrip"), 1);
    glActiveTexture(GL_TEXTURE0);
    const float tw = static_cast<float>(target.width());
    const float th = static_cast<float>(target.height());
    glUniform4f(shader.Location("uSourceRect"), x / tw, y / th, w / tw, h / th);
    glUniform1i(shader.Location("uMode"), mode);
    if (grading != nullptr) {
        const PostProcessLayer::Grading& g = *grading;
        glUniform3fv(shader.Location("uColorFilter"), 1, glm::value_ptr(g.colorFilter));
        glUniform3fv(shader.Location("uLift"), 1, glm::value_ptr(g.lift));
        glUniform3fv(shader.Location("uGamma"), 1, glm::value_ptr(g.gamma));
        glUniform3fv(shader.Location("uGain"), 1, glm::value_ptr(g.gain));
        glUniform1f(shader.Location("uContrast"), g.contrast);
        glUniform1f(shader.Location("uSaturation"), g.saturation);
    }
    device.DrawFullscreenTriangle();
    ++_frameDraws;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void RenderSystem::EndFrame() {
    GlDevice* device = Window::device();
    if (device == nullptr || !device->hasFrame()) {
        return;
    }
    const GlFramebuffer& screen = device->screen();
    if (DevOverlay::shownInCaptures()) {
        glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo());
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, screen.width(), screen.height());
        DevOverlay::Render();
        screen.Resolve();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.resolvedFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, screen.width(), screen.height(), 0, 0, Window::width(), Window::height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Window::width(), Window::height());
    if (!DevOverlay::shownInCaptures()) {
        DevOverlay::Render();
    }
    Timer().End();
    Window::SwapBuffers();
    device->meshes().EndFrame();
    Gizmos::Clear();
}

void RenderSystem::DrawCamera(GlDevice& device, Camera& camera, GlFramebuffer& target, const Scene& scene) {
    const PixelRect rect = camera.pixelRect();
    const int x = static_cast<int>(std::lround(rect.x));
    const int y = static_cast<int>(std::lround(rect.y));
    const int w = static_cast<int>(std::lround(rect.width));
    const int h = static_cast<int>(std::lround(rect.height));
    if (w <= 0 || h <= 0) {
        return;
    }
    target.Bind();
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (camera.clearFlags()) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: {
        const Color& c = camera.backgroundColor();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    }
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    _viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    std::vector<DrawItem> items;
    StreamGeometry stream;
    Gather(camera, scene, items, stream);
    SortDrawItems(items);

    GlShader& shader = device.surfaceShader();
    glUseProgram(shader.program());
    glUniformMatrix4fv(shader.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(_viewProjection));
    glm::vec3 directions[Light::kMaxDirectional];
    glm::vec3 colors[Light::kMaxDirectional];
    const int lightCount = static_cast<int>(scene.lights.size());
    for (int i = 0; i < lightCount; ++i) {
        directions[i] = scene.lights[i]->transform()->forward();
        const Color radiance = scene.lights[i]->radiance();
        colors[i] = glm::vec3(radiance.r, radiance.g, radiance.b);
    }
    glUniform1i(shader.Location("uLightCount"), lightCount);
    if (lightCount > 0) {
        glUniform3fv(shader.Location("uLightDirection"), lightCount, glm::value_ptr(directions[0]));
        glUniform3fv(shader.Location("uLightColor"), lightCount, glm::value_ptr(colors[0]));
    }
    glUniform3f(shader.Location("uAmbient"), scene.ambient.r, scene.ambient.g, scene.ambient.b);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise on screen (see Mesh.h).
    glFrontFace(GL_CW);

    const auto firstTransparent =
        std::find_if(items.begin(), items.end(), [](const DrawItem& item) { return item.transparent; });
    const std::vector<DrawItem> opaque(items.begin(), firstTransparent);
    const std::vector<DrawItem> transparent(firstTransparent, items.end());

    if (!stream.empty()) {
        device.meshes().UploadStream(stream.vertices, stream.indices);
    }
    glDisable(GL_BLEND);
    DrawItems(device, opaque);
    if (!scene.decals.empty()) {
        DrawDecals(device, camera, target, scene);
        glUseProgram(shader.program());
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(device, transparent);
    glDepthMask(GL_TRUE);
    // Camera and world canvases stand in the scene: the scene in front of them hides them.
    for (const ui::Canvas* canvas : CanvasesFor(&camera)) {
        _frameDraws += device.canvases().Draw(device, *canvas, _viewProjection, glm::ivec4(x, y, w, h));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    PostProcess(device, camera, target);
}

void RenderSystem::DrawOverlayCanvases(GlDevice& device, GlFramebuffer& target) {
    const std::vector<const ui::Canvas*> canvases = CanvasesFor(nullptr);
    if (canvases.empty()) {
        return;
    }
    target.Bind();
    const int w = target.width();
    const int h = target.height();
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -100000.0f, 100000.0f);
    for (const ui::Canvas* canvas : canvases) {
        _frameDraws += device.canvases().Draw(device, *canvas, projection, glm::ivec4(0, 0, w, h));
    }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

const Material* RenderSystem::Resolve(const Object& owner, const Material* material, bool nullIsPlain, bool* fallback) {
    *fallback = false;
    if (material == nullptr) {
        if (nullIsPlain) {
            return nullptr;
        }
        ReportOnce(owner, "no-material", "has no material (drawn in magenta)");
        *fallback = true;
        return nullptr;
    }
    if (!material->assetName().empty() && !MaterialFileExists(material->assetName())) {
        ReportOnce(owner, "material:" + material->assetName(),
                   "names material '" + material->assetName() + "', which has no file in data/materials (drawn in magenta)");
        *fallback = true;
        return nullptr;
    }
    return material;
}

bool RenderSystem::MaterialFileExists(const std::string& assetName) {
    auto it = _materialFiles.find(assetName);
    if (it == _materialFiles.end()) {
        it = _materialFiles.emplace(assetName, Resources::FindFile("materials/" + assetName).has_value()).first;
    }
    return it->second;
}

void RenderSystem::ReportOnce(const Object& owner, const std::string& fault, const std::string& message) {
    const std::string key = std::to_string(owner.GetInstanceID()) + "|" + fault;
    if (_reported.insert(key).second) {
        const auto* component = dynamic_cast<const Component*>(&owner);
        const std::string who = component != nullptr ? component->TypeName() + " on '" + component->gameObject()->name() + "'"
                                                     : owner.name();
        Debug::LogError(who + " " + message, &owner);
    }
}

void RenderSystem::Gather(const Camera& camera, const Scene& scene, std::vector<DrawItem>& items, StreamGeometry& stream) {
    const glm::mat4 view = camera.worldToCameraMatrix();
    int order = 0;

    for (MeshRenderer* renderer : Visible(camera, scene.meshes)) {
        const Transform* t = renderer->transform();
        std::shared_ptr<const Mesh> mesh;
        bool meshMissing = false;
        if (renderer->mesh().empty()) {
            ReportOnce(*renderer, "no-mesh", "has no mesh (drawn as a magenta cube)");
            meshMissing = true;
        } else if (!(mesh = Mesh::Builtin(renderer->mesh()))) {
            ReportOnce(*renderer, "mesh:" + renderer->mesh(),
                       "names mesh '" + renderer->mesh() + "', which does not exist (drawn as a magenta cube)");
            meshMissing = true;
        }
        if (meshMissing) {
            mesh = Mesh::Builtin("Cube");
        }
        DrawItem item;
        item.mesh = mesh.get();
        item.model = t->localToWorldMatrix();
        item.depth = ViewDepth(view, glm::vec3(item.model * glm::vec4(mesh->bounds().center, 1.0f)));
        const auto& materials = renderer->sharedMaterials();
        const std::size_t passes = std::max<std::size_t>(1, materials.size());
        for (std::size_t i = 0; i < passes; ++i) {
            DrawItem pass = item;
            const Material* material = i < materials.size() ? materials[i].get() : nullptr;
            pass.material = Resolve(*renderer, material, false, &pass.fallback);
            pass.fallback = pass.fallback || meshMissing;
            if (pass.fallback) {
                pass.material = nullptr;
            }
            pass.transparent = IsTransparent(pass.material);
            pass.unlit = pass.fallback || IsUnlit(pass.material);
            pass.order = order++;
            items.push_back(std::move(pass));
        }
    }

    RibbonView ribbonView;
    ribbonView.eye = camera.transform()->position();
    ribbonView.forward = camera.transform()->forward();
    ribbonView.orthographic = camera.orthographic();
    auto addStream = [&](const Object& owner, const Material* material, bool nullIsPlain, std::uint32_t first,
                         bool translucentColors, const glm::vec3& center, std::string mainTexture) {
        const std::uint32_t count = static_cast<std::uint32_t>(stream.indices.size()) - first;
        if (count == 0) {
            return;
        }
        DrawItem item;
        item.streamFirst = first;
        item.streamCount = count;
        item.material = Resolve(owner, material, nullIsPlain, &item.fallback);
        item.transparent = translucentColors || IsTransparent(item.material);
        item.unlit = true;
        item.twoSided = true;
        item.mainTexture = std::move(mainTexture);
        item.depth = ViewDepth(view, center);
        item.order = order++;
        items.push_back(std::move(item));
    };
    auto centroid = [](const std::vector<glm::vec3>& points) {
        glm::vec3 sum(0.0f);
        for (const glm::vec3& p : points) {
            sum += p;
        }
        return points.empty() ? sum : sum / static_cast<float>(points.size());
    };

    for (LineRenderer* line : Visible(camera, scene.lines)) {
        std::vector<glm::vec3> points = line->GetPositions();
        if (!line->useWorldSpace()) {
            const glm::mat4 model = line->transform()->localToWorldMatrix();
            for (glm::vec3& p : points) {
                p = glm::vec3(model * glm::vec4(p, 1.0f));
            }
        }
        const std::uint32_t first = static_cast<std::uint32_t>(stream.indices.size());
        AppendRibbon(stream, points, line->loop(), line->startWidth() * line->widthMultiplier(),
                     line->endWidth() * line->widthMultiplier(), line->startColor(), line->endColor(), ribbonView);
        addStream(*line, line->sharedMaterial().get(), true, first,
                  line->startColor().a < 1.0f || line->endColor().a < 1.0f, centroid(points), std::string());
    }

    for (TrailRenderer* trail : Visible(camera, scene.trails)) {
        std::vector<glm::vec3> points;
        for (int i = trail->positionCount() - 1; i >= 0; --i) {
            points.push_back(trail->GetPosition(i));
        }
        const std::uint32_t first = static_cast<std::uint32_t>(stream.indices.size());
        AppendRibbon(stream, points, false, trail->startWidth(), trail->endWidth(), trail->startColor(), trail->endColor(),
                     ribbonView);
        addStream(*trail, trail->sharedMaterial().get(), true, first,
                  trail->startColor().a < 1.0f || trail->endColor().a < 1.0f, centroid(points), std::string());
    }

    for (SpriteRenderer* sprite : Visible(camera, scene.sprites)) {
        const glm::vec2 uvMin(sprite->flipX() ? 1.0f : 0.0f, sprite->flipY() ? 1.0f : 0.0f);
        const glm::vec2 uvMax(sprite->flipX() ? 0.0f : 1.0f, sprite->flipY() ? 0.0f : 1.0f);
        const std::uint32_t first = static_cast<std::uint32_t>(stream.indices.size());
        AppendQuad(stream, sprite->transform()->localToWorldMatrix(), 1.0f, 1.0f, uvMin, uvMax, sprite->color());
        addStream(*sprite, sprite->sharedMaterial().get(), true, first, sprite->color().a < 1.0f,
                  sprite->transform()->position(), sprite->sprite());
    }

    for (Polyline* polyline : Visible(camera, scene.polylines)) {
        const std::vector<PolylinePoint>& built = polyline->meshPoints();
        if (built.size() < 2) {
            continue;
        }
        const glm::mat4 model = polyline->transform()->localToWorldMatrix();
        std::vector<glm::vec3> points;
        float thickness = 0.0f;
        for (const PolylinePoint& p : built) {
            points.push_back(glm::vec3(model * glm::vec4(p.point, 1.0f)));
            thickness += p.thickness;
        }
        thickness /= static_cast<float>(built.size());
        const Color tint = polyline->color();
        const Color start(built.front().color.ToVector() * tint.ToVector());
        const Color end(built.back().color.ToVector() * tint.ToVector());
        const std::uint32_t first = static_cast<std::uint32_t>(stream.indices.size());
        AppendRibbon(stream, points, false, thickness, thickness, start, end, ribbonView);
        addStream(*polyline, nullptr, true, first, start.a < 1.0f || end.a < 1.0f, centroid(points), std::string());
    }

    const glm::vec3 cameraRight = camera.transform()->right();
    const glm::vec3 cameraUp = camera.transform()->up();
    for (ParticleSystem* system : Visible(camera, scene.particles)) {
        const ParticleSystem::RenderModule& look = system->renderer();
        if (!look.enabled || system->particles().empty()) {
            continue;
        }
        const float lifetime = std::max(system->main().startLifetime, 1e-4f);
        const std::uint32_t first = static_cast<std::uint32_t>(stream.indices.size());
        std::vector<glm::vec3> positions;
        bool translucent = false;
        for (const ParticleSystem::Particle& p : system->particles()) {
            const float t = std::clamp(p.age / lifetime, 0.0f, 1.0f);
            const float size = look.startSize * (1.0f + (look.endSize - 1.0f) * t);
            Color color = look.startColor;
            color.a *= 1.0f + (look.endAlpha - 1.0f) * t;
            translucent = translucent || color.a < 1.0f;
            glm::mat4 model(1.0f);
            model[0] = glm::vec4(cameraRight * size, 0.0f);
            model[1] = glm::vec4(cameraUp * size, 0.0f);
            model[2] = glm::vec4(glm::cross(cameraRight, cameraUp), 0.0f);
            model[3] = glm::vec4(p.position, 1.0f);
            AppendQuad(stream, model, 1.0f, 1.0f, glm::vec2(0.0f), glm::vec2(1.0f), color);
            positions.push_back(p.position);
        }
        addStream(*system, nullptr, true, first, translucent, centroid(positions), std::string());
    }

    // Developer shapes, thin and unlit, on the screen's cameras only.
    if (!camera.targetTexture() && Gizmos::enabled()) {
        for (const Gizmos::Line& line : Gizmos::lines()) {
            const std::uint32_t first = static_cast<std::uint32_t>(stream.indices.size());
            AppendRibbon(stream, {line.from, line.to}, false, kGizmoWidth, kGizmoWidth, line.color, line.color, ribbonView);
            addStream(camera, nullptr, true, first, line.color.a < 1.0f, (line.from + line.to) * 0.5f, std::string());
        }
    }

    for (Rectangle* rectangle : Visible(camera, scene.rectangles)) {
        const std::uint32_t first = static_cast<std::uint32_t>(stream.indices.size());
        AppendRectangle(stream, rectangle->transform()->localToWorldMatrix(), rectangle->width(), rectangle->height(),
                        rectangle->cornerRadius(), rectangle->color());
        addStream(*rectangle, nullptr, true, first, rectangle->color().a < 1.0f, rectangle->transform()->position(),
                  std::string());
    }
}

void RenderSystem::DrawItems(GlDevice& device, const std::vector<DrawItem>& items) {
    GlShader& shader = device.surfaceShader();
    const GLint modelLocation = shader.Location("uModel");
    const GLint normalLocation = shader.Location("uNormalMatrix");
    const GLint unlitLocation = shader.Location("uUnlit");
    const GLint tintLocation = shader.Location("uTint");
    for (const DrawItem& item : items) {
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(modelLocation, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(normalLocation, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform1i(unlitLocation, item.unlit ? 1 : 0);
        const glm::vec4 tint = item.fallback ? kFallbackColor.ToVector() : item.tint;
        glUniform4fv(tintLocation, 1, glm::value_ptr(tint));
        ApplyProperties(device, shader, item.material, item.fallback, item.mainTexture);
        if (item.twoSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        if (item.mesh != nullptr) {
            device.meshes().Draw(*item.mesh);
        } else {
            device.meshes().DrawStream(item.streamFirst, item.streamCount);
        }
        ++_frameDraws;
    }
    glDisable(GL_CULL_FACE);
}

void RenderSystem::ApplyProperties(GlDevice& device, const GlShader& shader, const Material* material, bool fallback,
                                   const std::string& mainTexture) {
    int textureUnit = 0;
    for (const GlUniform& uniform : shader.uniforms()) {
        if (uniform.name.empty() || uniform.name[0] != '_') {
            continue;
        }
        const int id = Shader::PropertyToID(uniform.name);
        const bool own = material != nullptr && material->HasProperty(id);
        switch (uniform.type) {
        case GL_FLOAT:
            glUniform1f(uniform.location, own ? material->GetFloat(id) : Shader::GetGlobalFloat(id));
            break;
        case GL_INT:
            glUniform1i(uniform.location,
                        static_cast<int>(std::lround(own ? material->GetFloat(id) : Shader::GetGlobalFloat(id))));
            break;
        case GL_FLOAT_VEC4: {
            glm::vec4 value(0.0f);
            if (uniform.name.size() > 3 && uniform.name.compare(uniform.name.size() - 3, 3, "_ST") == 0) {
                // Scale and offset of a texture property, from the material alone.
                const std::string texture = uniform.name.substr(0, uniform.name.size() - 3);
                const glm::vec2 scale = material != nullptr ? material->GetTextureScale(texture) : glm::vec2(1.0f);
                const glm::vec2 offset = material != nullptr ? material->GetTextureOffset(texture) : glm::vec2(0.0f);
                value = glm::vec4(scale, offset);
            } else if (uniform.name == Material::kColor && (material == nullptr || fallback)) {
                value = glm::vec4(1.0f);
            } else if (IsColorName(uniform.name)) {
                value = own ? material->GetColor(id).ToVector() : Shader::GetGlobalColor(id).ToVector();
            } else {
                value = own ? material->GetVector(id) : Shader::GetGlobalVector(id);
            }
            glUniform4fv(uniform.location, 1, glm::value_ptr(value));
            break;
        }
        case GL_SAMPLER_2D: {
            std::string name = uniform.name == Material::kMainTexture && !mainTexture.empty()
                                   ? mainTexture
                                   : (material != nullptr && !fallback ? material->GetTexture(id) : std::string());
            if (name.empty() && uniform.name != Material::kMainTexture) {
                name = Shader::GetGlobalTexture(id);
            }
            glActiveTexture(GL_TEXTURE0 + textureUnit);
            glBindTexture(GL_TEXTURE_2D, device.TextureFor(name));
            glUniform1i(uniform.location, textureUnit);
            ++textureUnit;
            break;
        }
        default:
            break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void RenderSystem::DrawDecals(GlDevice& device, const Camera& camera, GlFramebuffer& target, const Scene& scene) {
    std::vector<DecalProjector*> decals = Visible(camera, scene.decals);
    if (decals.empty()) {
        return;
    }
    const GLuint depth = device.CopyDepth(target);
    if (depth == 0) {
        return;
    }
    GlShader& shader = device.decalShader();
    glUseProgram(shader.program());
    const PixelRect rect = camera.pixelRect();
    glUniformMatrix4fv(shader.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(_viewProjection));
    const glm::mat4 inverseViewProjection = glm::inverse(_viewProjection);
    glUniformMatrix4fv(shader.Location("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
    glUniform4f(shader.Location("uViewport"), std::round(rect.x), std::round(rect.y), std::round(rect.width),
                std::round(rect.height));
    // The box's far side is drawn with no depth test, so the decal shows with the eye inside the box too.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const std::shared_ptr<const Mesh> cube = Mesh::Builtin("Cube");
    for (DecalProjector* decal : decals) {
        bool fallback = false;
        const Material* material = Resolve(*decal, decal->material().get(), false, &fallback);
        const glm::vec3 size = decal->size();
        const glm::mat4 model = decal->transform()->localToWorldMatrix() *
                                glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, size.z * 0.5f)) *
                                glm::scale(glm::mat4(1.0f), glm::max(glm::abs(size), glm::vec3(1e-4f)));
        glUniformMatrix4fv(shader.Location("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        const glm::mat4 worldToDecal = glm::inverse(model);
        glUniformMatrix4fv(shader.Location("uWorldToDecal"), 1, GL_FALSE, glm::value_ptr(worldToDecal));
        glUniform1f(shader.Location("uFade"), decal->fadeFactor());
        ApplyProperties(device, shader, material, fallback, std::string());
        if (fallback) {
            glUniform4fv(shader.Location("_Color"), 1, glm::value_ptr(kFallbackColor.ToVector()));
        }
        // A unit the decal's own texture never takes.
        const GLint unit = 7;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, depth);
        glUniform1i(shader.Location("uSceneDepth"), unit);
        glActiveTexture(GL_TEXTURE0);
        device.meshes().Draw(*cube);
        ++_frameDraws;
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

} // namespace engine
