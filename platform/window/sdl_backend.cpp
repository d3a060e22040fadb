// The window backend (SDL2): the DOS program runs on a worker thread; the
// main thread owns the window, its events and the rendering, and shows the
// latest copy of the machine (display memory, DAC, text cells, mode) that
// the program published at its platform calls, at the host's refresh with
// vsync, so the picture never tears whatever the program's frame rate.
// Where OpenGL is a software rasteriser (no GPU, or Xvfb), it scales the
// picture itself into the window's surface instead, once per new picture.
//
// Needs: a display (X11 or Wayland) and, for sound, an audio device; without
// an audio device it runs silent after one warning.
// Cannot: run on the virtual clock; scripted keys work, but once the script
// is used up it waits for real keys.
//
// Recording: the recorders follow the emulated clock (here the host's) on
// the program's thread, as in headless runs. While the sound is recorded it
// is rendered along the clock there too, and the device plays that
// rendering a fixed 100 ms behind the clock instead of pulling the source
// itself (a music source can only be played once), so the file and the
// loudspeaker get the same samples and the file is exact to the sample.
// Focus changes nothing: the clock and the sound run on.
//
// Keys: Alt+Enter and F11 toggle full screen and are not delivered. While
// the window has focus it grabs the keyboard so that Alt+Esc reaches the
// program; where a desktop still takes Alt+Esc, Ctrl+F12 delivers the same
// codes (0, 1). F12 writes a screenshot into the current directory (see
// screenshot.h) and is not delivered either. Closing the window or Ctrl+C
// ends the run (status 130); when
// the program has ended, its last screen stays until a key or the close
// button.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/window/sdl_backend.h"
#include "platform/pc/clock.h"
#include "platform/internal.h"
#include "platform/pc/machine.h"
#include "platform/pc/render.h"
#include "platform/record/screenshot.h"
#include "platform/window/sdl_keymap.h"
#include "platform/pc/sound.h"
#include "platform/window/cpu_scale.h"

namespace {

// The program publishes at most this often unless it is about to wait.
constexpr int64_t PUBLISH_INTERVAL_NS = 4000000;
// How long the program may take to unwind after the window closed; with
// --record, ffmpeg may need a while to complete its file.
constexpr int64_t UNWIND_LIMIT_NS = 2000000000;
constexpr int64_t RECORD_UNWIND_LIMIT_NS = 60000000000;
// While the sound is recorded: how far behind the clock the device plays
// the rendered sound, how far its position may drift from that before it
// is set right, and how often a sleeping program's thread wakes to render.
constexpr int64_t PLAY_DELAY_NS = 100000000;
constexpr int64_t PLAY_DRIFT_FRAMES = SOUND_RATE / 25;
constexpr int64_t FOLLOW_INTERVAL_NS = 10000000;
constexpr int RING_FRAMES = 1 << 16;

// Wakes the program's thread when a key comes or the run is interrupted.
std::mutex wake_mutex;
std::condition_variable wake;

// The published copy of the machine and its generation (under view_mutex).
std::mutex view_mutex;
screen_view published;
uint64_t published_generation = 0;
// Set while an unhandled "new picture" event is in SDL's queue.
std::atomic<bool> redraw_event_pending{false};
// SDL's event type for "new picture" and for "the program has ended".
Uint32 redraw_event = 0;
// The opened sound device, 0 without one.
SDL_AudioDeviceID audio_device = 0;
// Pictures presented so far (tests look at it).
std::atomic<uint64_t> presented{0};
// True while the device plays the sound rendered along the clock.
bool sound_from_clock = false;
// That sound's last RING_FRAMES frames, the count rendered so far and the
// device's next frame (under ring_mutex).
std::mutex ring_mutex;
int16_t ring[2 * RING_FRAMES];
int64_t ring_end = 0;
int64_t play_position = 0;

// True when the machine shows what `view` holds. A paced part publishes
// each frame twice (before its wait and after it), and drawing the same
// picture again would double the window's work.
bool shows(const screen_view& view)
{
    return view.mode == machine.mode && view.cursor_col == machine.cursor_col &&
           view.cursor_row == machine.cursor_row && std::memcmp(view.dac, machine.dac, DAC_BYTES) == 0 &&
           std::memcmp(view.cells, machine.cells, sizeof view.cells) == 0 &&
           std::memcmp(view.memory, machine.memory, SCREEN_BYTES) == 0;
}

class window_machine final : public platform_backend {
public:
    bool headless() const override { return false; }

    void publish(bool force) override
    {
        const int64_t now = host_now_ns();
        if (!force && now - last_publish < PUBLISH_INTERVAL_NS) return;
        last_publish = now;
        {
            std::lock_guard<std::mutex> lock(view_mutex);
            if (published_generation != 0 && shows(published)) return;
            machine_capture(published);
            ++published_generation;
        }
        if (!redraw_event_pending.exchange(true)) {
            SDL_Event e{};
            e.type = redraw_event;
            SDL_PushEvent(&e);
        }
    }

    void sleep_until(int64_t deadline_ns) override
    {
        wait_while_following([] { return run_interrupted.load(); }, deadline_ns);
    }

    void wait_for_key(std::optional<int64_t> deadline_ns) override
    {
        auto ready = [] { return run_interrupted.load() || keyboard_has_code(); };
        if (deadline_ns) {
            wait_while_following(ready, *deadline_ns);
            return;
        }
        if (!sound_from_clock) {
            std::unique_lock<std::mutex> lock(wake_mutex);
            wake.wait(lock, ready);
            return;
        }
        while (!ready()) wait_while_following(ready, host_now_ns() + FOLLOW_INTERVAL_NS);
    }

    void play_rendered_sound(const int16_t* samples, int frames) override
    {
        std::lock_guard<std::mutex> lock(ring_mutex);
        for (int i = 0; i < frames; ++i, ++ring_end) {
            const int64_t at = 2 * (ring_end % RING_FRAMES);
            ring[at] = samples[2 * i];
            ring[at + 1] = samples[2 * i + 1];
        }
    }

    void lock_audio() override
    {
        if (audio_device) SDL_LockAudioDevice(audio_device);
    }
    void unlock_audio() override
    {
        if (audio_device) SDL_UnlockAudioDevice(audio_device);
    }
    // A recorded sound is produced even without a device.
    bool sound_on() const override { return audio_device != 0 || sound_from_clock; }

private:
    // Waits until `ready` or the host's steady clock reads `deadline_ns`.
    // While the device plays the rendered sound, the thread wakes every
    // FOLLOW_INTERVAL_NS to render more (and take the video frames due).
    template <class predicate>
    void wait_while_following(predicate ready, int64_t deadline_ns)
    {
        for (;;) {
            const int64_t until = sound_from_clock ? std::min(deadline_ns, host_now_ns() + FOLLOW_INTERVAL_NS)
                                                   : deadline_ns;
            {
                std::unique_lock<std::mutex> lock(wake_mutex);
                wake.wait_until(lock, std::chrono::steady_clock::time_point{std::chrono::nanoseconds(until)}, ready);
            }
            if (ready() || host_now_ns() >= deadline_ns) return;
            recorders_follow_clock(clock_now_ns());
        }
    }

    int64_t last_publish = 0;
};

window_machine window_instance;

void wake_program()
{
    { std::lock_guard<std::mutex> lock(wake_mutex); }
    wake.notify_all();
}

void audio_callback(void*, Uint8* stream, int len)
{
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int frames = len / 4;
    if (!sound_from_clock) {
        sound_pull(out, frames);
        return;
    }
    // The rendered sound PLAY_DELAY_NS behind the clock; played on without a
    // jump unless the device's own clock drifted too far from ours.
    const int64_t due = mul_div_floor(std::max<int64_t>(0, clock_now_ns() - PLAY_DELAY_NS), SOUND_RATE, 1000000000);
    std::lock_guard<std::mutex> lock(ring_mutex);
    if (play_position < due - PLAY_DRIFT_FRAMES || play_position > due + PLAY_DRIFT_FRAMES) play_position = due;
    for (int i = 0; i < frames; ++i, ++play_position) {
        const bool held = play_position < ring_end && play_position >= ring_end - RING_FRAMES;
        const int64_t at = 2 * (play_position % RING_FRAMES);
        out[2 * i] = held ? ring[at] : 0;
        out[2 * i + 1] = held ? ring[at + 1] : 0;
    }
}

// Opens the sound device. ALSA writes several lines of its own to standard
// error when there is no sound card; they are kept back while the device
// opens, so that a missing device costs the user one line of ours.
void open_audio()
{
    std::fflush(stderr);
    const int saved_stderr = ::dup(STDERR_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_stderr >= 0 && null_fd >= 0) ::dup2(null_fd, STDERR_FILENO);
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (opened) {
        SDL_AudioSpec want{};
        want.freq = SOUND_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // about 21 ms
        want.callback = audio_callback;
        SDL_AudioSpec have{};
        audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        opened = audio_device != 0;
    }
    if (saved_stderr >= 0) {
        ::dup2(saved_stderr, STDERR_FILENO);
        ::close(saved_stderr);
    }
    if (null_fd >= 0) ::close(null_fd);
    if (!opened) {
        std::fprintf(stderr, "velmarik: no audio device (%s); running silent\n", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(audio_device, 0);
}

// The window, its renderer and textures (none where it draws on its own
// surface), and drawing into it.
struct window_state {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr;   // 320x200, nearest
    SDL_Texture* text = nullptr;       // 720x400, nearest
    SDL_Texture* prescaled = nullptr;  // whole-multiple copy, linear
    int prescaled_w = 0;
    int prescaled_h = 0;
    scale_mode scale = scale_mode::sharp;
};

SDL_Texture* make_texture(SDL_Renderer* renderer, int w, int h)
{
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

bool make_textures(window_state& w)
{
    if (w.graphics) SDL_DestroyTexture(w.graphics);
    if (w.text) SDL_DestroyTexture(w.text);
    if (w.prescaled) SDL_DestroyTexture(w.prescaled);
    w.prescaled = nullptr;
    w.prescaled_w = w.prescaled_h = 0;
    w.graphics = make_texture(w.renderer, SCREEN_WIDTH, SCREEN_HEIGHT);
    w.text = make_texture(w.renderer, TEXT_WIDTH, TEXT_HEIGHT);
    return w.graphics && w.text;
}

// The source texture scaled by whole multiples (nearest) into a target
// texture; the caller then filters that linearly to the final size, which
// keeps pixels sharp at any window size.
SDL_Texture* prescale(window_state& w, SDL_Texture* source, int src_w, int src_h, int dest_w, int dest_h)
{
    const int mx = std::max(1, dest_w / src_w);
    const int my = std::max(1, dest_h / src_h);
    if ((mx == 1 && my == 1) || !SDL_RenderTargetSupported(w.renderer)) return source;
    if (w.prescaled_w != src_w * mx || w.prescaled_h != src_h * my) {
        if (w.prescaled) SDL_DestroyTexture(w.prescaled);
        w.prescaled = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, src_w * mx,
                                        src_h * my);
        w.prescaled_w = src_w * mx;
        w.prescaled_h = src_h * my;
        if (!w.prescaled) {
            w.prescaled_w = w.prescaled_h = 0;
            return source;
        }
        SDL_SetTextureScaleMode(w.prescaled, SDL_ScaleModeLinear);
    }
    SDL_SetRenderTarget(w.renderer, w.prescaled);
    SDL_RenderCopy(w.renderer, source, nullptr, nullptr);
    SDL_SetRenderTarget(w.renderer, nullptr);
    return w.prescaled;
}

// Where the picture goes in an out_w x out_h window.
SDL_Rect picture_rect(scale_mode scale, int out_w, int out_h, int src_w, int src_h)
{
    if (scale == scale_mode::square) {
        const int m = std::max(1, std::min(out_w / src_w, out_h / src_h));
        return {(out_w - src_w * m) / 2, (out_h - src_h * m) / 2, src_w * m, src_h * m};
    }
    // Both screens fill a 4:3 frame, letterboxed.
    int dw = out_w;
    int dh = out_w * 3 / 4;
    if (dh > out_h) {
        dh = out_h;
        dw = out_h * 4 / 3;
    }
    return {(out_w - dw) / 2, (out_h - dh) / 2, dw, dh};
}

void present_rendered(window_state& w, const uint32_t* pixels, int src_w, int src_h, SDL_Texture* source)
{
    SDL_UpdateTexture(source, nullptr, pixels, src_w * 4);
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(w.renderer, &out_w, &out_h);
    const SDL_Rect dest = picture_rect(w.scale, out_w, out_h, src_w, src_h);
    if (w.scale == scale_mode::sharp) source = prescale(w, source, src_w, src_h, dest.w, dest.h);
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, source, nullptr, &dest);
    SDL_RenderPresent(w.renderer);
}

// The same picture scaled on the CPU into the window's surface, which SDL
// hands to the X server in shared memory where it can. A picture that does
// not fit the window, or a surface that is not 0x00RRGGBB, goes through a
// staging buffer.
void present_on_surface(window_state& w, const uint32_t* pixels, int src_w, int src_h)
{
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface) return;
    const SDL_Rect dest = picture_rect(w.scale, surface->w, surface->h, src_w, src_h);
    const SDL_Rect borders[4] = {
        {0, 0, surface->w, dest.y},
        {0, dest.y + dest.h, surface->w, surface->h - dest.y - dest.h},
        {0, dest.y, dest.x, dest.h},
        {dest.x + dest.w, dest.y, surface->w - dest.x - dest.w, dest.h},
    };
    SDL_FillRects(surface, borders, 4, SDL_MapRGB(surface->format, 0, 0, 0));
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect visible{};
    if (SDL_IntersectRect(&dest, &whole, &visible) && (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
        const bool sharp = w.scale == scale_mode::sharp;
        const Uint32 format = surface->format->format;
        uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(visible.y) * surface->pitch +
                          static_cast<ptrdiff_t>(visible.x) * surface->format->BytesPerPixel;
        if ((format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && SDL_RectEquals(&visible, &dest)) {
            draw_scaled(pixels, src_w, src_h, reinterpret_cast<uint32_t*>(target), surface->pitch / 4, dest.w, dest.h,
                        sharp);
        } else {
            static std::vector<uint32_t> staging;
            staging.resize(static_cast<size_t>(dest.w) * static_cast<size_t>(dest.h));
            draw_scaled(pixels, src_w, src_h, staging.data(), dest.w, dest.w, dest.h, sharp);
            const uint32_t* from = staging.data() + static_cast<ptrdiff_t>(visible.y - dest.y) * dest.w + (visible.x - dest.x);
            SDL_ConvertPixels(visible.w, visible.h, SDL_PIXELFORMAT_RGB888, from, dest.w * 4, format, target,
                              surface->pitch);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(w.window);
}

void present(window_state& w, const screen_view& view)
{
    static uint32_t pixels[TEXT_WIDTH * TEXT_HEIGHT];
    const int src_w = view_width(view);
    const int src_h = view_height(view);
    view_to_xrgb(view, blink_phase_at(clock_now_ns()), pixels);
    if (w.renderer)
        present_rendered(w, pixels, src_w, src_h, view.mode == 0x13 ? w.graphics : w.text);
    else
        present_on_surface(w, pixels, src_w, src_h);
    ++presented;
}

// True when the renderer draws on the CPU: SDL's software renderer, or
// OpenGL on a software rasteriser (Mesa's llvmpipe, softpipe or swrast, as
// under Xvfb or without a GPU driver), which would spend most of a core on
// the scaling passes that present() asks for.
bool draws_on_cpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // glGetString(GL_RENDERER) in the renderer's context, current after its
    // creation; our own constant and type spare us the OpenGL headers.
    using gl_get_string = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GL_RENDERER = 0x1F01;
    const auto get_string = reinterpret_cast<gl_get_string>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER)) : nullptr;
    if (!name) return false;
    return std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
           std::strstr(name, "Software Rasterizer") || std::strstr(name, "SWR");
}

// Hardware OpenGL needs a GPU's device node (DRM, or NVIDIA's own). Without
// one there is only a software rasteriser, and merely starting Mesa's
// llvmpipe would cost about 0.1 s before the first picture.
bool gpu_device_present()
{
    return ::access("/dev/dri", F_OK) == 0 || ::access("/dev/nvidiactl", F_OK) == 0;
}

bool open_window(window_state& w, const platform_config& config)
{
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow("Velmarik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, flags);
    if (!w.window) return false;
    w.scale = config.scale;
    if (gpu_device_present())
        w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (w.renderer && draws_on_cpu(w.renderer)) {
        SDL_DestroyRenderer(w.renderer);
        w.renderer = nullptr;
    }
    if (!w.renderer) {
        // The window's own surface, which SDL would otherwise draw through
        // the same OpenGL; the user's SDL_FRAMEBUFFER_ACCELERATION still wins.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(w.window)) return false;
    }
    SDL_SetWindowMinimumSize(w.window, 320, 240);
    SDL_SetWindowKeyboardGrab(w.window, SDL_TRUE);
    // Keys come from key presses alone; no input method should pop up.
    SDL_StopTextInput();
    return !w.renderer || make_textures(w);
}

void close_window(window_state& w)
{
    if (w.prescaled) SDL_DestroyTexture(w.prescaled);
    if (w.graphics) SDL_DestroyTexture(w.graphics);
    if (w.text) SDL_DestroyTexture(w.text);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
}

void toggle_fullscreen(SDL_Window* window)
{
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool is_modifier(SDL_Scancode sc)
{
    return (sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) || sc == SDL_SCANCODE_CAPSLOCK ||
           sc == SDL_SCANCODE_NUMLOCKCLEAR || sc == SDL_SCANCODE_SCROLLLOCK;
}

// The main thread's side of a run.
struct event_loop {
    window_state& w;
    bool quit = false;          // close button, Ctrl+C
    bool key_after_end = false; // a key pressed after the program ended
    bool program_ended = false;
    bool dirty = true;
    // The picture on the screen (for screenshots).
    const screen_view* shown = nullptr;

    void handle(const SDL_Event& e)
    {
        if (e.type == redraw_event) {
            redraw_event_pending = false;
            dirty = true;
            return;
        }
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
            dirty = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (w.renderer) make_textures(w);
            dirty = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            dirty = true;
            break;
        case SDL_KEYDOWN:
            key_down(e.key);
            break;
        default:
            break;
        }
    }

    void key_down(const SDL_KeyboardEvent& k)
    {
        const SDL_Scancode sc = k.keysym.scancode;
        const Uint16 mod = k.keysym.mod;
        if (((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) ||
            sc == SDL_SCANCODE_F11) {
            if (!k.repeat) toggle_fullscreen(w.window);
            return;
        }
        if (is_modifier(sc)) return;
        if (sc == SDL_SCANCODE_F12 && !(mod & KMOD_CTRL)) {
            if (!k.repeat) screenshot();
            return;
        }
        if (program_ended) {
            key_after_end = true;
            return;
        }
        keystroke key{};
        if (sc == SDL_SCANCODE_F12 && (mod & KMOD_CTRL))
            key = {0, 0x01};  // the stand-in for Alt+Esc
        else if (!pc_keystroke(sc, k.keysym.sym, mod, key))
            return;
        keyboard_push(key.ascii, key.scan);
        wake_program();
    }

    void screenshot()
    {
        std::string names;
        std::string error;
        if (write_screenshot(".", *shown, blink_phase_at(clock_now_ns()), names, error))
            std::fprintf(stderr, "velmarik: screenshot %s\n", names.c_str());
        else
            std::fprintf(stderr, "%s\n", error.c_str());
    }

    // Waits for events, at most until the text cursor's next blink.
    void pump(int timeout_ms)
    {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout_ms)) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
    }

    void show(screen_view& view, uint64_t& generation, blink_phase& blink)
    {
        {
            std::lock_guard<std::mutex> lock(view_mutex);
            if (published_generation != generation) {
                generation = published_generation;
                view = published;
                dirty = true;
            }
        }
        const blink_phase now = blink_phase_at(clock_now_ns());
        if (view.mode != 0x13 && (now.cursor_on != blink.cursor_on || now.text_on != blink.text_on)) dirty = true;
        blink = now;
        if (!dirty) return;
        dirty = false;
        present(w, view);
    }

    int timeout_ms(const screen_view& view) const
    {
        if (view.mode == 0x13) return 100;
        // The next blink change comes at the next multiple of 8 refreshes.
        const int64_t now = clock_now_ns();
        const int64_t next = refresh_start((refresh_index(now) / 8 + 1) * 8);
        return static_cast<int>(std::clamp<int64_t>((next - now) / 1000000 + 1, 1, 100));
    }
};

}  // namespace

uint64_t window_pictures_presented() { return presented.load(); }

int run_window(dos_entry entry, int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "velmarik: no display available; use --headless to run without a window\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velmarik: no display available (%s); use --headless to run without a window\n",
                     SDL_GetError());
        return 1;
    }
    // Without a display SDL quietly falls back to drawing into memory.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        std::fprintf(stderr, "velmarik: no display available; use --headless to run without a window\n");
        SDL_Quit();
        return 1;
    }
    window_state w;
    if (!open_window(w, platform_settings())) {
        std::fprintf(stderr, "velmarik: cannot open the window: %s\n", SDL_GetError());
        close_window(w);
        SDL_Quit();
        return 1;
    }
    redraw_event = SDL_RegisterEvents(1);
    sound_from_clock = recording_sound();
    ring_end = 0;
    play_position = 0;
    open_audio();

    active_backend = &window_instance;
    published_generation = 0;
    presented = 0;
    window_instance.publish(true);

    std::atomic<bool> done{false};
    int status = 0;
    std::thread program([&] {
        status = platform_run_entry(entry, argc, argv);
        done = true;
        SDL_Event e{};
        e.type = redraw_event;
        SDL_PushEvent(&e);
    });

    event_loop loop{w};
    static screen_view view;
    machine_capture(view);
    loop.shown = &view;
    uint64_t generation = 0;
    blink_phase blink{};
    int64_t unwind_deadline = 0;
    while (!done) {
        loop.pump(loop.timeout_ms(view));
        if (loop.quit && !run_interrupted) {
            run_interrupted = true;
            wake_program();
            unwind_deadline =
                host_now_ns() + (platform_settings().record.empty() ? UNWIND_LIMIT_NS : RECORD_UNWIND_LIMIT_NS);
        }
        if (run_interrupted && host_now_ns() > unwind_deadline && !done) {
            std::fprintf(stderr, "velmarik: the program does not stop; leaving it\n");
            std::fflush(stdout);
            std::_Exit(130);
        }
        loop.show(view, generation, blink);
    }
    program.join();

    // The last screen stays until a key, a scripted key or the close button.
    if (status != 130 && !loop.quit) {
        loop.program_ended = true;
        const std::optional<int64_t> scripted = keyboard_next_script_time();
        while (!loop.quit && !loop.key_after_end && !(scripted && clock_now_ns() >= *scripted)) {
            loop.pump(loop.timeout_ms(view));
            loop.show(view, generation, blink);
        }
    }

    active_backend = &headless_backend();
    if (audio_device) SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
    close_window(w);
    SDL_Quit();
    return status;
}
