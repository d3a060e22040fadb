// Screenshots under names that never overwrite.
#include "platform/record/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/pc/quoted_name.h"
#include "platform/record/picture_resize.h"
#include "platform/record/png_writer.h"

// Creates `path` only when it does not exist yet: 1 done, 0 it exists, -1
// another error (errno tells).
static int claim(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? 0 : -1;
    ::close(fd);
    return 1;
}

bool write_screenshot(const std::string& folder, const screen_view& view, blink_phase blink, std::string& names,
                      std::string& error)
{
    const std::string prefix = folder == "." ? "" : folder + "/";
    for (int n = 1; n <= 99999; ++n) {
        char base[32];
        std::snprintf(base, sizeof base, "velmarik-%04d", n);
        const std::string plain = prefix + base + ".png";
        const std::string seen = prefix + base + "-view.png";
        int claimed = claim(plain);
        if (claimed == 1) {
            claimed = claim(seen);
            if (claimed != 1) {
                const int cause = errno;
                ::unlink(plain.c_str());
                errno = cause;
            }
        }
        if (claimed == 0) continue;
        if (claimed < 0) {
            error = "velmarik: cannot write a screenshot into " + quoted_name(folder) + ": " + std::strerror(errno);
            return false;
        }
        static uint32_t pixels[TEXT_WIDTH * TEXT_HEIGHT];
        view_to_xrgb(view, blink, pixels);
        const int w = view_width(view);
        const int h = view_height(view);
        const int seen_w = view.mode == 0x13 ? 640 : TEXT_WIDTH;
        const int seen_h = seen_w * 3 / 4;
        std::vector<uint32_t> scaled(static_cast<size_t>(seen_w) * seen_h);
        resize_xrgb(pixels, w, h, scaled.data(), seen_w, seen_h);
        if (!write_png(plain, w, h, pixels, error) || !write_png(seen, seen_w, seen_h, scaled.data(), error)) {
            ::unlink(plain.c_str());
            ::unlink(seen.c_str());
            return false;
        }
        names = std::string(base) + ".png and " + base + "-view.png";
        return true;
    }
    error = "velmarik: no free screenshot name left in " + quoted_name(folder);
    return false;
}
