/*
 * Draws planned frames with desktop OpenGL 3.3 or OpenGL ES 3.0, using instanced draw calls.
 * Meshes and textures are GL objects found by slot; programs, the particle cube, the two quads and
 * the offscreen targets are shared members made by init or on demand. A frame goes through submit:
 * clear, meshes and particles, shadows blended over them, a copy to the window if the scene was
 * drawn offscreen, then the UI. GL calls act on the current context, so the one owning these
 * objects must be current in every method that uses GL, destruction included.
 */
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "gl_program_cache.h"
#include "gl_shaders.h"
#include "renderer_base.h"

namespace engine {
namespace {

using render_detail::FramePlan;
using render_detail::kMeshInstanceFloats;
using render_detail::kShadowInstanceFloats;
using render_detail::ShaderDialect;
using render_detail::ShaderSource;
using render_detail::UiInstance;

// The caller owns the returned shader. A failed compile deletes it before throwing, with the
// driver's log in the message.
GLuint compileStage(GLenum stage, const std::string& text, const char* name) {
    GLuint shader = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the closing null and may be 0, so the buffer is kept at one
        // character or more.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader '") + name + "' (" +
                                 (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log);
    }
    return shader;
}

/// Links the program from its sources, or takes it from `cache` (when given) and keeps a newly
/// linked one there.
GLuint buildProgram(ShaderDialect dialect, const ShaderSource& source,
                    render_detail::GlProgramCache* cache) {
    const std::string vertexText = render_detail::shaderText(dialect, source.vertex);
    const std::string fragmentText = render_detail::shaderText(dialect, source.fragment);
    // The hash covers the text after the dialect is applied, so a changed source or another
    // dialect misses the cached binary and compiles again.
    const std::uint64_t hash = render_detail::programSourceHash(vertexText, fragmentText);
    if (cache) {
        if (GLuint cached = cache->load(source.name, hash)) return cached;
    }
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertexText, source.name);
    GLuint fs = 0;
    // Without this catch the vertex shader would leak when the fragment stage fails to compile.
    try {
        fs = compileStage(GL_FRAGMENT_SHADER, fragmentText, source.name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The hint takes effect at the next link, so it has to be set before glLinkProgram for the
    // binary to be worth storing.
    if (cache) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // Shaders still attached are only marked for deletion here; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader '") + source.name + "' does not link: " + log);
    }
    // Reached only by a program that linked, so a broken one never enters the cache.
    if (cache) cache->store(source.name, hash, program);
    return program;
}

// GL takes a buffer offset in a pointer argument.
const void* byteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// Instance attributes of the mesh program: a model matrix in four columns and a tint.
void setMeshInstanceAttributes(GLuint instanceBuffer) {
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array,
    // so the caller must have bound that vertex array first.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    GLsizei stride = kMeshInstanceFloats * sizeof(float);
    // Locations 3 to 6 take the matrix columns and 7 the tint: for i = 4 the offset is 4 * 4 * 4 =
    // 64 bytes, just past the 16 matrix floats. Locations 0 to 2 belong to the vertex data.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(i * 4 * sizeof(float)));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + i, 1);
    }
}

// A vao of 0 marks an empty slot, which release() passes over.
struct GlMesh {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei indexCount = 0;
};

GlMesh createGlMesh(const MeshData& mesh) {
    // Position and normal take 3 floats each and the colour 4, which makes 10; padding would put
    // unwanted bytes into the uploaded array.
    static_assert(sizeof(Vertex) == 10 * sizeof(float), "Vertex must be tightly packed");
    GlMesh m;
    m.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    glGenBuffers(1, &m.instances);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          byteOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          byteOffset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          byteOffset(offsetof(Vertex, color)));
    // The vertex array remembers its index buffer, so this binding must happen while it is bound;
    // drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // The instance buffer has no storage yet. The vertex array refers to the buffer by name, so
    // streamBuffer can replace the storage at each draw without setting the attributes again.
    setMeshInstanceAttributes(m.instances);
    glBindVertexArray(0);
    return m;
}

// Resetting the struct to zeros marks the slot as empty, so the same names are not deleted a
// second time.
void destroyGlMesh(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint buffers[] = {m.vertices, m.indices, m.instances};
    glDeleteBuffers(3, buffers);
    m = {};
}

// A unit cube with one normal per face, for particles.
MeshData particleCube() {
    MeshData mesh;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // The helper axis must not be parallel to the normal or the cross product would vanish, so
        // the top and bottom faces use x and the others y.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = cross(n, u);
        auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // For the normal (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1), so the corner (-1, -1)
            // lands at (0.5, -0.5, -0.5). Six faces of two triangles give the 12 that
            // kCubeTriangles counts.
            Vec3 p = n * 0.5f + u * (c[0] * 0.5f) + v * (c[1] * 0.5f);
            mesh.vertices.push_back({p, n, Color{}});
        }
        // v = n x u, so the corners run counter-clockwise seen from outside.
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

// A quad drawn with instanced per-quad data (UI rectangles, blob shadows).
struct GlQuad {
    GLuint vao = 0, corners = 0, instances = 0;
};

// Taking the array by reference keeps its size in the type: sizeof(corners) below is 32 bytes,
// where a plain pointer parameter would give the size of a pointer.
GlQuad createQuad(const float (&corners)[8]) {
    GlQuad q;
    glGenVertexArrays(1, &q.vao);
    glGenBuffers(1, &q.corners);
    glGenBuffers(1, &q.instances);
    glBindVertexArray(q.vao);
    glBindBuffer(GL_ARRAY_BUFFER, q.corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    return q;  // the caller adds the instance attributes while the vertex array is bound
}

void destroyQuad(GlQuad& q) {
    glDeleteVertexArrays(1, &q.vao);
    GLuint buffers[] = {q.corners, q.instances};
    glDeleteBuffers(2, buffers);
    q = {};
}

// Replaces the whole content of the buffer and leaves it bound to GL_ARRAY_BUFFER.
void streamBuffer(GLuint buffer, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

class GlRenderer final : public render_detail::RendererBase {
  public:
    // A constructor that throws never runs its own destructor, so whatever init made before
    // failing is released here by hand.
    explicit GlRenderer(const GlRendererOptions& options) : options_(options) {
        try {
            init(options);
        } catch (...) {
            release();
            throw;
        }
    }

    ~GlRenderer() override { release(); }

    // Runs at construction and again after a lost context. It makes only the shared objects; the
    // mesh and texture slots are filled by createMesh and writeTexture.
    void init(const GlRendererOptions& options) {
        dialect_ = epoxy_is_desktop_gl() ? ShaderDialect::Core330 : ShaderDialect::Es300;
        int version = epoxy_gl_version();
        // epoxy reports versions as ten times the major number plus the minor one, so 30 is ES 3.0
        // and 33 is desktop 3.3.
        int needed = dialect_ == ShaderDialect::Es300 ? 30 : 33;
        const char* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* rendererText = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        description_ = std::string(versionText ? versionText : "unknown GL") + " / " +
                       (rendererText ? rendererText : "unknown renderer");
        if (version < needed) {
            throw std::runtime_error("the GL context is too old for the renderer: " + description_);
        }
        Log::info(dialect_ == ShaderDialect::Es300 ? "renderer: shaders in GLSL ES 3.00"
                                                   : "renderer: shaders in GLSL 3.30 core");
        std::optional<render_detail::GlProgramCache> cache;
        if (!options.programCache.empty() && render_detail::GlProgramCache::supported()) {
            const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
            // Vendor, renderer and version together identify the driver, since a program binary is
            // of use only to the driver that made it.
            cache.emplace(options.programCache,
                          std::string(vendor ? vendor : "") + " / " + description_);
        }
        render_detail::GlProgramCache* programs = cache ? &*cache : nullptr;
        meshProgram_ = buildProgram(dialect_, render_detail::meshShader(), programs);
        shadowProgram_ = buildProgram(dialect_, render_detail::shadowShader(), programs);
        uiProgram_ = buildProgram(dialect_, render_detail::uiShader(), programs);
        // Every program is made: the driver may drop the compiler's own state (Mesa's holds
        // the GLSL built-in functions, several megabytes), remade if anything compiles again.
        if (!epoxy_is_desktop_gl() || epoxy_gl_version() >= 41 ||
            epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
            glReleaseShaderCompiler();
        }
        // A cache that cannot be written costs only a compile at the next start, so it is logged
        // and the renderer carries on.
        if (cache) {
            if (auto why = cache->save()) {
                Log::warning("renderer: the program cache is not kept (" + *why + ")");
            }
        }
        meshViewProjection_ = glGetUniformLocation(meshProgram_, "uViewProjection");
        meshToLight_ = glGetUniformLocation(meshProgram_, "uToLight");
        meshLightColor_ = glGetUniformLocation(meshProgram_, "uLightColor");
        meshAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
        shadowViewProjection_ = glGetUniformLocation(shadowProgram_, "uViewProjection");
        shadowStrength_ = glGetUniformLocation(shadowProgram_, "uStrength");
        uiViewport_ = glGetUniformLocation(uiProgram_, "uViewport");
        glUseProgram(uiProgram_);
        // The sampler's unit is part of the program's state, so setting it once is enough; drawUi
        // binds its textures to the same unit 0.
        glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);
        glUseProgram(0);

        cube_ = createGlMesh(particleCube());
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);

        // Corners are in triangle strip order and run from -1 to 1, centred on the shadow; the UI
        // quad's run from 0 to 1, starting at the rectangle's corner.
        const float shadowCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        shadowQuad_ = createQuad(shadowCorners);
        // createQuad left this quad's vertex array bound, so the attributes set next are recorded
        // in it.
        glBindBuffer(GL_ARRAY_BUFFER, shadowQuad_.instances);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kShadowInstanceFloats * sizeof(float),
                              nullptr);
        glVertexAttribDivisor(1, 1);

        const float uiCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        uiQuad_ = createQuad(uiCorners);
        glBindBuffer(GL_ARRAY_BUFFER, uiQuad_.instances);
        // The five vec4 members of UiInstance go to locations 1 to 5 in order of declaration: i =
        // 3 is the clip, 48 bytes in.
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(1 + i);
            glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(UiInstance),
                                  byteOffset(i * 4 * sizeof(float)));
            glVertexAttribDivisor(1 + i, 1);
        }
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Copes with an init that stopped halfway, because names still at 0 are passed over.
    void release() {
        for (GlMesh& m : meshes_) {
            if (m.vao) destroyGlMesh(m);
        }
        for (GLuint& t : textures_) {
            if (t) glDeleteTextures(1, &t);
        }
        if (cube_.vao) destroyGlMesh(cube_);
        if (shadowQuad_.vao) destroyQuad(shadowQuad_);
        if (uiQuad_.vao) destroyQuad(uiQuad_);
        destroyTarget(scene_);
        destroyTarget(resolve_);
        for (GLuint* p : {&meshProgram_, &shadowProgram_, &uiProgram_}) {
            if (*p) glDeleteProgram(*p);
            *p = 0;
        }
    }

    // The size comes from the current viewport, which submit leaves covering the whole window even
    // when the scene was drawn at another size.
    RgbaImage readPixels() override {
        RgbaImage image;
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        image.width = viewport[2];
        image.height = viewport[3];
        if (image.width <= 0 || image.height <= 0) return {};
        std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
        std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(image.height));
        // Rows are packed without padding, to match rowBytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        image.pixels.resize(bottomUp.size());
        // GL reads bottom row first; images here run top row first.
        for (int y = 0; y < image.height; ++y) {
            // In an image 3 rows high, y = 0 copies GL's row 2 and y = 2 copies row 0.
            std::copy_n(
                bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * (image.height - 1 - y)),
                rowBytes, image.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
        }
        // The framebuffer's alpha is a leftover of clearing and blending, so the image is made
        // opaque.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
        return image;
    }

    void finish() override { glFinish(); }
    std::string description() const override { return description_; }

  protected:
    void createMesh(std::uint32_t slot, const MeshData& mesh) override {
        // Slots may arrive beyond the end of the list; those skipped over stay empty.
        if (slot >= meshes_.size()) meshes_.resize(slot + 1);
        meshes_[slot] = createGlMesh(mesh);
    }

    void destroyMesh(std::uint32_t slot) override { destroyGlMesh(meshes_[slot]); }

    void remakeSharedGpuObjects() override {
        // The names belonged to the lost context: forgotten, never deleted (in the new context
        // they could name objects made since).
        std::fill(meshes_.begin(), meshes_.end(), GlMesh{});
        // The lists keep their length, so slot numbers handed out earlier still index them once
        // their contents are made again.
        std::fill(textures_.begin(), textures_.end(), 0u);
        cube_ = {};
        shadowQuad_ = {};
        uiQuad_ = {};
        // A cleared target has no framebuffer, so makeTarget builds a new one at the next
        // offscreen frame.
        scene_ = {};
        resolve_ = {};
        meshProgram_ = shadowProgram_ = uiProgram_ = 0;
        init(options_);
        Log::info("renderer: GPU objects made again in a new context");
    }

    // With created set, this makes the texture object and its storage. Otherwise it overwrites the
    // pixels in place, so the size must fit within the existing storage.
    void writeTexture(std::uint32_t slot, const PixelView& pixels, bool created) override {
        if (slot >= textures_.size()) textures_.resize(slot + 1, 0);
        bool alpha = pixels.format == PixelFormat::Alpha8;
        // Single-channel pixels are stored in the red channel, so that is where a shader finds
        // their coverage.
        GLenum format = alpha ? GL_RED : GL_RGBA;
        GLint internal = alpha ? GL_R8 : GL_RGBA8;
        glActiveTexture(GL_TEXTURE0);
        if (created) {
            glGenTextures(1, &textures_[slot]);
            glBindTexture(GL_TEXTURE_2D, textures_[slot]);
            // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps: without
            // this line the texture would be incomplete and not sample properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            glBindTexture(GL_TEXTURE_2D, textures_[slot]);
        }
        // By default GL expects rows to start at multiples of 4 bytes: a single-channel image 5
        // pixels wide would be read as 8 bytes a row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (created) {
            glTexImage2D(GL_TEXTURE_2D, 0, internal, pixels.width, pixels.height, 0, format,
                         GL_UNSIGNED_BYTE, pixels.pixels.data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width, pixels.height, format,
                            GL_UNSIGNED_BYTE, pixels.pixels.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Replaces whole rows from firstRow on and leaves the others alone. The pixels are sent as
    // RGBA, so this suits four-channel textures only.
    void writeTextureRows(std::uint32_t slot, int firstRow, const PixelView& rows) override {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_[slot]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, rows.width, rows.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, rows.pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void destroyTexture(std::uint32_t slot) override {
        glDeleteTextures(1, &textures_[slot]);
        // Zero keeps release() from deleting a name that GL may have given to another texture
        // since.
        textures_[slot] = 0;
    }

    void submit(const RenderFrame& frame, const FramePlan& plan) override {
        const CameraView& camera = frame.camera;
        const int width = camera.viewportWidth, height = camera.viewportHeight;
        const int sceneWidth = scaledSize(width, frame.resolutionScale);
        const int sceneHeight = scaledSize(height, frame.resolutionScale);
        // The request is capped at what the driver offers; with 0 samples and an unscaled size the
        // scene goes straight to the window.
        const int samples = std::min(frame.msaaSamples, maxSamples_);
        const bool offscreen = samples > 0 || sceneWidth != width || sceneHeight != height;
        if (offscreen) {
            prepareTargets(sceneWidth, sceneHeight, samples);
            glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
            glViewport(0, 0, sceneWidth, sceneHeight);
        } else {
            glViewport(0, 0, width, height);
        }
        glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b,
                     frame.clearColor.a);
        // glClear obeys the depth mask, so depth writes must be on for the depth buffer to be
        // cleared.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mat4 viewProjection = camera.projection * camera.view;

        // All this state is set again each frame because the shadow and UI passes change it and do
        // not put all of it back.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The camera's view is mirrored (local +X on screen right), so outward faces, wound
        // counter-clockwise in the world, reach the screen clockwise.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        // Opaque meshes come first, so the shadows can be depth tested against them and blended
        // over their colours.
        drawMeshes(frame, plan, viewProjection);
        drawShadows(plan, viewProjection);
        // Copying before the UI is drawn keeps text and panels at full window resolution, whatever
        // the scene's scale.
        if (offscreen) presentScene(sceneWidth, sceneHeight, samples > 0, width, height);
        drawUi(frame, plan);
        glBindVertexArray(0);
        glUseProgram(0);
    }

  private:
    /// An offscreen framebuffer with a colour and (for the scene) a depth renderbuffer.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = -1;
    };

    static int scaledSize(int pixels, float scale) {
        // A width of 1280 at scale 0.75 gives 960. The lower bound of 1 keeps a tiny window or
        // scale from asking for an empty target.
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale)));
    }

    static void makeTarget(Target& t, int width, int height, int samples, bool withDepth) {
        // Storage is made again only when the size or sample count changes, so a steady frame
        // allocates nothing here.
        if (t.fbo && t.width == width && t.height == height && t.samples == samples) return;
        destroyTarget(t);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        // With 0 samples this makes ordinary single-sample storage, so one path serves both the
        // scene and the resolve target.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        if (withDepth) {
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                             height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depth);
        }
        // The check concerns the framebuffer bound now, so its result is taken before unbinding.
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            destroyTarget(t);
            throw std::runtime_error("renderer: offscreen target " + std::to_string(width) + "x" +
                                     std::to_string(height) + " with " + std::to_string(samples) +
                                     " samples is incomplete");
        }
        // Recorded only once the target is complete, so a failed attempt can never pass for a
        // reusable one.
        t.width = width;
        t.height = height;
        t.samples = samples;
    }

    static void destroyTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteRenderbuffers(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = Target{};
    }

    void prepareTargets(int width, int height, int samples) {
        makeTarget(scene_, width, height, samples, true);
        // The resolve target needs no depth, as only colour is copied into it.
        if (samples > 0) makeTarget(resolve_, width, height, 0, false);
    }

    /// Copies the offscreen scene to the window's framebuffer, resolving multisamples first
    /// (a multisampled copy must keep its size and format) and then stretching it smoothly.
    void presentScene(int sceneWidth, int sceneHeight, bool multisampled, int width, int height) {
        GLuint source = scene_.fbo;
        if (multisampled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
            glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolve_.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Equal sizes are copied pixel for pixel; linear filtering is needed only when the scene
        // is stretched or shrunk.
        bool sameSize = sceneWidth == width && sceneHeight == height;
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          sameSize ? GL_NEAREST : GL_LINEAR);
        // From here on drawing goes to the window at its full size, which both drawUi and
        // readPixels rely on.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }

    void drawMeshes(const RenderFrame& frame, const FramePlan& plan, const Mat4& viewProjection) {
        if (plan.meshDraws.empty() && plan.particleInstances.empty()) return;
        glUseProgram(meshProgram_);
        glUniformMatrix4fv(meshViewProjection_, 1, GL_FALSE, viewProjection.m);
        // The light's direction points away from the light, while the shader takes the vector
        // towards it, hence the minus sign.
        Vec3 toLight = (-frame.light.direction).normalized();
        glUniform3f(meshToLight_, toLight.x, toLight.y, toLight.z);
        glUniform3f(meshLightColor_, frame.light.color.r, frame.light.color.g, frame.light.color.b);
        glUniform3f(meshAmbient_, frame.ambient.r, frame.ambient.g, frame.ambient.b);
        constexpr std::size_t kInstanceBytes = kMeshInstanceFloats * sizeof(float);
        for (const auto& draw : plan.meshDraws) {
            const GlMesh& mesh = meshes_[draw.slot];
            // Each mesh's vertex array reads its own instance buffer from offset 0, so only this
            // draw's share of the plan is copied there: a draw starting at instance 5 begins 100
            // floats in.
            streamBuffer(mesh.instances,
                         plan.meshInstances.data() + draw.firstInstance * kMeshInstanceFloats,
                         draw.instanceCount * kInstanceBytes);
            glBindVertexArray(mesh.vao);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(draw.instanceCount));
        }
        if (!plan.particleInstances.empty()) {
            std::size_t count = plan.particleInstances.size() / kMeshInstanceFloats;
            // Particles are instances of the unit cube in the same layout as meshes, so they share
            // the program and uniforms set above.
            streamBuffer(cube_.instances, plan.particleInstances.data(), count * kInstanceBytes);
            glBindVertexArray(cube_.vao);
            glDrawElementsInstanced(GL_TRIANGLES, cube_.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(count));
        }
    }

    void drawShadows(const FramePlan& plan, const Mat4& viewProjection) {
        if (plan.shadowInstances.empty()) return;
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, viewProjection.m);
        glUniform1f(shadowStrength_, 0.6f);
        glEnable(GL_BLEND);
        // The factors GL_ZERO and GL_ONE leave the target's alpha as it was, so shadows darken
        // colours without making the image see-through.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Shadows are still tested against the scene's depth but write none, so overlapping ones
        // do not cut each other off.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the quads slightly towards the viewer in depth, so they do not flicker against the
        // surface they lie on.
        glPolygonOffset(-1.0f, -1.0f);
        streamBuffer(shadowQuad_.instances, plan.shadowInstances.data(),
                     plan.shadowInstances.size() * sizeof(float));
        glBindVertexArray(shadowQuad_.vao);
        glDrawArraysInstanced(
            GL_TRIANGLE_STRIP, 0, 4,
            static_cast<GLsizei>(plan.shadowInstances.size() / kShadowInstanceFloats));
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

    void drawUi(const RenderFrame& frame, const FramePlan& plan) {
        if (plan.uiDraws.empty()) return;
        // The UI relies on list order alone: later quads cover earlier ones, so depth has no say.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha adds up as coverage: a half transparent panel over an opaque pixel gives 0.5 + 1 *
        // 0.5 = 1, where GL_SRC_ALPHA as the first alpha factor would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(uiProgram_);
        glUniform2f(uiViewport_, static_cast<float>(frame.camera.viewportWidth),
                    static_cast<float>(frame.camera.viewportHeight));
        // All quads of the frame are uploaded once, and each draw below reads its own range of
        // them.
        streamBuffer(uiQuad_.instances, plan.uiInstances.data(),
                     plan.uiInstances.size() * sizeof(UiInstance));
        glBindVertexArray(uiQuad_.vao);
        glActiveTexture(GL_TEXTURE0);
        for (const auto& draw : plan.uiDraws) {
            // A draw made only of solid quads has no texture slot, so none is bound for it.
            glBindTexture(GL_TEXTURE_2D, draw.textureSlot ? textures_[*draw.textureSlot] : 0);
            // The instance attributes start at this draw's first quad.
            glBindBuffer(GL_ARRAY_BUFFER, uiQuad_.instances);
            // GL 3.3 and ES 3.0 cannot start a draw at a chosen instance, so the pointers are
            // moved instead. With 80 bytes per quad, a draw from instance 3 finds its colour (i =
            // 2) at 3 * 80 + 32 = 272.
            for (GLuint i = 0; i < 5; ++i) {
                glVertexAttribPointer(
                    1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(UiInstance),
                    byteOffset(draw.firstInstance * sizeof(UiInstance) + i * 4 * sizeof(float)));
            }
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4,
                                  static_cast<GLsizei>(draw.instanceCount));
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
    }

    // Kept so that init can run again with the same options after the context is lost.
    GlRendererOptions options_;
    ShaderDialect dialect_ = ShaderDialect::Es300;
    std::string description_;
    GLuint meshProgram_ = 0, shadowProgram_ = 0, uiProgram_ = 0;
    // GL gives -1 for a uniform the linked program does not use, and setting location -1 is
    // silently ignored.
    GLint meshViewProjection_ = -1, meshToLight_ = -1, meshLightColor_ = -1, meshAmbient_ = -1;
    GLint shadowViewProjection_ = -1, shadowStrength_ = -1, uiViewport_ = -1;
    std::vector<GlMesh> meshes_;
    std::vector<GLuint> textures_;
    GlMesh cube_;
    GlQuad shadowQuad_, uiQuad_;
    Target scene_, resolve_;
    int maxSamples_ = 0;
};

}  // namespace

// Needs a current GL context, and passes on the exception when that context is too old or a shader
// fails to build.
std::unique_ptr<Renderer> createGlRenderer(const GlRendererOptions& options) {
    return std::make_unique<GlRenderer>(options);
}

}  // namespace engine
