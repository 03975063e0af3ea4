#pragma once
// The start-up steps both web windows share.

#include <string>
#include <vector>

#include "KQWebBrowserDlg.h"

// Creates the single-instance mutex named after the program's file name (never released: it
// ends with the process). False when another instance under that name holds it.
bool TakeInstanceMutex();

// The process's command line, split: token 0 is the program.
std::vector<std::wstring> CommandLineTokens();

// Makes the skin and loads its list from `resources` (a folder path ending in a separator).
void LoadWebWindowSkin(const std::wstring& resources);

// Makes the browser window and shows it with the program's icon; `style` (when non-zero) replaces
// the window's style once it shows. False when the window cannot be made.
bool ShowWebWindow(KQWebBrowserDlg& dialog, DWORD style, int show);

// Starts the display, loads the skin list from the program's "Resources\" folder, shows the
// browser window and runs the message loop. -1 when the window cannot be made.
int RunWebWindow(const WebWindowLook& look, WebPageRequest page, DWORD style, int show);
