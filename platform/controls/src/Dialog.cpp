// Dialogs from template tables, their default handling and their modal loop.

#include "platform/Win32Dialog.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Control.h"

namespace platform::controls {

namespace {

std::mutex g_mutex;
std::unordered_map<int, const DialogTemplate*>& templates()
{
    static auto* map = new std::unordered_map<int, const DialogTemplate*>();
    return *map;
}

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    bool ended = false;
    INT_PTR result = 0;
};

constexpr const wchar_t* kDialogProperty = L"kq.dialog";

DialogState* dialogOf(HWND hwnd)
{
    return static_cast<DialogState*>(GetPropW(hwnd, kDialogProperty));
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = dialogOf(hwnd);
    if (msg == WM_NCDESTROY && state) {
        RemovePropW(hwnd, kDialogProperty);
        if (state->font) DeleteObject(state->font);
        delete state;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (state && state->proc && state->proc(hwnd, msg, wParam, lParam)) return TRUE;
    switch (msg) {
    case WM_CLOSE:
        // A dialog closes as its Cancel command does.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void registerDialogClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStandardControls();
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = DialogProc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = WC_DIALOG;
        RegisterClassW(&wc);
    });
}

const DialogTemplate* findTemplate(LPCWSTR name)
{
    auto id = reinterpret_cast<ULONG_PTR>(name);
    if (id > 0xFFFF) return nullptr;  // only integer resource names
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = templates().find(static_cast<int>(id));
    return it == templates().end() ? nullptr : it->second;
}

bool isTabStop(HWND h)
{
    LONG style = GetWindowLongW(h, GWL_STYLE);
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

}  // namespace

void RegisterDialogTemplate(int id, const DialogTemplate* dialog)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    templates()[id] = dialog;
}

}  // namespace platform::controls

using namespace platform::controls;

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param)
{
    if (!t) return nullptr;
    registerDialogClass();
    DWORD style = t->style & ~WS_VISIBLE;
    RECT frame{t->x, t->y, t->x + t->cx, t->y + t->cy};
    HWND dialog = CreateWindowExW(t->exStyle, WC_DIALOG, t->title ? t->title : L"", style, frame.left, frame.top,
                                  t->cx, t->cy, parent, nullptr, instance, nullptr);
    if (!dialog) return nullptr;
    auto* state = new DialogState();
    state->proc = proc;
    if (t->fontFace) {
        state->font = CreateFontW(t->fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, t->fontFace);
    }
    SetPropW(dialog, kDialogProperty, state);
    HFONT font = FontOf(state->font);
    for (const DialogItemTemplate& item : t->items) {
        HWND control = CreateWindowExW(item.exStyle, item.className, item.text ? item.text : L"",
                                       item.style | WS_CHILD, item.x, item.y, item.cx, item.cy, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (proc && proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first) SetFocus(first);
    if (!IsWindow(dialog)) return nullptr;  // ended inside WM_INITDIALOG by DestroyWindow
    if (t->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    return CreateDialogIndirectParamW(instance, findTemplate(name), parent, proc, param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    HWND dialog = CreateDialogParamW(instance, name, parent, proc, param);
    if (!dialog) return -1;
    DialogState* state = dialogOf(dialog);
    bool ownerEnabled = parent && IsWindowEnabled(parent);
    if (ownerEnabled) EnableWindow(parent, FALSE);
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
    INT_PTR result = state->result;
    if (ownerEnabled) EnableWindow(parent, TRUE);
    DestroyWindow(dialog);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = dialogOf(dialog);
    if (!state) return FALSE;
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (isTabStop(h) || h == control) stops.push_back(h);
    }
    if (stops.empty()) return nullptr;
    size_t at = 0;
    while (at < stops.size() && stops[at] != control) ++at;
    if (at == stops.size()) return previous ? stops.back() : stops.front();
    size_t next = previous ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
    return stops[next];
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg)
{
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
        case VK_TAB: {
            HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
            if (next) SetFocus(next);
            return TRUE;
        }
        case VK_RETURN:
            if (!(GetWindowLongW(msg->hwnd, GWL_STYLE) & ES_WANTRETURN)) {
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return TRUE;
        default: break;
        }
    }
    if (msg->message == WM_CHAR && (msg->wParam == L'\t' || msg->wParam == 0x1B)) return TRUE;
    if (msg->message == WM_CHAR && msg->wParam == L'\r' && !(GetWindowLongW(msg->hwnd, GWL_STYLE) & ES_WANTRETURN)) {
        return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int count)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (text && count > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, text, count));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    std::wstring text = isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
    return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    wchar_t text[64];
    GetDlgItemTextW(dialog, id, text, 64);
    wchar_t* end = nullptr;
    errno = 0;
    long long value = wcstoll(text, &end, 10);
    bool ok = end != text && *end == 0 && errno == 0 &&
              (isSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX);
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}
