#include "engine/render/gl/ShaderSources.h"

namespace engine::shader_sources {

const char* const kSurfaceVertex = R"GLSL(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;
uniform float _Sway;
uniform float _VirelTime;
uniform float _WindStrength;
uniform vec4 _WindDirection;

out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    // Only what stands above the object's origin sways; its base stays put.
    float height = max(aPosition.y, 0.0);
    float phase = _VirelTime * 2.0 + world.x * 0.7 + world.z * 0.9;
    world.xyz += _WindDirection.xyz * (_WindStrength * _Sway * height * sin(phase));
    gl_Position = uViewProjection * world;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
}
)GLSL";

const char* const kSurfaceFragment = R"GLSL(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Cutoff;

uniform sampler2D _LUT;
uniform int _Inline_LUT_Enabled;

uniform int uUnlit;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbient;
uniform vec4 uTint;

out vec4 fragColor;

// The 32-slice look-up strip: blue picks (and blends) the slice, red runs across it, green up it.
vec3 LookUpStrip(sampler2D strip, vec3 c) {
    c = clamp(c, 0.0, 1.0) * 31.0;
    float b0 = floor(c.b);
    float b1 = min(b0 + 1.0, 31.0);
    vec2 inSlice = vec2(c.r + 0.5, c.g + 0.5);
    vec3 low = texture(strip, vec2((b0 * 32.0 + inSlice.x) / 1024.0, inSlice.y / 32.0)).rgb;
    vec3 high = texture(strip, vec2((b1 * 32.0 + inSlice.x) / 1024.0, inSlice.y / 32.0)).rgb;
    return mix(low, high, c.b - b0);
}

void main() {
    vec4 albedo = texture(_MainTex, vUV) * _Color * vColor * uTint;
    if (albedo.a < _Cutoff) {
        discard;
    }
    vec3 rgb = albedo.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
        }
        rgb *= light;
    }
    rgb += _EmissionColor.rgb;
    if (_Inline_LUT_Enabled == 1) {
        rgb = LookUpStrip(_LUT, rgb);
    }
    fragColor = vec4(rgb, albedo.a);
}
)GLSL";

const char* const kDecalVertex = R"GLSL(#version 330 core
in vec3 aPosition;

uniform mat4 uModel;
uniform mat4 uViewProjection;

void main() {
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)GLSL";

const char* const kDecalFragment = R"GLSL(#version 330 core
uniform sampler2D uSceneDepth;
uniform mat4 uInverseViewProjection;
uniform mat4 uWorldToDecal;
uniform vec4 uViewport;

uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float uFade;

out vec4 fragColor;

void main() {
    vec2 screen = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
    float depth = texture(uSceneDepth, gl_FragCoord.xy / vec2(textureSize(uSceneDepth, 0))).r;
    vec4 ndc = vec4(screen * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec4 world = uInverseViewProjection * ndc;
    world /= world.w;
    // The projector's box is the unit cube around its origin in decal space.
    vec3 local = (uWorldToDecal * world).xyz;
    if (any(greaterThan(abs(local), vec3(0.5)))) {
        discard;
    }
    vec2 uv = (local.xy + 0.5) * _MainTex_ST.xy + _MainTex_ST.zw;
    vec4 color = texture(_MainTex, uv) * _Color;
    fragColor = vec4(color.rgb + _EmissionColor.rgb, color.a * uFade);
}
)GLSL";

const char* const kUiVertex = R"GLSL(#version 330 core
in vec3 aPosition;
in vec2 aUV;
in vec4 aColor;
in vec2 aUV1;

uniform mat4 uViewProjection;

out vec2 vUV;
out vec4 vColor;
out vec2 vUV1;

void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUV = aUV;
    vColor = aColor;
    vUV1 = aUV1;
}
)GLSL";

const char* const kUiFragment = R"GLSL(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec2 vUV1;

uniform sampler2D uTexture;
uniform int uCoverage;
uniform vec4 uTint;
uniform int uGradient;
uniform vec4 uGradientStart;
uniform vec4 uGradientEnd;
uniform int uEyelids;
uniform float uOpenness;
uniform float uScale;

out vec4 fragColor;

// How much of a point of the rectangle the two lids cover: they meet along the
// middle, leaving an almond-shaped opening whose height follows the openness and
// whose width the scale. Fully open, the opening is taller than the rectangle
// everywhere, so nothing is covered; at 0 the lids have met.
float EyelidCover(vec2 uv) {
    vec2 p = uv * 2.0 - 1.0;
    float width = 1.6 * (uScale > 0.0 ? uScale : 1.0);
    float across = p.x / width;
    float halfHeight = clamp(uOpenness, 0.0, 1.0) * 1.7 * max(1.0 - across * across, 0.0);
    // A soft lid edge of about two pixels.
    float edge = max(fwidth(p.y) * 2.0, 1e-4);
    float open = 1.0 - smoothstep(halfHeight - edge, halfHeight, abs(p.y));
    return 1.0 - open;
}

void main() {
    vec4 texel = texture(uTexture, vUV);
    if (uCoverage != 0) {
        texel = vec4(1.0, 1.0, 1.0, texel.r);
    }
    vec4 tint = uTint;
    if (uGradient != 0) {
        tint = mix(uGradientStart, uGradientEnd, clamp(vUV1.y, 0.0, 1.0));
    }
    fragColor = texel * vColor * tint;
    if (uEyelids != 0) {
        fragColor.a *= EyelidCover(vUV1);
    }
}
)GLSL";

const char* const kPostVertex = R"GLSL(#version 330 core
out vec2 vUV;

void main() {
    // One triangle over the whole viewport.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

const char* const kPostFragment = R"GLSL(#version 330 core
in vec2 vUV;

uniform sampler2D uSource;
uniform vec4 uSourceRect;
uniform int uMode;
uniform sampler2D uStrip;
uniform vec3 uColorFilter;
uniform vec3 uLift;
uniform vec3 uGamma;
uniform vec3 uGain;
uniform float uContrast;
uniform float uSaturation;

out vec4 fragColor;
)GLSL" R"GLSL(
vec3 LookUpStrip(sampler2D strip, vec3 c) {
    c = clamp(c, 0.0, 1.0) * 31.0;
    float b0 = floor(c.b);
    float b1 = min(b0 + 1.0, 31.0);
    vec2 inSlice = vec2(c.r + 0.5, c.g + 0.5);
    vec3 low = texture(strip, vec2((b0 * 32.0 + inSlice.x) / 1024.0, inSlice.y / 32.0)).rgb;
    vec3 high = texture(strip, vec2((b1 * 32.0 + inSlice.x) / 1024.0, inSlice.y / 32.0)).rgb;
    return mix(low, high, c.b - b0);
}

// Follows PostProcessLayer::Grade.
vec3 Grade(vec3 c) {
    c = clamp(c, 0.0, 1.0) * uColorFilter;
    c = max(c * uGain + uLift * (vec3(1.0) - c), vec3(0.0));
    c = pow(c, vec3(1.0) / max(uGamma, vec3(1e-3)));
    c = (c - vec3(0.5)) * uContrast + vec3(0.5);
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, uSaturation);
    return clamp(c, 0.0, 1.0);
}

void main() {
    vec4 source = texture(uSource, uSourceRect.xy + vUV * uSourceRect.zw);
    vec3 rgb = uMode == 0 ? Grade(source.rgb) : LookUpStrip(uStrip, source.rgb);
    fragColor = vec4(rgb, source.a);
}
)GLSL";

} // namespace engine::shader_sources
