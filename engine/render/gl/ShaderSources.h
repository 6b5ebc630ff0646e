#pragma once
// The GLSL of the built-in programs.
//
// Surface program: uniforms whose names begin with '_' are shader properties,
// read from the material first and from the global shader values otherwise
// (colour-named ones as colours, other vec4 as vectors); names beginning with
// 'u' are set by the renderer. Properties: _Color, _MainTex (with _MainTex_ST
// from the texture's scale and offset), _EmissionColor, _Cutoff (alpha test),
// and wind sway: _Sway on the material bends vertices above the object's
// origin along the global _WindDirection by _WindStrength, in time with the
// global _VirelTime. With the global _Inline_LUT_Enabled at 1 the result is
// graded by the look-up strip in _LUT (see PostProcessLayer.h).
namespace engine::shader_sources {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;

// Decal program: draws the projector's box and textures the scene surfaces
// inside it, found from a copy of the depth buffer.
extern const char* const kDecalVertex;
extern const char* const kDecalFragment;

// Interface program: canvas batches in world space (screen pixels for
// overlays), vertex colours times the texture; coverage textures (glyph
// pages) give alpha only. A material's _Color tints the run; the material
// shader "Virel/UI Colour Gradient" instead blends its "_GradientStart" (bottom)
// to "_GradientEnd" (top) across each graphic's rectangle, and "Virel/UI Eyelids"
// keeps the run's look only where two lids closing from the top and bottom edges
// cover it ("_openness" 1 open, 0 shut; "_scale" widens the opening).
extern const char* const kUiVertex;
extern const char* const kUiFragment;
// Full-screen pass over a copy of a camera's picture: uMode 0 grades by the
// layer's parameters, 1 by the look-up strip uStrip.
extern const char* const kPostVertex;
extern const char* const kPostFragment;

} // namespace engine::shader_sources
