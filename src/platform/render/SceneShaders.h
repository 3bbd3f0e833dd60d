#pragma once
#include <string>
// GLSL of the 3D view. Lighting is worked out in linear light and written out sRGB-encoded:
// colours in materials and vertices are sRGB (as picked by eye), textures are decoded once per
// pixel after filtering (an sRGB texture format would have the software renderer decode every
// texel it filters, several times the work), and the output is encoded once per pixel.
//
// Lit meshes: sun and sky/ground ambient per vertex (the software renderer shades every
// vertex on the CPU; the game's meshes look the same lit either way), the sun's share
// masked per pixel by the shadow map, distance fog that takes the sky's horizon colour with
// the sun's glow in it, so far geometry melts into the sky dome behind it.
namespace engine::shaders {

// Compiled with SHADOW_TAPS defined in front, as the fragment shader below: without a shadow
// map the shadow position is neither worked out nor handed on.
inline const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvScaleOffset;
uniform vec4 uColor;          // linear
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;     // linear
uniform vec3 uAmbientSky;     // linear
uniform vec3 uAmbientGround;  // linear
uniform float uFogDensity;
uniform vec3 uFogColor;       // linear
uniform vec3 uSunGlowColor;   // linear
uniform vec3 uCameraPos;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
// Few varyings: the software renderer sets up every one of them for every triangle.
out vec4 vAmbient;  // albedo times ambient light, opacity
out vec4 vDirect;   // albedo times sunlight (before shadowing), fog factor
out vec3 vFog;      // fog colour times its share
out vec2 vUv;
#if SHADOW_TAPS > 0
out vec3 vShadowPos;
#endif
vec3 Linear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec4 eye = uView * world;
    vec4 albedo = uColor * vec4(Linear(aColor.rgb), aColor.a);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float fog = 1.0;
    if (uLit != 0) {
        float diffuse = max(dot(n, uToLight), 0.0);
        vAmbient = vec4(albedo.rgb * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5), albedo.a);
        vDirect.rgb = albedo.rgb * uLightColor * diffuse;
        float f = uFogDensity * max(-eye.z, 0.0);
        fog = exp(-f * f);
    } else {
        vAmbient = albedo;
        vDirect.rgb = vec3(0.0);
    }
    vDirect.a = fog;
    float toSun = max(dot(normalize(world.xyz - uCameraPos), uToLight), 0.0);
    float t2 = toSun * toSun, t4 = t2 * t2, glow = t4 * t4;  // pow(toSun, 8)
    vFog = (uFogColor + uSunGlowColor * glow) * (1.0 - fog);
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
#if SHADOW_TAPS > 0
    vec4 s = uLightViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    vShadowPos = s.xyz * 0.5 + 0.5;
#endif
    gl_Position = uProjection * eye;
}
)";

// Compiled per quality level with these lines in front (after the version line):
//   #define SHADOW_TAPS 0, 1 or 4   filtered shadow-map lookups per pixel (0: no shadow map)
//   #define EXACT_ENCODE            the exact sRGB curve; without it one square root and a
//                                   blend, at most 1.8 % of full scale off it
inline const char* kMeshFragment = R"(
in vec4 vAmbient;
in vec4 vDirect;
in vec3 vFog;
in vec2 vUv;
#if SHADOW_TAPS > 0
in vec3 vShadowPos;
#endif
uniform sampler2D uMainTex;
uniform float uTexSrgb;      // 1: the texture holds sRGB-encoded colours, decoded here
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // 1 / map size
out vec4 fragColor;
vec3 Decode(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
vec3 Encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
#ifdef EXACT_ENCODE
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
#else
    return 1.12 * sqrt(c) - 0.12 * c;
#endif
}
#if SHADOW_TAPS > 0
float Sunlit() {
    vec3 p = vShadowPos;
    vec2 edge = abs(p.xy * 2.0 - 1.0);
    float outside = max(edge.x, edge.y);
    if (outside >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
    float lit = texture(uShadowMap, p);
#else
    float o = uShadowTexel * 0.9;
    float lit = 0.25 * (texture(uShadowMap, p + vec3(-o, -o, 0.0)) +
                        texture(uShadowMap, p + vec3(o, -o, 0.0)) +
                        texture(uShadowMap, p + vec3(-o, o, 0.0)) +
                        texture(uShadowMap, p + vec3(o, o, 0.0)));
#endif
    // Fade out towards the edge of the fitted slice instead of ending on a line.
    return mix(lit, 1.0, smoothstep(0.8, 1.0, outside));
}
#endif
void main() {
    vec4 tex = texture(uMainTex, vUv);
    tex.rgb = mix(tex.rgb, Decode(tex.rgb), uTexSrgb);
#if SHADOW_TAPS > 0
    vec3 lit = tex.rgb * (vAmbient.rgb + vDirect.rgb * Sunlit());
#else
    vec3 lit = tex.rgb * (vAmbient.rgb + vDirect.rgb);
#endif
    fragColor = vec4(Encode(lit * vDirect.a + vFog), vAmbient.a * tex.a);
}
)";

// The sky dome: a gradient from the horizon (the fog's colour) to the zenith, the sun's disc
// and glow, and clouds from a tiling noise texture projected on a plane high above, drifting.
inline const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uProjection * (uView * world);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uHorizon;       // linear
uniform vec3 uZenith;        // linear
uniform vec3 uSunGlowColor;  // linear
uniform vec3 uSunColor;      // linear
uniform sampler2D uMainTex;  // cloud cover in red
uniform int uClouds;
uniform vec2 uCloudDrift;
out vec4 fragColor;
vec3 Encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
}
void main() {
    vec3 d = normalize(vWorld - uCameraPos);
    float up = max(d.y, 0.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(up));
    float toSun = max(dot(d, uToLight), 0.0);
    // Powers by squaring: pow() is an exp and a log per pixel on the software renderer.
    float t2 = toSun * toSun, t4 = t2 * t2, t8 = t4 * t4;
    float t16 = t8 * t8, t32 = t16 * t16, t64 = t32 * t32;
    float t200 = t64 * t64 * t64 * t8;
    sky += uSunGlowColor * t8 + uSunColor * 0.25 * t200;
    if (uClouds != 0 && d.y > 0.0) {
        vec2 p = d.xz / (d.y + 0.12) * 0.22 + uCloudDrift;
        float cover = smoothstep(0.42, 0.78, texture(uMainTex, p).r);
        vec3 cloud = mix(vec3(0.62, 0.66, 0.72), vec3(1.0), 0.5 + 0.5 * toSun);
        cloud = mix(cloud, uHorizon, 1.0 - smoothstep(0.0, 0.25, d.y));
        sky = mix(sky, cloud, cover * 0.92);
    }
    float disc = smoothstep(0.99955, 0.9997, toSun);
    sky = mix(sky, uSunColor * 1.6, disc);
    fragColor = vec4(Encode(sky), 1.0);
}
)";

inline std::string MeshShaderPrefix(int taps) {
    std::string prefix = "#version 330 core\n#define SHADOW_TAPS ";
    prefix += taps <= 0 ? "0" : taps == 1 ? "1" : "4";
    return prefix + "\n";
}

// The mesh vertex shader for `taps` shadow lookups (0: no shadow position).
inline std::string MeshVertexSource(int taps) { return MeshShaderPrefix(taps) + kMeshVertex; }

// The mesh fragment shader for a level: `taps` filtered shadow lookups (0, 1 or 4), the exact
// or the approximate output curve.
inline std::string MeshFragmentSource(int taps, bool exactEncode) {
    return MeshShaderPrefix(taps) + (exactEncode ? "#define EXACT_ENCODE\n" : "") + kMeshFragment;
}

}  // namespace engine::shaders
