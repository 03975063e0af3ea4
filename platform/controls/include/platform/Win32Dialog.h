#pragma once
// Dialogs from templates kept as C++ tables: a template is registered under its resource id and
// CreateDialogParamW / DialogBoxParamW build the dialog window ("#32770") and its controls from
// it. Coordinates in templates are pixels of the dialog's client area.

#include <vector>

#include "platform/Win32Controls.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct DialogItemTemplate {
    const wchar_t* className;  // WC_BUTTONW, WC_EDITW, WC_STATICW, PROGRESS_CLASSW or a registered class
    const wchar_t* text;
    int id;
    DWORD style;  // WS_CHILD is added
    DWORD exStyle;
    int x, y, cx, cy;
};

struct DialogTemplate {
    const wchar_t* title;
    DWORD style;  // WS_VISIBLE shows the dialog once WM_INITDIALOG has run
    DWORD exStyle;
    int x, y, cx, cy;  // client size
    const wchar_t* fontFace;  // null: the default GUI font
    int fontHeight;  // CreateFontW height
    std::vector<DialogItemTemplate> items;
};

namespace platform::controls {
// Makes `dialog` (which must outlive its use) the template of resource id `id`.
void RegisterDialogTemplate(int id, const DialogTemplate* dialog);
}  // namespace platform::controls

#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_CENTER 0x0800L
#define WC_DIALOG L"#32770"

// The template is MAKEINTRESOURCEW(id) of a registered template; the instance is not used.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* dialog, HWND parent, DLGPROC proc,
                                LPARAM param);
// Modal: the owner is disabled while the dialog runs its own message loop; the result is what
// EndDialog was given, or -1 when the dialog cannot be made.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// Tab and Shift+Tab move the focus among WS_TABSTOP controls, Enter sends IDOK, Escape IDCANCEL;
// other messages for the dialog or its controls are dispatched. FALSE for other windows' messages.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg);

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int count);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
