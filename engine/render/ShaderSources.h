#pragma once

namespace eng::render::shaders {

// Lit flat-colour meshes, one instance per draw item: model matrix and colour per instance.
// Face normals come from screen-space derivatives (faceted look, right under any scale).
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

// Shared lighting and fog, pasted into the fragment shaders that need them.
#define ENG_RENDER_LIGHTING                                                    \
  "uniform vec3 uCameraPosition;\n"                                            \
  "uniform vec3 uToLight;\n"                                                   \
  "uniform vec3 uLightColor;\n"                                                \
  "uniform vec3 uAmbientSky;\n"                                                \
  "uniform vec3 uAmbientGround;\n"                                             \
  "uniform vec3 uFogColor;\n"                                                  \
  "uniform vec2 uFogRange;\n"                                                  \
  "float FogAmount(vec3 p) {\n"                                                \
  "  float d = length(uCameraPosition - p);\n"                                 \
  "  return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);\n" \
  "}\n"

inline constexpr const char* kMeshFragment = "#version 300 es\n"
    "precision highp float;\n"
    "in vec3 vWorld;\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n" ENG_RENDER_LIGHTING R"(
void main() {
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse);
  outColor = vec4(mix(lit, uFogColor, FogAmount(vWorld)), vColor.a);
}
)";

// Full-screen sky: the view ray's height picks between the horizon and the top colour.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 outColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float t = smoothstep(0.0, 0.6, dir.y);
  outColor = vec4(mix(uSkyHorizon, uSkyTop, t), 1.0);
}
)";

// Soft discs on the ground, one instance per shadow.
inline constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec4 iCentreRadius;
layout(location = 1) in float iOpacity;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
out vec3 vWorld;
void main() {
  const vec2 corners[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1),
                                  vec2(-1, -1), vec2(1, 1), vec2(-1, 1));
  vec2 c = corners[gl_VertexID];
  vec3 world = iCentreRadius.xyz + vec3(c.x, 0.0, c.y) * iCentreRadius.w;
  vCorner = c;
  vOpacity = iOpacity;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kShadowFragment = "#version 300 es\n"
    "precision highp float;\n"
    "in vec2 vCorner;\n"
    "in float vOpacity;\n"
    "in vec3 vWorld;\n"
    "out vec4 outColor;\n" ENG_RENDER_LIGHTING R"(
void main() {
  float d = length(vCorner);
  float a = vOpacity * (1.0 - smoothstep(0.35, 1.0, d)) * (1.0 - FogAmount(vWorld));
  outColor = vec4(0.05, 0.07, 0.15, a);
}
)";

// Text in the world from the distance atlas, each glyph with its outline colour and rim.
inline constexpr const char* kText3DVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutlineEdge;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
out float vOutlineEdge;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutlineColor = aOutlineColor;
  vOutlineEdge = aOutlineEdge;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A glyph over its outline, from one distance sample: the fill inside the glyph's edge, the
// outline out to its own rim, both smoothed over about a screen pixel. The text's alpha fades
// the two as one, so a fading text does not turn grey where its outline shows through.
// Non-premultiplied, for SRC_ALPHA blending.
#define ENG_RENDER_OUTLINED_GLYPH                                                       \
  "vec4 OutlinedGlyph(float d, float edge, vec4 fill, vec4 outline, float outlineEdge) {\n" \
  "  float w = max(fwidth(d) * 0.7, 0.01);\n"                                             \
  "  float af = smoothstep(edge - w, edge + w, d);\n"                                    \
  "  float ao = smoothstep(outlineEdge - w, outlineEdge + w, d) * outline.a;\n"          \
  "  float a = af + ao * (1.0 - af);\n"                                                   \
  "  if (a <= 0.0) return vec4(fill.rgb, 0.0);\n"                                        \
  "  return vec4((fill.rgb * af + outline.rgb * ao * (1.0 - af)) / a, a * fill.a);\n"     \
  "}\n"

inline constexpr const char* kText3DFragment = "#version 300 es\n"
    "precision highp float;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "in vec4 vOutlineColor;\n"
    "in float vOutlineEdge;\n"
    "in vec3 vWorld;\n"
    "uniform sampler2D uAtlas;\n"
    "uniform float uEdge;\n"
    "out vec4 outColor;\n" ENG_RENDER_LIGHTING ENG_RENDER_OUTLINED_GLYPH R"(
void main() {
  vec4 c = OutlinedGlyph(texture(uAtlas, vUv).r, uEdge, vColor, vOutlineColor, vOutlineEdge);
  if (c.a <= 0.003) discard;
  outColor = vec4(mix(c.rgb, uFogColor, FogAmount(vWorld)), c.a);
}
)";

// The UI: rounded rectangles cut to a fill amount, and text, in one pass in list order.
// aShape: corner radius (a text: its outline's rim in the atlas), fill amount, fill method
// (+4 when filling from the end), mode (1 = text). aOutline: a text's outline colour.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aUv;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vSize;
out vec4 vShape;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
void main() {
  vLocal = aLocal;
  vSize = aSize;
  vShape = aShape;
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = "#version 300 es\n"
    "precision highp float;\n"
    "in vec2 vLocal;\n"
    "in vec2 vSize;\n"
    "in vec4 vShape;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "in vec4 vOutline;\n"
    "uniform sampler2D uAtlas;\n"
    "uniform float uEdge;\n"
    "out vec4 outColor;\n"
    "const float kTau = 6.28318530718;\n" ENG_RENDER_OUTLINED_GLYPH R"(
void main() {
  if (vShape.w > 0.5) {
    vec4 c = OutlinedGlyph(texture(uAtlas, vUv).r, uEdge, vColor, vOutline, vShape.x);
    if (c.a <= 0.003) discard;
    outColor = c;
    return;
  }
  vec2 half_ = vSize * 0.5;
  vec2 p = vLocal - half_;
  float r = min(vShape.x, min(half_.x, half_.y));
  vec2 q = abs(p) - (half_ - r);
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float alpha = clamp(0.5 - dist, 0.0, 1.0);
  float method = mod(vShape.z, 4.0);
  bool fromEnd = vShape.z >= 3.5;
  float t;
  if (method < 0.5) {
    t = vLocal.x / max(vSize.x, 1.0);
  } else if (method < 1.5) {
    t = vLocal.y / max(vSize.y, 1.0);
  } else {
    float a = atan(p.x, p.y);  // 0 at the top, growing clockwise
    t = (a < 0.0 ? a + kTau : a) / kTau;
  }
  if (fromEnd) t = 1.0 - t;
  if (t > vShape.y) alpha = 0.0;
  alpha *= vColor.a;
  if (alpha <= 0.003) discard;
  outColor = vec4(vColor.rgb, alpha);
}
)";

#undef ENG_RENDER_LIGHTING
#undef ENG_RENDER_OUTLINED_GLYPH

}  // namespace eng::render::shaders
