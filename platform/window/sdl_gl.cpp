// OpenGL through SDL: the functions fetched by name from the context (no
// OpenGL library is linked), one program, two index textures and the
// palette.
#include "platform/window/sdl_gl.h"

#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/look/look_shader.h"
#include "platform/look/placement.h"
#include "platform/window/sdl_display.h"

namespace {

// The functions used, fetched once a context is current (those of OpenGL
// 1.1 have no pointer types of their own).
#define GL_FUNCTIONS(X)                                  \
    X(decltype(&::glGetString), glGetString)             \
    X(PFNGLCREATESHADERPROC, glCreateShader)             \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)             \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)           \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)               \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)     \
    X(PFNGLDELETESHADERPROC, glDeleteShader)             \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)           \
    X(PFNGLATTACHSHADERPROC, glAttachShader)             \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)               \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)             \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)   \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)           \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                 \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                   \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                   \
    X(decltype(&::glGenTextures), glGenTextures)         \
    X(decltype(&::glDeleteTextures), glDeleteTextures)   \
    X(decltype(&::glBindTexture), glBindTexture)         \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)           \
    X(decltype(&::glTexParameteri), glTexParameteri)     \
    X(decltype(&::glTexImage2D), glTexImage2D)           \
    X(decltype(&::glTexSubImage2D), glTexSubImage2D)     \
    X(decltype(&::glPixelStorei), glPixelStorei)         \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)       \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays) \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)       \
    X(decltype(&::glViewport), glViewport)               \
    X(decltype(&::glDrawArrays), glDrawArrays)           \
    X(decltype(&::glReadPixels), glReadPixels)           \
    X(decltype(&::glGetError), glGetError)

struct gl_functions {
#define DECLARE(type, name) type name = nullptr;
    GL_FUNCTIONS(DECLARE)
#undef DECLARE
};

}  // namespace

struct gl_picture {
    SDL_GLContext context = nullptr;
    gl_functions f;
    GLuint program = 0;
    GLuint vertex_array = 0;
    GLuint graphics = 0;  // 320x200 indexes
    GLuint text = 0;      // 720x400 indexes
    GLuint palette = 0;   // 256x1 colours
    GLint rect = -1;
    GLint output_height = -1;
    GLint look = -1;
    bool es = false;
    // What the last picture was, to draw it again.
    bool graphics_shown = true;
    scale_mode last_look = scale_mode::sharp;
};

bool software_rasteriser(const char* name)
{
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software Rasterizer") ||
           std::strstr(name, "SWR") || std::strstr(name, "SwiftShader");
}

static GLuint compile(gl_functions& f, GLenum kind, const std::string& source)
{
    const GLuint shader = f.glCreateShader(kind);
    const char* text = source.c_str();
    f.glShaderSource(shader, 1, &text, nullptr);
    f.glCompileShader(shader);
    GLint ok = 0;
    f.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        f.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        SDL_SetError("the look's shader does not compile: %s", log);
        f.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

static GLuint make_texture(gl_functions& f, GLint format, GLenum layout, int w, int h)
{
    GLuint t = 0;
    f.glGenTextures(1, &t);
    f.glBindTexture(GL_TEXTURE_2D, t);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f.glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, layout, GL_UNSIGNED_BYTE, nullptr);
    return t;
}

// The program, the textures and the uniforms' places, in the current
// context; false (SDL_GetError says why) when any fails.
static bool build(gl_picture& gl, bool es)
{
    gl_functions& f = gl.f;
    // The shaders' own first line is the ES one.
    const std::string version = es ? "#version 300 es\n" : "#version 330 core\n";
    std::string vertex = look_vertex_shader;
    vertex.replace(0, vertex.find('\n') + 1, version);
    std::string fragment = look_fragment_shader;
    fragment.replace(0, fragment.find('\n') + 1, version);
    const GLuint vs = compile(f, GL_VERTEX_SHADER, vertex);
    const GLuint fs = vs ? compile(f, GL_FRAGMENT_SHADER, fragment) : 0;
    if (!fs) {
        if (vs) f.glDeleteShader(vs);
        return false;
    }
    gl.program = f.glCreateProgram();
    f.glAttachShader(gl.program, vs);
    f.glAttachShader(gl.program, fs);
    f.glLinkProgram(gl.program);
    f.glDeleteShader(vs);
    f.glDeleteShader(fs);
    GLint ok = 0;
    f.glGetProgramiv(gl.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        f.glGetProgramInfoLog(gl.program, sizeof log, nullptr, log);
        SDL_SetError("the look's shader does not link: %s", log);
        return false;
    }
    f.glUseProgram(gl.program);
    f.glUniform1i(f.glGetUniformLocation(gl.program, "u_indexes"), 0);
    f.glUniform1i(f.glGetUniformLocation(gl.program, "u_palette"), 1);
    gl.rect = f.glGetUniformLocation(gl.program, "u_rect");
    gl.output_height = f.glGetUniformLocation(gl.program, "u_output_height");
    gl.look = f.glGetUniformLocation(gl.program, "u_look");
    f.glGenVertexArrays(1, &gl.vertex_array);
    f.glBindVertexArray(gl.vertex_array);
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f.glActiveTexture(GL_TEXTURE1);
    gl.palette = make_texture(f, GL_RGBA8, GL_RGBA, 256, 1);
    f.glActiveTexture(GL_TEXTURE0);
    gl.text = make_texture(f, GL_R8, GL_RED, TEXT_WIDTH, TEXT_HEIGHT);
    gl.graphics = make_texture(f, GL_R8, GL_RED, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (f.glGetError() != GL_NO_ERROR) {
        SDL_SetError("the look's textures cannot be made");
        return false;
    }
    return true;
}

// A context of `profile`, current, with its functions; false without one.
static bool make_context(gl_picture& gl, SDL_Window* window, int profile, int major, int minor)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    gl.context = SDL_GL_CreateContext(window);
    if (!gl.context) return false;
    bool all = true;
#define FETCH(type, name)                                             \
    gl.f.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    all = all && gl.f.name;
    GL_FUNCTIONS(FETCH)
#undef FETCH
    if (all) return true;
    SDL_GL_DeleteContext(gl.context);
    gl.context = nullptr;
    SDL_SetError("OpenGL lacks functions the look needs");
    return false;
}

gl_picture* gl_open(SDL_Window* window, bool accept_software, bool& software)
{
    software = false;
    auto* gl = new gl_picture;
    bool es = false;
    // A desktop context that a GPU's reset leaves lost, and says so, rather
    // than undefined; not every OpenGL ES takes that request.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    const bool core = make_context(*gl, window, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
    if (!core) {
        es = true;
        if (!make_context(*gl, window, SDL_GL_CONTEXT_PROFILE_ES, 3, 0)) {
            delete gl;
            return nullptr;
        }
    }
    const char* renderer = reinterpret_cast<const char*>(gl->f.glGetString(GL_RENDERER));
    software = !renderer || software_rasteriser(renderer);
    gl->es = es;
    if ((software && !accept_software) || !build(*gl, es)) {
        gl_close(gl);
        return nullptr;
    }
    // Shown at the display's refresh.
    SDL_GL_SetSwapInterval(1);
    return gl;
}

bool gl_is_es(const gl_picture* gl) { return gl->es; }

void gl_close(gl_picture* gl)
{
    if (!gl) return;
    if (gl->program) {
        gl->f.glDeleteProgram(gl->program);
        const GLuint textures[] = {gl->graphics, gl->text, gl->palette};
        gl->f.glDeleteTextures(3, textures);
        gl->f.glDeleteVertexArrays(1, &gl->vertex_array);
    }
    if (gl->context) SDL_GL_DeleteContext(gl->context);
    delete gl;
}

static void draw(gl_picture* gl, SDL_Window* window)
{
    gl_functions& f = gl->f;
    int out_w = 0;
    int out_h = 0;
    window_pixel_size(window, out_w, out_h);
    const int src_w = gl->graphics_shown ? SCREEN_WIDTH : TEXT_WIDTH;
    const int src_h = gl->graphics_shown ? SCREEN_HEIGHT : TEXT_HEIGHT;
    const picture_placement p = place_picture(gl->last_look, out_w, out_h, src_w, src_h);
    f.glViewport(0, 0, out_w, out_h);
    f.glBindTexture(GL_TEXTURE_2D, gl->graphics_shown ? gl->graphics : gl->text);
    f.glUniform4i(gl->rect, p.x, p.y, p.w, p.h);
    f.glUniform1i(gl->output_height, out_h);
    f.glUniform1i(gl->look, shader_look(gl->last_look));
    f.glDrawArrays(GL_TRIANGLES, 0, 3);
}

bool gl_present(gl_picture* gl, SDL_Window* window, scale_mode look, const screen_view& view, blink_phase blink)
{
    gl_functions& f = gl->f;
    uint32_t colours[256];
    dac_to_xrgb(view.dac, colours);
    uint8_t palette[256 * 4];
    for (int i = 0; i < 256; ++i) {
        palette[4 * i] = static_cast<uint8_t>(colours[i] >> 16);
        palette[4 * i + 1] = static_cast<uint8_t>(colours[i] >> 8);
        palette[4 * i + 2] = static_cast<uint8_t>(colours[i]);
        palette[4 * i + 3] = 255;
    }
    f.glActiveTexture(GL_TEXTURE1);
    f.glBindTexture(GL_TEXTURE_2D, gl->palette);
    f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, palette);
    f.glActiveTexture(GL_TEXTURE0);
    gl->graphics_shown = view.mode == 0x13;
    gl->last_look = look;
    if (gl->graphics_shown) {
        f.glBindTexture(GL_TEXTURE_2D, gl->graphics);
        f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GL_RED, GL_UNSIGNED_BYTE, view.memory);
    } else {
        static uint8_t indexes[TEXT_WIDTH * TEXT_HEIGHT];
        text_to_indexes(view, blink, indexes);
        f.glBindTexture(GL_TEXTURE_2D, gl->text);
        f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TEXT_WIDTH, TEXT_HEIGHT, GL_RED, GL_UNSIGNED_BYTE, indexes);
    }
    draw(gl, window);
    // A lost context, or a driver that fails at what it took before, says
    // so here; the picture may then be anything.
    if (f.glGetError() != GL_NO_ERROR) return false;
    SDL_GL_SwapWindow(window);
    return true;
}

void gl_read_back(gl_picture* gl, SDL_Window* window, std::vector<uint32_t>& pixels, int& width, int& height)
{
    draw(gl, window);
    window_pixel_size(window, width, height);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    gl->f.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels.resize(static_cast<size_t>(width) * height);
    // OpenGL's rows run from the bottom.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        }
}
