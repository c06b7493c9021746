/*
 * Holds the GLSL for the mesh, shadow and UI programs and joins it with the header of the GL
 * dialect in use. The bodies carry no #version line, so one text serves both desktop GL and OpenGL
 * ES. Attribute locations and uniform names are fixed in the text and must match the vertex setup
 * and lookups in the renderer. The three accessors pair the stages under a name, and shaderText()
 * gives the final source to compile.
 */
#include "gl_shaders.h"

namespace engine::render_detail {
namespace {

// Lit, flat-shaded meshes: the meshes carry one normal per face, so lighting is constant per
// face. Instances bring their model matrix and a tint.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // The cofactor matrix is the inverse transpose up to scale: right for any scale, and far
    // cheaper than inverse() on a software rasteriser.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    vNormal = cofactor * aNormal;
    vColor = aColor * aTint;
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// The normal is normalised here because the cofactor matrix also scales it. `uToLight` must
// already have unit length. The `sky` factor runs from 0.6 for a face looking down (n.y = -1) to
// 1.0 for one looking up.
constexpr const char* kMeshFragment = R"(
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    // Faces that look up get a little more of the ambient, like light from the sky.
    float sky = 0.8 + 0.2 * n.y;
    vec3 lit = vColor.rgb * (uAmbient * sky + uLightColor * diffuse);
    fragColor = vec4(min(lit, vec3(1.0)), vColor.a);
}
)";

// Blob shadows: a quad lying on the floor with a radial falloff.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aShadow;
uniform mat4 uViewProjection;
out vec2 vLocal;
void main() {
    vLocal = aCorner;
    vec3 p = aShadow.xyz + vec3(aCorner.x * aShadow.w, 0.01, aCorner.y * aShadow.w);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Full strength up to r = 0.45, fading to nothing at r = 1. Halfway, at r = 0.725, a strength of
// 0.6 gives an alpha of 0.3. The quad's corners lie beyond 1 and are discarded, which leaves a
// round blob.
constexpr const char* kShadowFragment = R"(
uniform float uStrength;
in vec2 vLocal;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = (1.0 - smoothstep(0.45, 1.0, r)) * uStrength;
    if (a <= 0.0) discard;
    fragColor = vec4(0.04, 0.05, 0.12, a);
}
)";

// UI quads: solid, RGBA-textured or alpha-textured (glyphs), with an optional rounded-rectangle
// shape and clip rectangle, all per instance so that they batch.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aRect;
layout(location = 2) in vec4 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aClip;
layout(location = 5) in vec4 aParams;
uniform vec2 uViewport;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
flat out vec2 vHalf;
flat out vec4 vClip;
flat out vec2 vParams;
void main() {
    vec2 p = aRect.xy + aCorner * aRect.zw;
    vHalf = aRect.zw * 0.5;
    vLocal = (aCorner - 0.5) * aRect.zw;
    vUv = aUv.xy + vec2(aCorner.x, 1.0 - aCorner.y) * aUv.zw;
    vColor = aColor;
    vClip = aClip;
    vParams = aParams.xy;
    gl_Position = vec4(p / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A negative clip width turns clipping off. `d` is the signed distance to the rounded edge in
// pixels, negative inside, and `cover` turns it into a soft edge one pixel wide. With vHalf (50,
// 20) and radius 10, the point (50, 0) gives q = (10, -10), d = 0 and half coverage. `vParams.y`
// picks the fill: about 0 solid, 1 RGBA texture, 2 alpha from the red channel.
constexpr const char* kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
flat in vec2 vHalf;
flat in vec4 vClip;
flat in vec2 vParams;
out vec4 fragColor;
void main() {
    if (vClip.z >= 0.0) {
        vec2 f = gl_FragCoord.xy;
        if (f.x < vClip.x || f.y < vClip.y || f.x > vClip.x + vClip.z || f.y > vClip.y + vClip.w)
            discard;
    }
    float radius = vParams.x;
    vec2 q = abs(vLocal) - (vHalf - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float cover = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = vColor;
    if (vParams.y > 1.5) {
        c.a *= texture(uTexture, vUv).r;
    } else if (vParams.y > 0.5) {
        c *= texture(uTexture, vUv);
    }
    c.a *= cover;
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

}  // namespace

// The static is built on the first call and lives until the program ends, so the reference stays
// valid. The name also serves as the cache key and appears in build errors, so it should differ
// between shaders.
const ShaderSource& meshShader() {
    static const ShaderSource s{"mesh", kMeshVertex, kMeshFragment};
    return s;
}

const ShaderSource& shadowShader() {
    static const ShaderSource s{"shadow", kShadowVertex, kShadowFragment};
    return s;
}

const ShaderSource& uiShader() {
    static const ShaderSource s{"ui", kUiVertex, kUiFragment};
    return s;
}

// GLSL requires #version before other code, so the header goes first. OpenGL ES has no default
// float precision in fragment shaders, hence the extra lines there.
std::string shaderText(ShaderDialect dialect, const char* body) {
    std::string header = dialect == ShaderDialect::Es300
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
    return header + body;
}

}  // namespace engine::render_detail
