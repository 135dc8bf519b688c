// One program serves every draw: texture times vertex colour. Texture 0 (a
// flat colour) samples a 1 x 1 white texture, so flat quads batch like any
// other texture.
#include "gl_renderer.hpp"

#include "image.hpp"

#include <engine/log.hpp>

#include <GLES2/gl2.h>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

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

GLuint uploadTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Clamped and without mipmaps, so pictures of any size work on ES 2 and WebGL 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return name;
}

}  // namespace

struct GlRenderer::Gl {
    GLuint program = 0;
    GLint scale = -1;
    GLuint vbo = 0, ibo = 0;
    GLuint white = 0;
    GLuint placeholder = 0;
    int width = 0, height = 0;
    std::unordered_map<std::string, TextureId> byName;
    std::unordered_set<TextureId> live;
    // The batch waiting to be drawn.
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    TextureId texture = 0;
    BlendFunc blend;
};

GlRenderer::GlRenderer() : gl_(std::make_unique<Gl>()) {
    Gl& g = *gl_;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    g.program = glCreateProgram();
    glAttachShader(g.program, vs);
    glAttachShader(g.program, fs);
    glBindAttribLocation(g.program, 0, "a_position");
    glBindAttribLocation(g.program, 1, "a_uv");
    glBindAttribLocation(g.program, 2, "a_color");
    glLinkProgram(g.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        warnOnce("gl:link", "shader program does not link");
    }
    glUseProgram(g.program);
    g.scale = glGetUniformLocation(g.program, "u_scale");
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
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));

    const std::uint8_t white[4] = {255, 255, 255, 255};
    g.white = uploadTexture(1, 1, white);
    const Image checker = placeholderImage();
    g.placeholder = uploadTexture(checker.width, checker.height, checker.rgba.data());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // negative scales flip the winding
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}

GlRenderer::~GlRenderer() {
    Gl& g = *gl_;
    for (TextureId id : g.live) {
        const GLuint name = id;
        glDeleteTextures(1, &name);
    }
    glDeleteTextures(1, &g.white);
    glDeleteTextures(1, &g.placeholder);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteProgram(g.program);
}

void GlRenderer::beginFrame(int drawableWidth, int drawableHeight, Size space, Color4F clear) {
    gl_->width = drawableWidth;
    gl_->height = drawableHeight;
    drawCalls_ = 0;
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    setSpace(space);
}

void GlRenderer::setSpace(Size space) {
    flush();
    glUseProgram(gl_->program);
    glUniform2f(gl_->scale, space.width > 0 ? 2.0f / space.width : 0.0f,
                space.height > 0 ? 2.0f / space.height : 0.0f);
}

void GlRenderer::endFrame() {
    flush();
    lastDrawCalls_ = drawCalls_;
}

void GlRenderer::drawTriangles(TextureId texture, std::span<const Vertex> vertices,
                               std::span<const std::uint16_t> indices, BlendFunc blend) {
    Gl& g = *gl_;
    if (vertices.empty() || indices.size() < 3 || vertices.size() > kMaxBatchVertices) {
        return;
    }
    if (!isBlendFactor(blend.src) || !isBlendFactor(blend.dst)) {
        warnOnce("gl:blend", "unknown blend factor; using alpha blending");
        blend = BlendFunc{};
    }
    if (texture != g.texture || !(blend == g.blend) ||
        g.vertices.size() + vertices.size() > kMaxBatchVertices) {
        flush();
        g.texture = texture;
        g.blend = blend;
    }
    const auto base = static_cast<std::uint16_t>(g.vertices.size());
    g.vertices.insert(g.vertices.end(), vertices.begin(), vertices.end());
    const std::size_t whole = indices.size() - indices.size() % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        if (indices[i] >= vertices.size()) {
            // A stray index would read another draw's vertices: drop the whole draw.
            g.vertices.resize(base);
            g.indices.resize(g.indices.size() - i);
            warnOnce("gl:index", "a draw's index points past its vertices; draw skipped");
            return;
        }
        g.indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
}

void GlRenderer::flush() {
    Gl& g = *gl_;
    if (g.indices.empty()) {
        g.vertices.clear();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, g.texture ? g.texture : g.white);
    glBlendFunc(g.blend.src, g.blend.dst);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(Vertex)),
                 g.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint16_t)),
                 g.indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.indices.size()), GL_UNSIGNED_SHORT,
                   nullptr);
    ++drawCalls_;
    g.vertices.clear();
    g.indices.clear();
}

TextureId GlRenderer::imageTexture(const std::string& file) {
    Gl& g = *gl_;
    if (auto it = g.byName.find(file); it != g.byName.end()) {
        return it->second;
    }
    flush();  // uploading rebinds the texture unit
    const Image image = loadImageOrPlaceholder(file);
    const TextureId id = uploadTexture(image.width, image.height, image.rgba.data());
    g.live.insert(id);
    g.byName.emplace(file, id);
    return id;
}

TextureId GlRenderer::createTexture(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) {
        warnOnce("gl:texture", "texture pixels do not fill its size; using the checkerboard");
        return gl_->placeholder;
    }
    flush();
    const TextureId id = uploadTexture(width, height, rgba.data());
    gl_->live.insert(id);
    return id;
}

void GlRenderer::releaseTexture(TextureId id) {
    Gl& g = *gl_;
    if (!g.live.erase(id)) {
        return;  // the white and checker textures are the renderer's own
    }
    flush();
    std::erase_if(g.byName, [id](const auto& entry) { return entry.second == id; });
    const GLuint name = id;
    glDeleteTextures(1, &name);
}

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
