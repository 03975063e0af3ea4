#pragma once
// Pop-up menus: built with CreatePopupMenu and AppendMenuW/InsertMenuW, shown by TrackPopupMenu(Ex),
// which runs a modal loop until an item is chosen (WM_COMMAND to the owner, or the item's id with
// TPM_RETURNCMD), or Escape or a click outside gives the menu up. The menu is a top-level pop-up
// window of class "#32768" in the layer's window tree. Items may carry "&" mnemonics (drawn only).

#include "platform/Win32Gdi.h"

#define MF_STRING 0x00000000
#define MF_ENABLED 0x00000000
#define MF_UNCHECKED 0x00000000
#define MF_BYCOMMAND 0x00000000
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002
#define MF_CHECKED 0x00000008
#define MF_POPUP 0x00000010
#define MF_BYPOSITION 0x00000400
#define MF_SEPARATOR 0x00000800

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_HORIZONTAL 0x0000
#define TPM_VERTICAL 0x0040
#define TPM_RETURNCMD 0x0100

typedef struct tagTPMPARAMS {
    UINT cbSize;
    RECT rcExclude;  // screen coordinates the menu keeps clear of
} TPMPARAMS, *LPTPMPARAMS;

HMENU CreatePopupMenu();
// Destroys the menu and the sub-menus it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
int GetMenuItemCount(HMENU menu);
// `item` is the command id, or with MF_POPUP the sub-menu, which the menu then owns.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
// Before the item at `position` (MF_BYPOSITION) or with that command id; -1 by position appends.
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// `x`, `y` in screen coordinates, placed by the TPM_ alignment flags and kept on the monitor; with
// TPM_VERTICAL a menu that does not fit below moves above (above the excluded rectangle when given).
// Only the owner's thread may track. Without TPM_RETURNCMD it returns TRUE once the menu has closed.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* unused);
