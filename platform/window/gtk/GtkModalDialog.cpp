// The layer's modal run of a GTK dialog: its own message loop turns while the dialog is up.
#include <gtk/gtk.h>

#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

namespace platform::window {

namespace {

struct Running {
    int response = 0;  // GTK's own responses are negative, a dialog's own buttons may be positive
    DWORD thread = 0;
};

void onResponse(GtkDialog*, int response, Running* running) {
    running->response = response;
    PostThreadMessageW(running->thread, WM_NULL, 0, 0);  // wake the loop below
}

// Escape or the window's close button: GtkDialog answers GTK_RESPONSE_DELETE_EVENT and would then
// destroy itself, under the caller that still reads and destroys it. The caller destroys it.
gboolean keepOnDelete(GtkWidget*, GdkEvent*, Running*) { return TRUE; }

}  // namespace

int RunDialogModally(GtkDialog* dialog, HWND owner) {
    Running running{0, GetCurrentThreadId()};
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), &running);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(keepOnDelete), &running);
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    gtk_widget_show_all(GTK_WIDGET(dialog));
    MSG msg;
    while (running.response == 0) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the caller's loop must see it too
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    g_signal_handlers_disconnect_by_data(dialog, &running);
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    return running.response;
}

}  // namespace platform::window
