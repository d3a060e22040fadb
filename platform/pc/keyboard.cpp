// The BIOS keyboard buffer, the console's two-code reading of extended keys,
// and the scripted keys that fill the buffer as the clock reaches them.
#include "platform/pc/keyboard.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/pc/backend.h"
#include "platform/pc/clock.h"
#include "platform/pc/clock_internal.h"
#include "platform/pc/exit.h"
#include "platform/pc/followers.h"
#include "platform/pc/keyboard_internal.h"

// The BIOS buffer holds 15 keystrokes; further keys are dropped, as the PC
// did (with a beep).
static constexpr size_t BUFFER_KEYS = 15;

// Guards buffer: the window's thread adds keys while the program reads.
static std::mutex buffer_mutex;
// Keystrokes waiting in the BIOS buffer, oldest first.
static std::deque<keystroke> buffer;
// The scan code still to be read after an extended key's 0, or -1.
static int pending_scan = -1;
// Scripted keys not yet pressed, in time order (program thread only).
static std::deque<scripted_key> script;
// The backend's hook for what becomes of Alt+Esc, or nullptr.
static std::atomic<alt_esc_hook> alt_esc_watcher{nullptr};
// True while discard_waiting_keys drops keys (program thread only).
static bool discarding = false;

static bool is_alt_esc(keystroke key) { return key.ascii == 0 && key.scan == 0x01; }

static void tell(alt_esc_event event)
{
    if (const alt_esc_hook hook = alt_esc_watcher.load()) hook(event);
}

void keyboard_watch_alt_esc(alt_esc_hook hook) { alt_esc_watcher.store(hook); }

void keyboard_reset(std::vector<scripted_key> keys)
{
    std::lock_guard<std::mutex> lock(buffer_mutex);
    buffer.clear();
    pending_scan = -1;
    script.assign(keys.begin(), keys.end());
}

void keyboard_restart(int64_t run_ns)
{
    std::lock_guard<std::mutex> lock(buffer_mutex);
    buffer.clear();
    pending_scan = -1;
    for (scripted_key& key : script) key.time_ns = key.time_ns > run_ns ? key.time_ns - run_ns : 0;
}

bool keyboard_push(uint8_t ascii, uint8_t scan)
{
    {
        std::lock_guard<std::mutex> lock(buffer_mutex);
        if (buffer.size() >= BUFFER_KEYS) return false;
        buffer.push_back({ascii, scan});
    }
    if (is_alt_esc({ascii, scan})) tell(alt_esc_event::waiting);
    return true;
}

void keyboard_release_due(int64_t now_ns)
{
    while (!script.empty() && script.front().time_ns <= now_ns) {
        keyboard_push(script.front().key.ascii, script.front().key.scan);
        script.pop_front();
    }
}

bool keyboard_has_code()
{
    std::lock_guard<std::mutex> lock(buffer_mutex);
    return pending_scan >= 0 || !buffer.empty();
}

std::optional<int64_t> keyboard_next_script_time()
{
    if (script.empty()) return std::nullopt;
    return script.front().time_ns;
}

// The next code when one is waiting, else -1.
static int take_code()
{
    keystroke key{};
    {
        std::lock_guard<std::mutex> lock(buffer_mutex);
        if (pending_scan >= 0) {
            const int scan = pending_scan;
            pending_scan = -1;
            return scan;
        }
        if (buffer.empty()) return -1;
        key = buffer.front();
        buffer.pop_front();
        if (key.ascii == 0) pending_scan = key.scan;
    }
    if (is_alt_esc(key)) tell(discarding ? alt_esc_event::discarded : alt_esc_event::read);
    return key.ascii;
}

bool kbhit()
{
    platform_poll();
    return keyboard_has_code();
}

int getch()
{
    platform_poll();
    for (;;) {
        const int code = take_code();
        if (code >= 0) return code;
        const std::optional<int64_t> next = keyboard_next_script_time();
        if (active_backend->headless()) {
            if (!next)
                throw platform_ended{3, "velmarik: the program waits for a key, and the key script has none left"};
            clock_wait_until(*next);
        } else {
            active_backend->publish(true);
            std::optional<int64_t> deadline;
            if (next) deadline = clock_host_deadline_ns(*next);
            active_backend->wait_for_key(follow_wake_ns(deadline));
            platform_poll();
        }
    }
}

void discard_waiting_keys()
{
    // getch may end the run by throwing; the flag must not outlive the call.
    struct dropping {
        dropping() { discarding = true; }
        ~dropping() { discarding = false; }
    } scope;
    while (kbhit()) getch();
}
