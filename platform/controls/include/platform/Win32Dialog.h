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
    int x, y, cx, cy;         // client size
    const wchar_t* fontFace;  // null: the default GUI font
    int fontHeight;           // CreateFontW height
    std::vector<DialogItemTemplate> items;
};

namespace platform::controls {
// Makes `dialog` (which must outlive its use) the template of resource id `id`.
void RegisterDialogTemplate(int id, const DialogTemplate* dialog);
}  // namespace platform::controls

// What a control asks of the dialog manager (WM_GETDLGCODE, lParam the MSG in question).
#define WM_GETDLGCODE 0x0087
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_WANTCHARS 0x0080
// The default push button's id: DM_GETDEFID answers MAKELRESULT(id, DC_HASDEFID), or 0 when none.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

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
// The dialog manager. Tab and Shift+Tab move the focus among the visible, enabled WS_TABSTOP
// controls in the order they were made (selecting an edit's text); Enter sends WM_COMMAND with the
// focused push button's id, else the default button's (DM_GETDEFID), else IDOK; Escape sends
// IDCANCEL. A disabled target gets nothing; a control that asks for the key through WM_GETDLGCODE,
// an ES_WANTRETURN edit for Enter, and a combo box with its list down for Enter and Escape keep it.
// Other messages for the dialog or its controls are dispatched. FALSE for other windows' messages.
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
