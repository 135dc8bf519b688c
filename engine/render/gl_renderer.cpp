// One program serves every draw: texture times vertex colour. Texture 0 (a
// flat colour) samples a 1 x 1 white texture.
#include "gl_renderer.hpp"

#include "image.hpp"
#include "texture_store.hpp"

#include <engine/log.hpp>

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {

namespace {

// u_scale is 2 / space, so positions from 0 to the space's size land on -1 to 1. In a space 480
// wide, x = 240 becomes 240 * 2 / 480 - 1 = 0, the middle.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// GLES 2 gives fragment shaders no default float precision, so without the precision line this
// would not compile.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

constexpr std::size_t kMaxBatchVertices = 65535;  // what 16-bit indices reach

// A failed compile still returns the shader: the program then fails to link, which the constructor
// warns about too, and construction goes on.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        warnOnce("gl:shader", std::string("shader does not compile: ") + log);
    }
    return shader;
}

// glBlendFunc refuses a value it does not know and keeps the previous factors, so drawTriangles
// checks both here first. The constant colour factors are not listed and count as unknown.
bool isBlendFactor(unsigned f) {
    switch (f) {
        case GL_ZERO:
        case GL_ONE:
        case GL_SRC_COLOR:
        case GL_ONE_MINUS_SRC_COLOR:
        case GL_SRC_ALPHA:
        case GL_ONE_MINUS_SRC_ALPHA:
        case GL_DST_ALPHA:
        case GL_ONE_MINUS_DST_ALPHA:
        case GL_DST_COLOR:
        case GL_ONE_MINUS_DST_COLOR:
        case GL_SRC_ALPHA_SATURATE:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The GL objects and the one pending batch. All pending vertices share texture and blend, so a
// draw that differs in either has to flush first. width and height are the last frame's, kept for
// writeScreenshot.
struct GlRenderer::Gl {
    GLuint program = 0;
    GLint scale = -1;
    GLuint vbo = 0, ibo = 0;
    int width = 0, height = 0;
    std::unique_ptr<TextureStore> textures;
    // The batch waiting to be drawn.
    std::vector<Vertex> vertices;
    // Already shifted by where each draw's vertices start in the batch.
    std::vector<std::uint16_t> indices;
    GLuint texture = 0;
    BlendFunc blend;
    // Scratch for quads clipped to the kept area of trimmed pictures.
    std::vector<Vertex> clipped;
    std::vector<std::uint16_t> quadIndices;
};

// Needs a current GL context. The buffers bound and the attributes set up here are not set again
// by flush, which relies on them: code that binds other buffers in this context must put these
// back.
GlRenderer::GlRenderer(int loaderThreads) : gl_(std::make_unique<Gl>()) {
    Gl& g = *gl_;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    g.program = glCreateProgram();
    glAttachShader(g.program, vs);
    glAttachShader(g.program, fs);
    // Locations take effect at linking, so they are bound before it. The numbers must match those
    // given to glVertexAttribPointer below.
    glBindAttribLocation(g.program, 0, "a_position");
    glBindAttribLocation(g.program, 1, "a_uv");
    glBindAttribLocation(g.program, 2, "a_color");
    glLinkProgram(g.program);
    // An attached shader is only marked for deletion; it goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        warnOnce("gl:link", "shader program does not link");
    }
    glUseProgram(g.program);
    g.scale = glGetUniformLocation(g.program, "u_scale");
    // Texture unit 0, the one made active at the end of this constructor.
    glUniform1i(glGetUniformLocation(g.program, "u_texture"), 0);

    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE scales the bytes to 0 to 1, so a colour of 255 leaves the texture as it is.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));

    g.textures = std::make_unique<TextureStore>(loaderThreads);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // negative scales flip the winding
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}

GlRenderer::~GlRenderer() {
    Gl& g = *gl_;
    g.textures.reset();
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteProgram(g.program);
}

// Draws a quad with each mix of power-of-two and other sides, so that work a driver puts off until
// a first draw is done here and not during a game frame.
void GlRenderer::prepareDrawing() {
    // Pages are 1024 square; a picture of its own, a glyph atlas or a
    // particle image has any size.
    constexpr int kShapes[][2] = {{1, 1}, {3, 3}, {1, 3}, {3, 1}};
    // White pixels for the largest shape, 3 * 3 * 4 = 36 bytes; a smaller one uses the front part,
    // 12 bytes for 1 x 3.
    const std::vector<std::uint8_t> pixels(3 * 3 * 4, 255);
    beginFrame(1, 1, Size(1, 1));
    for (const auto& shape : kShapes) {
        const TextureId texture = createTexture(
            shape[0], shape[1], std::span(pixels).first(std::size_t(shape[0]) * shape[1] * 4));
        const Vertex corners[4] = {{0, 0, 0, 1, 255, 255, 255, 255},
                                   {1, 0, 1, 1, 255, 255, 255, 255},
                                   {1, 1, 1, 0, 255, 255, 255, 255},
                                   {0, 1, 0, 0, 255, 255, 255, 255}};
        drawQuad(texture, corners, BlendFunc{});
        // Releasing flushes, so each quad gets a draw call of its own while its texture still
        // exists.
        releaseTexture(texture);
    }
    endFrame();
    // Waits until GL has carried out the draws; the clear after it wipes what they left.
    glFinish();
    glClear(GL_COLOR_BUFFER_BIT);
    gl_->textures->takeWork();
}

// The drawable size is in pixels, while space is the size in the units vertices use. Everything
// drawn before the next setSpace is scaled by it.
void GlRenderer::beginFrame(int drawableWidth, int drawableHeight, Size space, Color4F clear) {
    gl_->width = drawableWidth;
    gl_->height = drawableHeight;
    drawCalls_ = 0;
    gl_->textures->beginFrame();
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    setSpace(space);
}

// Starts a frame in the texture store without clearing or resizing anything on screen. While
// looking_ is set, drawTriangles returns before it asks the store for a place.
void GlRenderer::beginLooking() {
    gl_->textures->beginFrame();
    looking_ = true;
}

void GlRenderer::setSpace(Size space) {
    // Pending vertices are in the old space's units, so they must be drawn before the scale
    // changes.
    flush();
    glUseProgram(gl_->program);
    // An empty space gives scale 0 instead of a division by zero; its triangles collapse and draw
    // nothing.
    glUniform2f(gl_->scale, space.width > 0 ? 2.0f / space.width : 0.0f,
                space.height > 0 ? 2.0f / space.height : 0.0f);
}

void GlRenderer::endFrame() {
    // The flush comes first because it may add a draw call to the count, and because the batch
    // still needs its texture from the store.
    flush();
    lastDrawCalls_ = drawCalls_;
    gl_->textures->endFrame();
}

namespace {

// True when each group of four vertices is drawn as the triangles 0 1 2 and 0 2 3, in order. Eight
// vertices need 12 indices; the one at i = 8 must be 8 / 6 * 4 + kQuad[2] = 6.
bool isQuadList(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices) {
    static constexpr std::uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertices.size() % 4 != 0 || indices.size() != vertices.size() / 4 * 6) {
        return false;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] != i / 6 * 4 + kQuad[i % 6]) {
            return false;
        }
    }
    return true;
}

// The piece of a quad that shows what was kept of a trimmed picture: the rest
// would sample only clear pixels. False when the quad's texture coordinates
// are not a rectangle's corners, or it is not flat enough to clip.
bool clipQuad(const TextureStore::Place& place, const Vertex* q, std::vector<Vertex>& out) {
    float umin = q[0].u, umax = q[0].u, vmin = q[0].v, vmax = q[0].v;
    for (int i = 1; i < 4; ++i) {
        umin = std::min(umin, q[i].u);
        umax = std::max(umax, q[i].u);
        vmin = std::min(vmin, q[i].v);
        vmax = std::max(vmax, q[i].v);
    }
    // Allows for float rounding when a corner is compared with the extremes.
    constexpr float kSlack = 1e-5f;
    for (int i = 0; i < 4; ++i) {
        const bool uEnd = std::abs(q[i].u - umin) < kSlack || std::abs(q[i].u - umax) < kSlack;
        const bool vEnd = std::abs(q[i].v - vmin) < kSlack || std::abs(q[i].v - vmax) < kSlack;
        if (!uEnd || !vEnd) {
            return false;
        }
    }
    // The two edges leaving corner 0, in texture coordinates. A determinant near zero means they
    // span no area, so no position could be worked out from u and v.
    const float du1 = q[1].u - q[0].u, dv1 = q[1].v - q[0].v;
    const float du3 = q[3].u - q[0].u, dv3 = q[3].v - q[0].v;
    const float det = du1 * dv3 - du3 * dv1;
    if (std::abs(det) < 1e-12f) {
        return false;
    }
    // The overlap of the quad's texture area and the kept area. When it is empty the answer is
    // still true with nothing added, so the caller draws nothing and does not untrim.
    const float cu0 = std::max(umin, place.ku0), cu1 = std::min(umax, place.ku1);
    const float cv0 = std::max(vmin, place.kv0), cv1 = std::min(vmax, place.kv1);
    if (cu0 >= cu1 || cv0 >= cv1) {
        return true;  // all of it over clear borders
    }
    // Positions are affine in the texture coordinates over a drawn quad.
    auto at = [&](float u, float v) {
        // a and b are the shares of the edges to corners 1 and 3 that lead to (u, v). With corners
        // 0, 1 and 3 at (0, 1), (1, 1) and (0, 0), det is -1, and the point (0.25, 0.75) gives a =
        // 0.25 and b = 0.25.
        const float a = ((u - q[0].u) * dv3 - du3 * (v - q[0].v)) / det;
        const float b = (du1 * (v - q[0].v) - (u - q[0].u) * dv1) / det;
        Vertex r = q[0];
        r.x = q[0].x + a * (q[1].x - q[0].x) + b * (q[3].x - q[0].x);
        r.y = q[0].y + a * (q[1].y - q[0].y) + b * (q[3].y - q[0].y);
        r.u = u;
        r.v = v;
        return r;
    };
    // Four vertices at a time, going around the quad, as the 0 1 2, 0 2 3 indices built in
    // drawTriangles expect.
    out.push_back(at(cu0, cv1));
    out.push_back(at(cu1, cv1));
    out.push_back(at(cu1, cv0));
    out.push_back(at(cu0, cv0));
    return true;
}

}  // namespace

void GlRenderer::drawTriangles(TextureId texture, std::span<const Vertex> vertices,
                               std::span<const std::uint16_t> indices, BlendFunc blend) {
    Gl& g = *gl_;
    // A draw with more vertices than 16-bit indices reach is dropped, not split.
    if (looking_ || vertices.empty() || indices.size() < 3 || vertices.size() > kMaxBatchVertices) {
        return;
    }
    if (!isBlendFactor(blend.src) || !isBlendFactor(blend.dst)) {
        warnOnce("gl:blend", "unknown blend factor; using alpha blending");
        blend = BlendFunc{};
    }
    TextureStore::Place place;
    if (!g.textures->place(texture, place)) {
        return;  // not loaded yet: the store has noted it
    }
    // The kept area is a rectangle, so when all vertices lie in it their triangles do too, and no
    // clipping is needed.
    const bool inside = std::all_of(vertices.begin(), vertices.end(),
                                    [&](const Vertex& v) { return place.keeps(v.u, v.v); });
    if (place.trimmed() && !inside) {
        g.clipped.clear();
        bool clipped = isQuadList(vertices, indices);
        // The first quad that cannot be clipped ends the loop. What g.clipped holds by then goes
        // unused, and the whole draw takes the untrimmed path.
        for (std::size_t q = 0; clipped && q < vertices.size(); q += 4) {
            clipped = clipQuad(place, &vertices[q], g.clipped);
        }
        if (!clipped) {
            flush();  // the pending batch may use the page the picture leaves
            g.textures->untrim(texture);
            // Untrimming can change where the picture lies, so its place is asked for again;
            // without one, this draw is skipped.
            if (g.textures->place(texture, place)) {
                append(place, vertices, indices, blend);
            }
            return;
        }
        g.quadIndices.clear();
        // clipQuad adds four vertices or none, so the list still consists of whole quads and is no
        // longer than the input, which keeps the indices within 16 bits.
        for (std::size_t q = 0; q < g.clipped.size(); q += 4) {
            for (int k : {0, 1, 2, 0, 2, 3}) {
                g.quadIndices.push_back(static_cast<std::uint16_t>(q + k));
            }
        }
        if (!g.clipped.empty()) {
            append(place, g.clipped, g.quadIndices, blend);
        }
        return;
    }
    append(place, vertices, indices, blend);
}

void GlRenderer::append(const TextureStore::Place& place, std::span<const Vertex> vertices,
                        std::span<const std::uint16_t> indices, BlendFunc blend) {
    Gl& g = *gl_;
    // The batch grows as long as texture and blending stay the same and the vertices fit. Draws
    // are never reordered, since blending depends on what lies beneath.
    if (place.gl != g.texture || !(blend == g.blend) ||
        g.vertices.size() + vertices.size() > kMaxBatchVertices) {
        flush();
        g.texture = place.gl;
        g.blend = blend;
    }
    // Read after the possible flush, which empties the batch and makes this 0.
    const auto base = static_cast<std::uint16_t>(g.vertices.size());
    g.vertices.insert(g.vertices.end(), vertices.begin(), vertices.end());
    if (!place.whole()) {
        // Into the picture's rectangle of its atlas page, clamped as a texture of its own would be.
        for (auto v = g.vertices.begin() + base; v != g.vertices.end(); ++v) {
            v->u = place.u(v->u);
            v->v = place.v(v->v);
        }
    }
    // Leaves out an unfinished last triangle: of 8 indices, 6 are used.
    const std::size_t whole = indices.size() - indices.size() % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        if (indices[i] >= vertices.size()) {
            // A stray index would read another draw's vertices: drop the whole draw.
            g.vertices.resize(base);
            // Exactly i indices of this draw went in before the stray one, so removing i leaves
            // the earlier draws' indices intact.
            g.indices.resize(g.indices.size() - i);
            warnOnce("gl:index", "a draw's index points past its vertices; draw skipped");
            return;
        }
        g.indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
}

// Draws the pending batch in one call and empties it. It must run before anything the batch
// depends on changes: the scale, its texture or its blending.
void GlRenderer::flush() {
    Gl& g = *gl_;
    if (g.indices.empty()) {
        g.vertices.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glBlendFunc(g.blend.src, g.blend.dst);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(Vertex)),
                 g.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint16_t)),
                 g.indices.data(), GL_STREAM_DRAW);
    // With an index buffer bound, the null pointer is an offset: start at its first index.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.indices.size()), GL_UNSIGNED_SHORT,
                   nullptr);
    ++drawCalls_;
    g.vertices.clear();
    g.indices.clear();
}

// Uploads need no flush: the pending batch binds its texture when it is drawn,
// and a new image goes where no pending vertex looks. Pictures go between
// frames, when nothing is pending.
TextureId GlRenderer::imageTexture(const std::string& file) {
    return gl_->textures->image(file);
}

TextureId GlRenderer::createTexture(int width, int height, std::span<const std::uint8_t> rgba) {
    return gl_->textures->create(width, height, rgba);
}

void GlRenderer::releaseTexture(TextureId id) {
    flush();  // the pending batch may use it
    gl_->textures->release(id);
}

std::size_t GlRenderer::atlasPages() const {
    return gl_->textures->pageCount();
}

TextureStore& GlRenderer::textures() {
    return *gl_->textures;
}

// Reads the framebuffer as it stands and does not flush, so draws still pending are missing until
// endFrame. Returns false when no frame has set a size, or when writing the PNG fails.
bool GlRenderer::writeScreenshot(const std::filesystem::path& file) const {
    const int w = gl_->width, h = gl_->height;
    if (w <= 0 || h <= 0) {
        return false;
    }
    std::vector<std::uint8_t> raw(std::size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    Image image{w, h, std::vector<std::uint8_t>(raw.size())};
    const std::size_t row = std::size_t(w) * 4;
    // With h = 3, image row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y) {
        // GL reads bottom row first; PNG wants the top first.
        const std::uint8_t* src = &raw[std::size_t(h - 1 - y) * row];
        std::uint8_t* dst = &image.rgba[std::size_t(y) * row];
        for (std::size_t x = 0; x < row; x += 4) {
            dst[x] = src[x];
            dst[x + 1] = src[x + 1];
            dst[x + 2] = src[x + 2];
            dst[x + 3] = 255;  // the window is opaque whatever blending left in alpha
        }
    }
    return writePng(file.string(), image);
}

}  // namespace engine
