#include "DesktopClipboard.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace platform::window {

namespace {

// An owner that never answers must not hang the program that pastes.
constexpr guint kAnswerTimeoutMs = 2000;

struct Request {
    bool done = false;
    std::string text;
};

void onText(GtkClipboard*, const gchar* text, gpointer data) {
    // The holder outlives a request given up on time-out; the last one out frees it.
    auto* holder = static_cast<std::shared_ptr<Request>*>(data);
    (*holder)->done = true;
    (*holder)->text = text ? text : "";
    delete holder;
}

// The program's text ends its lines in "\r\n" as on the platform it was made for; the desktop's in "\n".
std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

gboolean onTimeout(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

GtkClipboard* desktopClipboard() {
    return gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
}

}  // namespace

bool DesktopClipboard::set(const std::wstring& text) {
    std::string utf8 = platform::ToUtf8(replaceAll(text, L"\r\n", L"\n"));
    gtk_clipboard_set_text(desktopClipboard(), utf8.c_str(), static_cast<gint>(utf8.size()));
    return true;
}

std::wstring DesktopClipboard::get() {
    auto request = std::make_shared<Request>();
    gtk_clipboard_request_text(desktopClipboard(), onText, new std::shared_ptr<Request>(request));
    bool timedOut = false;
    guint timer = g_timeout_add(kAnswerTimeoutMs, onTimeout, &timedOut);
    while (!request->done && !timedOut) {
        g_main_context_iteration(nullptr, TRUE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // answers messages sent to this thread
    }
    if (!timedOut) g_source_remove(timer);
    return replaceAll(replaceAll(platform::ToWide(request->text), L"\r\n", L"\n"), L"\n", L"\r\n");
}

}  // namespace platform::window
