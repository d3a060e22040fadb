// Which bytes print, by the user's locale.
#include "platform/host/printable.h"

#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

// The user's character classes, from the environment at the first message;
// the C locale's when the environment names none that is installed.
static locale_t user_ctype = nullptr;

std::vector<bool> printable_bytes(const std::string& text)
{
    if (!user_ctype) user_ctype = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!user_ctype) user_ctype = newlocale(LC_CTYPE_MASK, "C", nullptr);
    const locale_t callers = uselocale(user_ctype);
    std::vector<bool> printable(text.size(), false);
    if (MB_CUR_MAX == 1) {
        for (size_t i = 0; i < text.size(); ++i) printable[i] = std::isprint(static_cast<unsigned char>(text[i])) != 0;
    } else {
        std::mbstate_t state{};
        for (size_t i = 0; i < text.size();) {
            wchar_t c = 0;
            const size_t n = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
            // An invalid or unfinished sequence: its first byte alone is
            // escaped, and the next byte starts afresh.
            if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
                state = std::mbstate_t{};
                ++i;
                continue;
            }
            const bool prints = std::iswprint(static_cast<wint_t>(c)) != 0;
            for (size_t k = 0; k < n; ++k) printable[i + k] = prints;
            i += n;
        }
    }
    uselocale(callers);
    return printable;
}
