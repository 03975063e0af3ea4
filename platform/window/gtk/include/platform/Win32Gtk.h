#pragma once
// Shows the window layer through GTK 3 on X11.

#include "platform/Win32WindowTypes.h"

typedef struct _GtkFixed GtkFixed;
typedef struct _GtkDialog GtkDialog;

namespace platform::window {

// Starts GTK on the calling thread, which must be the process's main thread and becomes its GUI
// thread, and installs the GTK back end. Forces the X11 back end (window placement and global hot
// keys need it). False when no display can be opened: windows then stay headless.
bool StartGtk();

// A layer above the drawing of the top-level window `top` (or of a child's top-level window) for
// the few real widgets a program hosts, such as a web view: put them with gtk_fixed_put and
// gtk_fixed_move in client coordinates of the top-level window. Input elsewhere goes through it
// to the layer's own windows. Null without GTK or for an unknown window. GTK thread only.
GtkFixed* WidgetLayer(HWND top);

// Shows `dialog` and runs the layer's own message loop until it answers, so the program's timers
// and sent messages keep flowing, as under a modal dialog of the platform. `owner` (may be null) is
// disabled meanwhile. Returns the GTK response, or 0 when the loop met WM_QUIT (posted again for
// the caller's loop). The caller still owns the dialog. GTK thread only.
int RunDialogModally(GtkDialog* dialog, HWND owner);

}  // namespace platform::window
