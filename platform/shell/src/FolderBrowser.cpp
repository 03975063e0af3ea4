// SHBrowseForFolderW: a GTK folder chooser on the GUI thread, or the chooser a test set.

#include <gtk/gtk.h>

#include <cstring>
#include <mutex>

#include "platform/Win32Gtk.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Path.h"
#include "platform/Win32ShellDialogs.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowBackend.h"

namespace {

struct Chooser {
    std::mutex lock;
    platform::shell::FolderChooser answer;
};

Chooser& chooser() {
    static Chooser c;
    return c;
}

// Both are needed: the backend names the thread to run on, the display lets GTK open a window.
bool gtkRunning() { return platform::window::GetWindowBackend() && gdk_display_get_default(); }

// gtk_widget_get_toplevel returns the topmost ancestor even when that is no window, hence the type
// check; without a window the dialog opens with no parent.
GtkWindow* windowOf(HWND top) {
    GtkFixed* layer = top ? platform::window::WidgetLayer(top) : nullptr;
    GtkWidget* window = layer ? gtk_widget_get_toplevel(GTK_WIDGET(layer)) : nullptr;
    return window && GTK_IS_WINDOW(window) ? GTK_WINDOW(window) : nullptr;
}

// On the GUI thread, modal to the owner's top-level window.
bool chooseWithGtk(HWND owner, const std::wstring& title, std::wstring* folder) {
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(platform::ToUtf8(title).c_str(), windowOf(top),
                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, g_dgettext("gtk30", "_Cancel"),
                                    GTK_RESPONSE_CANCEL, g_dgettext("gtk30", "_Select"), GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Start in the home folder: GTK's own start, the recent files, has no folder to select.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_get_home_dir());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    const int response = platform::window::RunDialogModally(GTK_DIALOG(dialog), top);
    bool chosen = false;
    // Cancelling or closing the dialog gives another response and leaves *folder as it was.
    if (response == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        // The name is null when the selection has no local path.
        if (name) {
            *folder = platform::ToWide(name);
            chosen = true;
        }
        g_free(name);
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

bool choose(HWND owner, const std::wstring& title, std::wstring* folder) {
    platform::shell::FolderChooser answer;
    {
        // Copied under the lock but called after it is released, so that a chooser may itself call
        // SetFolderChooser without blocking on the mutex.
        std::lock_guard<std::mutex> guard(chooser().lock);
        answer = chooser().answer;
    }
    if (answer) return answer(owner, title, folder);
    if (!gtkRunning()) return false;
    bool chosen = false;
    // The lambda uses locals by reference, so CallOnThread has to finish it before returning.
    platform::window::CallOnThread(platform::window::GetWindowBackend()->threadId(),
                                   [&] { chosen = chooseWithGtk(owner, title, folder); });
    return chosen;
}

}  // namespace

namespace platform::shell {

// An empty function brings the GTK dialog back.
void SetFolderChooser(FolderChooser answer) {
    std::lock_guard<std::mutex> guard(chooser().lock);
    chooser().answer = std::move(answer);
}

}  // namespace platform::shell

// The returned list is no real item list: it is the chosen path as zero-terminated wide text,
// which SHGetPathFromIDListW reads back. It comes from CoTaskMemAlloc, so the caller frees it with
// CoTaskMemFree. Cancelling, having no GUI and running out of memory all give null.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info) {
    if (!info) return nullptr;
    std::wstring folder;
    if (!choose(info->hwndOwner, info->lpszTitle ? info->lpszTitle : L"", &folder) || folder.empty()) return nullptr;
    if (info->pszDisplayName) {
        std::wstring name = platform::PathFileName(folder);
        if (name.empty()) name = folder;  // the root
        wcsncpy(info->pszDisplayName, name.c_str(), MAX_PATH - 1);
        // wcsncpy adds no terminator when the name fills the space.
        info->pszDisplayName[MAX_PATH - 1] = 0;
    }
    size_t bytes = (folder.size() + 1) * sizeof(WCHAR);
    void* list = CoTaskMemAlloc(bytes);
    if (!list) return nullptr;
    memcpy(list, folder.c_str(), bytes);
    return static_cast<PIDLIST_ABSOLUTE>(list);
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) {
    if (!path) return FALSE;
    // Emptied first, so that a failure after this leaves an empty string.
    path[0] = 0;
    if (!list) return FALSE;
    const WCHAR* folder = reinterpret_cast<const WCHAR*>(list);
    size_t length = wcslen(folder);
    // With MAX_PATH at 260, 259 characters and the terminator still fit; a longer path is refused,
    // not cut.
    if (length >= MAX_PATH) return FALSE;
    wmemcpy(path, folder, length + 1);
    return TRUE;
}
