#pragma once
// What the skin controls share: the double-buffered paint, the copy of the parent's back buffer,
// picture slots filled from and given back to the skin manager, owned fonts, captions, cursors
// and tooltips.

#include <string>

#include "platform/BufferedPaint.h"
#include "platform/Win32AtlWindow.h"
#include "skin/SkinManager.h"

namespace skin {

using MemoryPaint = platform::controls::BufferedPaint;

// Copies the part of the parent's back buffer that lies under `hwnd` to (0, 0) of `dc`.
void CopyParentBackground(HWND hwnd, HDC parentDc, HDC dc);

// Gives back what the slot holds, then takes the named picture with its nine-grid off; true when
// it loaded. A null or empty name, or resource id 0, leaves the slot empty.
bool TakeImageFile(CImageEx*& slot, LPCWSTR file);
bool TakeImageRes(CImageEx*& slot, UINT id, LPCWSTR type);
void GiveBack(CImageEx*& slot);
inline bool Loaded(const CImageEx* image) { return image && !image->IsNull(); }

// Replaces the control's own font by a new one of that height and gives it to the window.
void SetOwnedFont(HWND hwnd, HFONT& owned, int height);
// Text drawn transparently in the window's font and a colour; font and mode restored.
void DrawCaption(HDC dc, HWND hwnd, const std::wstring& text, RECT rect, COLORREF colour, UINT format,
                 HFONT font = nullptr);
// DrawText formats from a static or dialog style: 0x1 centre, else 0x2 right; 0x4 or 0x8 one
// vertically centred line, else word wrap.
UINT StyleTextFormat(DWORD style);
// Adds SS_NOTIFY | WS_TABSTOP (0x10100) to the window and loads the system cursor.
HCURSOR AddCursor(HWND hwnd, LPCWSTR cursorId);
// A tooltip owned by `owner` with tool 1 over its client rectangle; false when none can be made.
bool SetToolTip(HWND owner, HWND& tip, LPCWSTR text);
void RelayToTip(HWND tip, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void DestroyToolTip(HWND& tip);
// A child window of a standard class: no text, the style with WS_CHILD | WS_VISIBLE, the default
// rectangle (the caller places it) and the control id.
HWND CreateChild(LPCWSTR className, HWND parent, DWORD style, UINT id);
// WM_SETCURSOR: shows the control's cursor and keeps the message, or passes it on without one.
LRESULT AnswerSetCursor(HCURSOR cursor, BOOL& handled);
// Asks for one WM_MOUSELEAVE.
void TrackLeave(HWND hwnd);
POINT PointOf(LPARAM lParam);

}  // namespace skin
