// Colours reach these shaders in linear light; each program writes display colour, encoded with a
// gamma of 2 (a square root: close to sRGB, and cheap on a software rasteriser).
#include "engine/render/Shaders.h"

namespace engine::render::shaders {

// The lit program, in variants chosen by defines: SHADOWS reads the sun's shadow map; GLOSSY works
// out the normal per pixel, for shiny surfaces whose highlight is small and sharp; TEXTURED reads
// the surface's texture (a branch on a uniform would not spare the lookup: the software rasteriser
// runs both sides of it). What depends on the surface's normal alone (the sky and ground light, the
// sun's angle) is worked out per vertex: exact on flat faces, and smooth enough on the matte curved
// ones. What depends on the pixel's place (the fog's distance, the eye's direction for the rim and
// the highlight) stays per pixel, from one exactly interpolated vector and one inverse square root.
// The shadow map's coordinates are linear across a triangle (the sun's view is orthographic) and
// come from the vertex too. A surface's colour and glossiness are the same at all its corners and
// are taken from one (flat): the software rasteriser then interpolates nothing for them.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iMaterial;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPos;
uniform vec4 uCut;  // a backdrop's cut: clip distance 0, where the renderer switches it on
invariant gl_Position;
out vec3 vNormal;
out vec3 vToEye;      // from the surface to the eye, not of unit length
#ifdef TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
out vec3 vAmbient;    // sky and ground light
flat out float vGloss;
#ifdef SHADOWS
out vec3 vShadowCoord;  // shadow map coordinates and the biased depth to compare
#endif
#ifndef GLOSSY
out vec3 vDiffuse;    // the sun's light on the surface
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    vNormal = n;
    vToEye = uCameraPos - world.xyz;
    vAmbient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
#ifdef TEXTURED
    vUv = aUv;
#endif
    vColor = aColor * iColor;
    vGloss = iMaterial.x;
#ifdef SHADOWS
    vec3 p = (uLightViewProj * world).xyz * 0.5 + 0.5;
    vShadowCoord = vec3(p.xy, p.z - mix(0.0025, 0.0006, ndl));
#endif
#ifndef GLOSSY
    vDiffuse = uLightColor * ndl;
#endif
    gl_Position = uViewProj * world;
#ifndef GL_ES
    gl_ClipDistance[0] = dot(uCut, world);
#endif
}
)";

const char* const kLitFragment = R"(
in vec3 vNormal;
in vec3 vToEye;
#ifdef TEXTURED
in vec2 vUv;
#endif
flat in vec4 vColor;
in vec3 vAmbient;
flat in float vGloss;
#ifdef SHADOWS
in vec3 vShadowCoord;
#endif
#ifndef GLOSSY
in vec3 vDiffuse;
#endif
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
layout(location = 0) out vec4 fragColor;

void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    // One lookup: the map's linear filtering blends the four nearest depth comparisons; beside the
    // map its border ring reads as lit, and so does all beyond its far side.
#ifdef SHADOWS
    float lit = texture(uShadowMap, vec3(vShadowCoord.xy, min(vShadowCoord.z, 1.0)));
    float visible = 1.0 - uShadowStrength + uShadowStrength * lit;
#else
    float visible = 1.0;
#endif
    float distance2 = dot(vToEye, vToEye);
    float inverseDistance = inversesqrt(distance2);
    vec3 toEye = vToEye * inverseDistance;
    vec3 toLight = -uLightDir;
#ifdef GLOSSY
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, toLight), 0.0);
    vec3 diffuse = uLightColor * ndl;
#else
    vec3 n = vNormal;  // of unit length on flat faces, near it on matte curves
    float ndl = vDiffuse.x + vDiffuse.y + vDiffuse.z;
    vec3 diffuse = vDiffuse;
#endif
    // Schlick's stand-in for pow(x, k): one division instead of a logarithm and an exponential.
    float x = max(dot(n, normalize(toLight + toEye)), 0.0);
    float k = mix(8.0, 96.0, vGloss);
    float specular = ndl > 0.0 ? x / (k - k * x + x) * vGloss : 0.0;
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge * 0.15;
    vec3 color = base.rgb * (vAmbient * (1.0 + rim) + diffuse * visible) + uLightColor * specular * visible;
    if (uFog.y > uFog.x) {
        float f = clamp((distance2 * inverseDistance - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, uFogColor, f * f * (3.0 - 2.0 * f));
    }
    fragColor = vec4(sqrt(clamp(color, 0.0, 1.0)), base.a);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

const char* const kShadowFragment = R"(
void main() {}
)";

// The whole screen in one triangle, with the view direction of each corner. The points on the near
// and far planes under a pixel move linearly across the screen for a perspective camera, so their
// difference, worked out per vertex, is exact per pixel (a cube map needs no unit vector).
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec2 vNdc;
out vec3 vDir;
void main() {
    vNdc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

const char* const kSkyBakeFragment = R"(
in vec2 vNdc;
uniform int uFace;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uGlow;
uniform float uClouds;
layout(location = 0) out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm(vec2 p) {
    float sum = 0.0;
    float amp = 0.5;
    for (int i = 0; i < 5; ++i) {
        sum += noise(p) * amp;
        p = p * 2.03 + vec2(1.7, 9.2);
        amp *= 0.5;
    }
    return sum;
}

// The direction of a texel of cube face uFace, as GL's cube map lookup defines the faces.
vec3 faceDirection(vec2 st) {
    if (uFace == 0) return vec3(1.0, -st.y, -st.x);
    if (uFace == 1) return vec3(-1.0, -st.y, st.x);
    if (uFace == 2) return vec3(st.x, 1.0, st.y);
    if (uFace == 3) return vec3(st.x, -1.0, -st.y);
    if (uFace == 4) return vec3(st.x, -st.y, 1.0);
    return vec3(-st.x, -st.y, -1.0);
}

void main() {
    vec3 dir = normalize(faceDirection(vNdc));
    float h = dir.y;
    float cover = 0.0;
    vec3 color = h >= 0.0 ? mix(uHorizon, uZenith, pow(smoothstep(0.0, 1.0, h), 0.6))
                          : mix(uHorizon, uGround, smoothstep(0.0, 0.25, -h));
    float sun = max(dot(dir, uSunDir), 0.0);
    color += uSunColor * uGlow * (0.3 * pow(sun, 8.0) + 0.5 * pow(sun, 300.0));
    color += uHorizon * uGlow * 0.25 * exp(-abs(h) * 12.0);
    if (h > 0.0) {
        vec2 plane = dir.xz / (h + 0.12);
        float n = fbm(plane * 1.4);
        cover = smoothstep(1.0 - uClouds, 1.0 - uClouds + 0.35, n) * smoothstep(0.0, 0.12, h);
        vec3 cloud = mix(uHorizon * 1.05, vec3(1.0), 0.55) * mix(vec3(1.0), uSunColor, 0.35);
        cloud *= 0.82 + 0.3 * smoothstep(0.3, 0.9, n);
        color = mix(color, cloud, cover * 0.9);
    }
    // Alpha keeps how clear the sky is, for the stars and the disc drawn on top at full detail.
    fragColor = vec4(sqrt(clamp(color, 0.0, 1.0)), h > 0.0 ? 1.0 - cover : 0.0);
}
)";

// The baked sky: one cube map read a pixel. With STARS (a night sky) the star field is added at
// full screen detail where the sky is clear.
const char* const kSkyFragment = R"(
in vec3 vDir;
uniform samplerCube uSky;
uniform float uStars;
layout(location = 0) out vec4 fragColor;
#ifdef STARS
float hash3(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
#endif
void main() {
    vec4 sky = texture(uSky, vDir);
#ifdef STARS
    vec3 dir = normalize(vDir);
    float star = step(0.9993, hash3(floor(dir * 700.0)));
    sky.rgb += vec3(star * uStars * sky.a * smoothstep(0.05, 0.3, dir.y));
#endif
    fragColor = vec4(sky.rgb, 1.0);
}
)";

// The sun or moon disc, sharp at any screen size, drawn over the sky on a small square round it.
const char* const kSunVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunRight;
uniform vec3 uSunUp;
uniform float uSunReach;  // half the square's side, at unit distance
out vec3 vDir;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vDir = uSunDir + (uSunRight * corner.x + uSunUp * corner.y) * uSunReach;
    vec4 clip = uViewProj * vec4(uEye + vDir, 1.0);
    gl_Position = clip.xyww;  // on the far plane, behind everything but the sky
}
)";

const char* const kSunFragment = R"(
in vec3 vDir;
uniform samplerCube uSky;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
layout(location = 0) out vec4 fragColor;
void main() {
    float disc = smoothstep(1.0 - uSunSize * 1.3, 1.0 - uSunSize, dot(normalize(vDir), uSunDir));
    float clear = texture(uSky, vDir).a;
    fragColor = vec4(sqrt(uSunColor) * 1.15, disc * mix(0.35, 1.0, clear));
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vCorner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = iPositionSize.xyz + (uCameraRight * vCorner.x + uCameraUp * vCorner.y) * iPositionSize.w * 0.5;
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uTint;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float alpha = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    if (alpha <= 0.003) discard;
    vec3 color = vColor.rgb * uTint;
    if (uFog.y > uFog.x) color = mix(color, uFogColor, clamp((length(uCameraPos - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0));
    fragColor = vec4(sqrt(clamp(color, 0.0, 1.0)), alpha);
}
)";

}  // namespace engine::render::shaders
