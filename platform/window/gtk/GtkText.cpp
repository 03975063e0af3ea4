/*
 * Both conversions reinterpret wchar_t as UCS-4, so they hold only where wchar_t is four bytes
 * wide.
 */
#include "GtkText.h"

#include <glib.h>

namespace platform::window {

std::string ToUtf8(const std::wstring& text)
{
    static_assert(sizeof(wchar_t) == sizeof(gunichar));
    gchar* utf8 = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.c_str()), static_cast<glong>(text.size()),
                                 nullptr, nullptr, nullptr);
    // GLib returns null for a code point it cannot encode; the result is then empty, and g_free
    // accepts the null.
    std::string result = utf8 ? utf8 : "";
    g_free(utf8);
    return result;
}

std::wstring FromUtf8(const char* text)
{
    if (!text) return {};
    glong count = 0;
    gunichar* ucs4 = g_utf8_to_ucs4_fast(text, -1, &count);
    std::wstring result(reinterpret_cast<const wchar_t*>(ucs4), static_cast<size_t>(count));
    g_free(ucs4);
    return result;
}

}  // namespace platform::window
