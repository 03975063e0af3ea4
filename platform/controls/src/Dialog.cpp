// Dialogs from template tables, their default handling and their modal loop.

#include "platform/Win32Dialog.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "Control.h"

namespace platform::controls {

namespace {

std::mutex g_mutex;
// Callers hold g_mutex while they use the map. It is never deleted, so a lookup during process
// exit still finds it alive.
std::unordered_map<int, const DialogTemplate*>& templates() {
    static auto* map = new std::unordered_map<int, const DialogTemplate*>();
    return *map;
}

// Belongs to the dialog window: CreateDialogIndirectParamW attaches it as a property once the
// window exists, and WM_NCDESTROY frees it. Messages sent during the window's own creation
// therefore find no state, which is why the handlers test for null.
struct DialogState {
    DLGPROC proc = nullptr;
    // Owned, and null when the template names no face; the controls then get the default GUI font.
    HFONT font = nullptr;
    // Set by EndDialog, which leaves the window alive so that the modal loop can still read the
    // result.
    bool ended = false;
    INT_PTR result = 0;
    int defaultId = -1;  // set by DM_SETDEFID (0 is a control's id too); -1: the first BS_DEFPUSHBUTTON
    // The owner a modal run disabled, enabled again as the dialog ends.
    HWND disabledOwner = nullptr;
};

constexpr const wchar_t* kDialogProperty = L"kq.dialog";

DialogState* dialogOf(HWND hwnd) { return static_cast<DialogState*>(GetPropW(hwnd, kDialogProperty)); }

bool hasClass(HWND hwnd, const wchar_t* name) {
    wchar_t buffer[32] = {};
    GetClassNameW(hwnd, buffer, 32);
    return wcscasecmp(buffer, name) == 0;
}

UINT buttonKind(HWND hwnd) { return static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool isPushButton(HWND hwnd) {
    if (!hwnd || !hasClass(hwnd, WC_BUTTONW)) return false;
    UINT kind = buttonKind(hwnd);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW;
}

// The id sits in the low word and DC_HASDEFID in the high word, so a default button with id 0
// differs from the plain 0 that means none.
LRESULT defaultButtonId(HWND dialog, const DialogState* state) {
    if (state && state->defaultId >= 0) return MAKELRESULT(state->defaultId, DC_HASDEFID);
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (hasClass(h, WC_BUTTONW) && buttonKind(h) == BS_DEFPUSHBUTTON) {
            return MAKELRESULT(GetDlgCtrlID(h), DC_HASDEFID);
        }
    }
    return 0;
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* state = dialogOf(hwnd);
    if (msg == WM_NCDESTROY && state) {
        RemovePropW(hwnd, kDialogProperty);
        if (state->font) DeleteObject(state->font);
        delete state;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // The dialog's procedure goes first, and a nonzero return from it ends the message here with
    // TRUE. It does not see WM_NCDESTROY, which is handled above.
    if (state && state->proc && state->proc(hwnd, msg, wParam, lParam)) return TRUE;
    switch (msg) {
    case WM_CLOSE:
        // A dialog closes as its Cancel command does.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID: return defaultButtonId(hwnd, state);
    case DM_SETDEFID:
        if (state) state->defaultId = static_cast<int>(wParam);
        return TRUE;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void registerDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The items of a template name these classes, so they must exist before the first dialog
        // is filled.
        RegisterStandardControls();
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = DialogProc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class background given as a system colour is its index plus one, which keeps index 0
        // apart from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = WC_DIALOG;
        RegisterClassW(&wc);
    });
}

const DialogTemplate* findTemplate(LPCWSTR name) {
    auto id = reinterpret_cast<ULONG_PTR>(name);
    if (id > 0xFFFF) return nullptr;  // only integer resource names
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = templates().find(static_cast<int>(id));
    return it == templates().end() ? nullptr : it->second;
}

// Reads the control's own style bits rather than asking whether it shows on screen, because the
// first tab stop is looked up while the dialog is still hidden.
bool isTabStop(HWND h) {
    LONG style = GetWindowLongW(h, GWL_STYLE);
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The dialog's own control that holds `hwnd`: the focus may sit in a control's child, as in a
// combo box's edit.
HWND controlHolding(HWND dialog, HWND hwnd) {
    // Climbs from parent to parent until the next one up is the dialog. Null input, the dialog
    // itself and a window outside it all give null.
    for (HWND h = hwnd; h && h != dialog; h = GetAncestor(h, GA_PARENT)) {
        if (GetAncestor(h, GA_PARENT) == dialog) return h;
    }
    return nullptr;
}

// Whether the window with the key's message keeps the key from the dialog manager.
bool keepsKey(const MSG& msg) {
    // The focused window is asked with the message itself, so its answer may depend on the key.
    // Escape is kept through DLGC_WANTMESSAGE alone, Tab also through DLGC_WANTTAB, and Enter also
    // by an EDIT with ES_WANTRETURN.
    UINT code = static_cast<UINT>(SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)));
    if (code & DLGC_WANTMESSAGE) return true;
    if (msg.wParam == VK_TAB) return (code & DLGC_WANTTAB) != 0;
    return msg.wParam == VK_RETURN && hasClass(msg.hwnd, WC_EDITW) &&
           (GetWindowLongW(msg.hwnd, GWL_STYLE) & ES_WANTRETURN);
}

// A combo box whose list is down: Enter and Escape end the list, not the dialog.
bool listDown(HWND control) {
    return control && hasClass(control, WC_COMBOBOXW) && SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0);
}

void moveFocus(HWND dialog, bool previous) {
    HWND next = GetNextDlgTabItem(dialog, controlHolding(dialog, GetFocus()), previous);
    if (!next) return;
    SetFocus(next);
    // The focus is read again because a control may pass it on to a child, such as a combo box's
    // edit. Selecting the whole text lets typing replace it.
    HWND focus = GetFocus();
    if (focus && hasClass(focus, WC_EDITW)) SendMessageW(focus, EM_SETSEL, 0, -1);
}

// WM_COMMAND as the control's click, unless the control is there and disabled.
void command(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control does not stop the command: Escape sends IDCANCEL, with a null lParam, even
    // to a dialog without a Cancel button.
    if (control && !IsWindowEnabled(control)) return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

int enterId(HWND dialog) {
    HWND focus = GetFocus();
    // A focused push button wins over the default one, provided it is a direct child of the dialog
    // and not a part of some control.
    if (isPushButton(focus) && controlHolding(dialog, focus) == focus) return GetDlgCtrlID(focus);
    LRESULT found = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(found) == DC_HASDEFID ? LOWORD(found) : IDOK;
}

}  // namespace

// Keeps the pointer and not a copy, so the template must stay alive as long as dialogs may be made
// from it. A second registration under the same id replaces the first.
void RegisterDialogTemplate(int id, const DialogTemplate* dialog) {
    std::lock_guard<std::mutex> lock(g_mutex);
    templates()[id] = dialog;
}

}  // namespace platform::controls

using namespace platform::controls;

// Builds the window hidden, attaches its state, creates the items, sends WM_INITDIALOG and shows
// the dialog last. Returns null for a null template, when a window cannot be created, or when the
// procedure destroys the dialog while initialising it.
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param) {
    if (!t) return nullptr;
    registerDialogClass();
    // WS_VISIBLE is held back until after WM_INITDIALOG, so the user does not see the dialog being
    // filled.
    DWORD style = t->style & ~WS_VISIBLE;
    RECT frame{t->x, t->y, t->x + t->cx, t->y + t->cy};
    HWND dialog = CreateWindowExW(t->exStyle, WC_DIALOG, t->title ? t->title : L"", style, frame.left, frame.top, t->cx,
                                  t->cy, parent, nullptr, instance, nullptr);
    if (!dialog) return nullptr;
    auto* state = new DialogState();
    state->proc = proc;
    if (t->fontFace) {
        state->font = CreateFontW(t->fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, t->fontFace);
    }
    // From here on proc receives the dialog's messages, so those that arrive while the items are
    // made reach it before WM_INITDIALOG.
    SetPropW(dialog, kDialogProperty, state);
    HFONT font = FontOf(state->font);
    for (const DialogItemTemplate& item : t->items) {
        HWND control = CreateWindowExW(item.exStyle, item.className, item.text ? item.text : L"", item.style | WS_CHILD,
                                       item.x, item.y, item.cx, item.cy, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            // Destroying the window also frees the state and its font, through WM_NCDESTROY.
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer lets the first tab stop take the focus; zero means the procedure has placed
    // the focus itself.
    if (proc && proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first) SetFocus(first);
    if (!IsWindow(dialog)) return nullptr;  // ended inside WM_INITDIALOG by DestroyWindow
    if (t->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    return CreateDialogIndirectParamW(instance, findTemplate(name), parent, proc, param);
}

// Runs the dialog until EndDialog marks its state as ended, and returns the result stored there,
// or -1 when the dialog could not be created.
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    HWND dialog = CreateDialogParamW(instance, name, parent, proc, param);
    if (!dialog) return -1;
    DialogState* state = dialogOf(dialog);
    // WM_INITDIALOG may already have called EndDialog; then the owner stays enabled and the loop
    // is skipped. An owner that was disabled beforehand is not recorded, so this dialog does not
    // enable it at the end.
    if (parent && IsWindowEnabled(parent) && !state->ended) {
        EnableWindow(parent, FALSE);
        state->disabledOwner = parent;
    }
    if (!state->ended) ShowWindow(dialog, SW_SHOW);
    MSG msg;
    while (!state->ended) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop must end too
            break;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Read before DestroyWindow, which frees the state.
    INT_PTR result = state->result;
    // Still set when WM_QUIT broke the loop before EndDialog ran; the exchange makes sure the
    // owner is enabled once.
    if (state->disabledOwner) EnableWindow(std::exchange(state->disabledOwner, nullptr), TRUE);
    DestroyWindow(dialog);
    return result;
}

// The owner is enabled before the dialog hides, so that the keyboard and activation pass to it at once.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = dialogOf(dialog);
    if (!state) return FALSE;
    // Only marks the end. The modal loop destroys the window after it wakes, while a dialog made
    // without that loop is merely hidden and remains its creator's to destroy.
    state->ended = true;
    state->result = result;
    if (state->disabledOwner) EnableWindow(std::exchange(state->disabledOwner, nullptr), TRUE);
    ShowWindow(dialog, SW_HIDE);
    PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The starting control is listed even when it is no tab stop, since its place decides
        // which stop comes next.
        if (isTabStop(h) || h == control) stops.push_back(h);
    }
    if (stops.empty()) return nullptr;
    size_t at = 0;
    while (at < stops.size() && stops[at] != control) ++at;
    // A null control, or one that is not a direct child, starts from the end that the direction
    // implies.
    if (at == stops.size()) return previous ? stops.back() : stops.front();
    // Wraps at both ends. With three stops, forward from index 2 gives (2 + 1) % 3 = 0 and back
    // from index 0 gives (0 + 3 - 1) % 3 = 2; adding the size first keeps the unsigned value from
    // going below zero.
    size_t next = previous ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
    return stops[next];
}

// TRUE means the message is finished with, dispatching included, so the caller must not dispatch
// it again. FALSE is for messages to windows outside the dialog.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    WPARAM key = msg->wParam;
    if (msg->message == WM_CHAR) {
        // The characters of the keys the manager takes.
        key = key == L'\t' ? VK_TAB : key == L'\r' ? VK_RETURN : key == 0x1B ? VK_ESCAPE : 0;
    }
    if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
        (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)) {
        // The window is asked about a key press even when the message is a character, so a key and
        // the character made from it get the same answer.
        MSG asKey = *msg;
        asKey.message = WM_KEYDOWN;
        asKey.wParam = key;
        HWND control = controlHolding(dialog, msg->hwnd);
        if (key != VK_TAB && listDown(control)) {
            // Sent to the combo box itself, as the focus may be in its edit. The matching
            // character is swallowed, so the one key press does not go on to close the dialog.
            if (msg->message == WM_KEYDOWN) SendMessageW(control, WM_KEYDOWN, key, msg->lParam);
            return TRUE;
        }
        if (!keepsKey(asKey)) {
            // The key press has done the work already; acting on its character too would run the
            // command or move the focus twice.
            if (msg->message == WM_CHAR) return TRUE;
            if (key == VK_TAB) {
                moveFocus(dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
            } else {
                command(dialog, key == VK_RETURN ? enterId(dialog) : IDCANCEL);
            }
            return TRUE;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int count) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // Leaves an empty string for a missing control, which GetDlgItemInt relies on because its
        // buffer starts uninitialised.
        if (text && count > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, text, count));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
    std::wstring text = isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
    return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    wchar_t text[64];
    GetDlgItemTextW(dialog, id, text, 64);
    wchar_t* end = nullptr;
    // wcstoll reports overflow through errno and does not clear it on success, so an old error has
    // to be wiped first.
    errno = 0;
    long long value = wcstoll(text, &end, 10);
    // The number must reach the end of the text and fit 32 bits: "12a" and an empty text fail, and
    // "-5" passes only when signed, coming back as 0xFFFFFFFB. Failure returns 0, so a caller
    // needs `translated` to tell it from a real 0.
    bool ok = end != text && *end == 0 && errno == 0 &&
              (isSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX);
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    // The group's ids must be consecutive numbers. Ids without a control are skipped, and a
    // `check` outside the range clears the whole group.
    for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}
