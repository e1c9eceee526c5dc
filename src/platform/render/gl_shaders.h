// GLSL sources of the GL back end, written in the common subset of GLSL 3.30
// core and GLSL ES 3.00; GLDevice::compile puts the right #version line on top.
#pragma once

namespace sl::shaders {

// Lit or unlit meshes. Variants by define: LIT (sun and hemisphere ambient per
// vertex: exact for flat-shaded low-poly faces), SPEC (per-pixel highlight and
// sky reflection for car paint and glass), TEX (the material has a texture).
inline constexpr const char* kMeshVertex = R"(
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec2 uUVScale;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec4 uColor;  // the material's: applied here, once a vertex, not once a pixel
// Fog by view depth: world position -> (depth - fogStart) / (fogEnd - fogStart)
// as one plane; (0, 0, 0, -1) when the material has no fog. Depth is affine in
// the position, so interpolating it across a triangle is exact however large
// the triangle, and a pixel only clamps it.
uniform vec4 uFogPlane;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
// Few varyings: a software GPU sets up each one for every triangle and
// interpolates it for every pixel.
out vec4 vTint;  // vertex colour times material colour times the light
out float vFog;
#ifdef TEX
out vec2 vUV;
#endif
#ifdef SPEC
out vec3 vWorld;
out vec3 vNormal;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMat * aNormal);
#ifdef LIT
  float hemi = n.y * 0.5 + 0.5;
  vec3 light = mix(uAmbGround, uAmbSky, hemi) + uSunColor * max(dot(n, uToSun), 0.0);
  vTint = vec4(aColor.rgb * light, aColor.a) * uColor;
#else
  vTint = aColor * uColor;
#endif
#ifdef TEX
  vUV = aUV * uUVScale;
#endif
#ifdef SPEC
  vWorld = w.xyz;
  vNormal = n;
#endif
  vFog = dot(uFogPlane.xyz, w.xyz) + uFogPlane.w;
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
#ifdef SPEC
uniform samplerCube uSky;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSpec;  // strength, shininess, reflectivity
#endif
in vec4 vTint;
in float vFog;
#ifdef TEX
in vec2 vUV;
#endif
#ifdef SPEC
in vec3 vWorld;
in vec3 vNormal;
#endif
out vec4 fragColor;
void main() {
#ifdef TEX
  vec4 base = texture(uTex, vUV) * vTint;
#else
  vec4 base = vTint;  // untextured: no sampling, a large share of a software GPU's work
#endif
  vec3 c = base.rgb;
#ifdef SPEC
  vec3 toCam = uCamPos - vWorld;
  float dist = length(toCam);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = toCam / max(dist, 1e-4);
  float ndv = max(dot(n, v), 0.0);
  float fresnel = uSpec.z * (0.25 + 0.75 * pow(1.0 - ndv, 4.0));
  c = mix(c, texture(uSky, reflect(-v, n)).rgb, clamp(fresnel, 0.0, 1.0));
  vec3 h = normalize(uToSun + v);
  c += uSunColor * (uSpec.x * pow(max(dot(n, h), 0.0), uSpec.y));
#endif
  c += uEmission;
  fragColor = vec4(mix(c, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
}
)";

// The sky: a low-poly dome around the camera with the gradient in its vertex
// colours, and the sun as a textured quad on it. Both sit on the far plane and
// are drawn after opaque meshes, so covered pixels cost nothing; the uncovered
// ones only interpolate a colour (per-pixel gradients are costly on software
// GPUs).
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uViewProjRot;  // view rotation only: the dome follows the camera
layout(location = 0) in vec3 aDir;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
out vec4 vColor;
out vec2 vUV;
void main() {
  vColor = aColor;
  vUV = aUV;
  gl_Position = (uViewProjRot * vec4(aDir, 0.0)).xyww;
}
)";

// SUN: the sun quad's texture; the dome itself samples nothing.
inline constexpr const char* kSkyFragment = R"(
in vec4 vColor;
#ifdef SUN
uniform sampler2D uTex;
in vec2 vUV;
#endif
out vec4 fragColor;
void main() {
#ifdef SUN
  fragColor = texture(uTex, vUV) * vColor;
#else
  fragColor = vColor;
#endif
}
)";

inline constexpr const char* kBillboardVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uFogPlane;  // as the mesh shader's
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
out float vFog;
void main() {
  vec3 p = aCenter + uRight * aCorner.x + uUp * aCorner.y;
  vUV = aUV;
  vColor = aColor;
  vFog = clamp(dot(uFogPlane.xyz, p) + uFogPlane.w, 0.0, 1.0);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Variants: DISC draws the default soft disc from the uv instead of sampling a
// texture (particles cover much of the screen; a texture fetch costs more than
// the arithmetic), ADD fades additive glows into the fog instead of tinting.
inline constexpr const char* kBillboardFragment = R"(
uniform sampler2D uTex;
uniform vec3 uFogColor;
in vec2 vUV;
in vec4 vColor;
in float vFog;
out vec4 fragColor;
void main() {
#ifdef DISC
  vec2 d = vUV * 2.0 - 1.0;
  float t = max(1.0 - sqrt(dot(d, d)), 0.0);
  vec4 c = vec4(vColor.rgb, vColor.a * t * t);
#else
  vec4 c = texture(uTex, vUV) * vColor;
#endif
#ifdef ADD
  c.a *= 1.0 - vFog;
#else
  c.rgb = mix(c.rgb, uFogColor, vFog);
#endif
  fragColor = c;
}
)";

inline constexpr const char* kShadowVertex = R"(
uniform mat4 uViewProj;
uniform vec4 uFogPlane;  // as the mesh shader's
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in float aAlpha;
out vec2 vUV;
out float vAlpha;
void main() {
  vUV = aUV * 2.0 - 1.0;
  float f = clamp(dot(uFogPlane.xyz, aPos) + uFogPlane.w, 0.0, 1.0);
  vAlpha = aAlpha * (1.0 - f);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(
in vec2 vUV;
in float vAlpha;
out vec4 fragColor;
void main() {
  float r = length(vUV);
  fragColor = vec4(0.0, 0.0, 0.0, vAlpha * (1.0 - smoothstep(0.35, 1.0, r)));
}
)";

inline constexpr const char* kCanvasVertex = R"(
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kCanvasFragment = R"(
uniform sampler2D uTex;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

// Full-screen passes: a triangle covering the screen with uvs 0..1.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kBlurFragment = R"(
uniform sampler2D uScene;
uniform vec2 uCenter;
uniform float uStrength;
uniform int uSamples;
in vec2 vUV;
out vec4 fragColor;
void main() {
  vec2 d = (vUV - uCenter) * uStrength * 0.3;
  vec3 acc = vec3(0.0);
  float n = float(uSamples);
  // A per-pixel offset along the smear turns few samples' bands into fine grain.
  float j = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  for (int i = 0; i < uSamples; ++i) acc += texture(uScene, vUV - d * ((float(i) + j) / n)).rgb;
  fragColor = vec4(acc / n, 1.0);
}
)";

inline constexpr const char* kSolidFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace sl::shaders
