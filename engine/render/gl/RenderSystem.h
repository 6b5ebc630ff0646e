#pragma once
// The renderer system: draws every enabled camera in the frame loop's render
// step, render-texture cameras first, then the screen's, each in depth order.
// With no open window it is the null renderer: Render() does nothing.
//
// What it draws, per camera (layers in its culling mask, active and enabled only):
// - MeshRenderer: its named built-in mesh once per material entry, lit by the
//   directional lights and the ambient colour unless the shader name says "Unlit".
// - LineRenderer and TrailRenderer: camera-facing ribbons (a trail's start is its
//   newest point), SpriteRenderer: a 1 by 1 quad of its sprite texture, Rectangle:
//   a filled, optionally rounded rectangle, Polyline: a ribbon through its last
//   built points, ParticleSystem (renderer module on): a camera-facing square per
//   particle; all unlit and two-sided.
// - DecalProjector: its material on the opaque surfaces inside its box, which runs
//   from the projector's origin forward (+z) by size.z, size.x by size.y across.
// A material is transparent when its shader name holds "Transparent" or "Fade",
// or its colour's alpha is below 1; an item of a line, trail, sprite or shape is
// transparent when its colours are. Opaque items draw front to back, then decals,
// then transparent items back to front.
//
// Interface canvases: camera and world canvases after their camera's transparent
// items (depth-tested against the scene), screen overlays over everything, each
// in ascending sorting order (see engine/ui/Canvas.h).
// After a camera has drawn, its enabled PostProcessLayer grades its picture,
// then its enabled image effects (IImageEffect) pass it through their
// materials.
//
// Faults show on screen instead of failing: a mesh renderer without a mesh (or
// with an unknown name), a renderer without a material, or one naming a material
// that has no file in data/materials, draws in magenta and is logged once.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/StreamGeometry.h"

namespace engine {

class Camera;
class GlDevice;
class GlFramebuffer;
class GlShader;
class Material;
class Object;

class RenderSystem final : public EngineSystem {
public:
    void BeginFrame() override;
    void Render() override;
    // Shows the frame in the window.
    void EndFrame() override;

    // Draws one camera now, outside the frame's render step (baking into a render texture).
    void RenderCamera(Camera& camera);

    // Draw calls of the last frame; for tests and the developer panel.
    int drawCalls() const { return _drawCalls; }

private:
    struct Scene;

    void DrawCamera(GlDevice& device, Camera& camera, GlFramebuffer& target, const Scene& scene);
    void Gather(const Camera& camera, const Scene& scene, std::vector<DrawItem>& items, StreamGeometry& stream);
    void DrawItems(GlDevice& device, const std::vector<DrawItem>& items);
    // Screen overlay canvases (and camera canvases without a camera), over every camera.
    void DrawOverlayCanvases(GlDevice& device, GlFramebuffer& target);
    void DrawDecals(GlDevice& device, const Camera& camera, GlFramebuffer& target, const Scene& scene);
    void GatherScene(Scene& scene) const;
    // The camera's post-processing layer, then its image effects, over what it drew.
    void PostProcess(GlDevice& device, const Camera& camera, GlFramebuffer& target);
    void FullscreenPass(GlDevice& device, const Camera& camera, GlFramebuffer& target, int mode,
                        const PostProcessLayer::Grading* grading, GLuint strip);
    void ApplyProperties(GlDevice& device, const GlShader& shader, const Material* material, bool fallback,
                         const std::string& mainTexture);

    // The material to draw with: null (with *fallback set) when missing; logged once per object.
    const Material* Resolve(const Object& owner, const Material* material, bool nullIsPlain, bool* fallback);
    bool MaterialFileExists(const std::string& assetName);
    void ReportOnce(const Object& owner, const std::string& fault, const std::string& message);

    std::set<std::string> _reported;
    std::map<std::string, bool> _materialFiles;
    glm::mat4 _viewProjection{1.0f};
    int _drawCalls = 0;
    int _frameDraws = 0;
};

} // namespace engine
