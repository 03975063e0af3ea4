// KQUpdate.exe: brings the product folder up to date against the update servers, then starts the
// hall. Started from the product folder, which every path is relative to.
#include "platform/Win32Process.h"
#include "platform/Win32Window.h"
#include "update/Launcher.h"
#include "update/UpdaterRole.h"

int main() { return LaunchByOwnName(CommandLineArguments(GetCommandLineW()), SW_SHOWNORMAL); }
