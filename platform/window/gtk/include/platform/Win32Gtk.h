#pragma once
// Shows the window layer through GTK 3 on X11.

namespace platform::window {

// Starts GTK on the calling thread, which must be the process's main thread and becomes its GUI
// thread, and installs the GTK back end. Forces the X11 back end (window placement and global hot
// keys need it). False when no display can be opened: windows then stay headless.
bool StartGtk();

}  // namespace platform::window
