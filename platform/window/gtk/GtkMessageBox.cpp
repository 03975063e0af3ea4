// MessageBoxW as a GTK message dialog, run modally by a message loop of the layer, so that the
// program's timers and sent messages keep flowing while it is up (as on the platform).
#include <glib.h>

#include "GtkBackend.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Text.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

namespace platform::window {

namespace {

struct Buttons {
    int ids[3];
    const char* labels[3];
    int count;
};

Buttons buttonsOf(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, {"_OK", "_Cancel"}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, {"_Abort", "_Retry", "_Ignore"}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, {"_Yes", "_No", "_Cancel"}, 3};
    case MB_YESNO: return {{IDYES, IDNO}, {"_Yes", "_No"}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, {"_Retry", "_Cancel"}, 2};
    default: return {{IDOK}, {"_OK"}, 1};
    }
}

GtkMessageType kindOf(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
    }
}

// Closing the box without a button: Cancel when there is one, else what a lone button means.
int closedAnswer(const Buttons& b) {
    for (int i = 0; i < b.count; ++i) {
        if (b.ids[i] == IDCANCEL) return IDCANCEL;
    }
    return b.count == 1 ? b.ids[0] : IDNO;
}

}  // namespace

int GtkBackend::messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    TopLevel* top = find(GetAncestor(owner, GA_ROOT));
    Buttons buttons = buttonsOf(type);
    GtkWidget* dialog = gtk_message_dialog_new(top ? GTK_WINDOW(top->window) : nullptr, GTK_DIALOG_MODAL, kindOf(type),
                                               GTK_BUTTONS_NONE, "%s", platform::ToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), platform::ToUtf8(caption).c_str());
    if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    for (int i = 0; i < buttons.count; ++i) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), g_dgettext("gtk30", buttons.labels[i]), buttons.ids[i]);
    }
    int preferred = (type & MB_DEFBUTTON2) && buttons.count > 1 ? 1 : 0;
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons.ids[preferred]);

    const int answer = RunDialogModally(GTK_DIALOG(dialog), owner);
    gtk_widget_destroy(dialog);
    return answer > 0 ? answer : closedAnswer(buttons);
}

}  // namespace platform::window
