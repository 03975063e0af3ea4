#pragma once
// Attaches a picture pack to a 2D device; a pack that is missing or not a readable archive gets a
// log line naming it, since every picture in it will then be missing from the window.

#include <string>

class Kite2DDevice;

// 1 when the pack was attached, else 0 after the log line.
int LoadPack(Kite2DDevice& device, const std::wstring& path);
