#pragma once
// What the tests on the GTK back end share: the windows' messages and GTK's main loop run together,
// and a top-level window's GTK window found by its title.

#include <gtk/gtk.h>

#include <cstring>
#include <functional>

#include "platform/Win32Window.h"

namespace testwin {

// Runs the windows' messages and the main loop until `done` holds, for 20 seconds at most (a busy
// machine maps a window late).
inline bool PumpGtkUntil(const std::function<bool()>& done) {
    bool late = false;
    const guint bound = g_timeout_add(
        20000,
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &late);
    MSG msg;
    while (!done() && !late) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!late) g_source_remove(bound);
    return done();
}

inline GtkWidget* TopLevelTitled(const char* title) {
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next) {
        const char* its = gtk_window_get_title(GTK_WINDOW(t->data));
        if (its && std::strcmp(its, title) == 0) found = GTK_WIDGET(t->data);
    }
    g_list_free(tops);
    return found;
}

}  // namespace testwin
