/*
 * Implements the back end interface without touching a real display, so tests can drive the window
 * layer and inspect the result. Most requests append a short text to one ordered list, while the
 * cursor, caret and message box caption overwrite a field, so just the latest value remains.
 * Questions from the layer are answered from fixed values or from public fields that a test may
 * change beforehand. Tests install an object with SetWindowBackend, empty the list right before
 * the step under test and then look for the expected text.
 */
#pragma once
// A back end that shows nothing and remembers what it was asked, for checking what the layer
// hands to a display.

#include <string>
#include <vector>

#include "platform/Win32Kernel.h"
#include "platform/Win32WindowBackend.h"

namespace testwin {

class FakeBackend : public platform::window::WindowBackend {
public:
    std::vector<std::string> calls;
    HCURSOR cursor = nullptr;
    int messageBoxAnswer = IDCANCEL;
    std::wstring messageBoxCaption;
    bool grantHotKeys = true;
    // Taken at construction, so threadId() names the thread that built the object unless a test
    // overwrites the field.
    DWORD thread = GetCurrentThreadId();
    HWND caretTop = nullptr;
    RECT caretRect{};
    bool caretVisible = false;

    void create(const platform::window::TopLevelInfo&) override { calls.push_back("create"); }
    void destroy(HWND) override { calls.push_back("destroy"); }
    void show(HWND, int command) override { calls.push_back("show " + std::to_string(command)); }
    void place(HWND, const RECT&) override { calls.push_back("place"); }
    void setTitle(HWND, const std::wstring&) override { calls.push_back("title"); }
    // Each icon handed over: its kind and size, 0 x 0 for none.
    void setIcon(HWND, int kind, cairo_surface_t* picture) override {
        // Just the width is read, so a 32 x 32 picture of kind 1 is recorded as "icon 1 32" and a
        // null one as "icon 1 0".
        const int size = picture ? cairo_image_surface_get_width(picture) : 0;
        calls.push_back("icon " + std::to_string(kind) + " " + std::to_string(size));
    }
    void setStyle(HWND, DWORD, DWORD) override { calls.push_back("style"); }
    void setTopmost(HWND, bool on) override { calls.push_back(on ? "topmost" : "not topmost"); }
    void activate(HWND) override { calls.push_back("activate"); }
    std::vector<RECT> presented;  // each present's rectangle
    void present(HWND, const RECT& dirty) override {
        calls.push_back("present");
        presented.push_back(dirty);
    }
    void setCursor(HCURSOR c) override { cursor = c; }
    void beginMove(HWND) override { calls.push_back("move"); }
    void beginResize(HWND, int hit) override { calls.push_back("resize " + std::to_string(hit)); }
    int monitorCount() override { return 2; }
    // The two monitors lie side by side: index 0 spans x from 0 to 1280, and any other index gives
    // the one from 1280 to 2560.
    bool monitorRects(int index, RECT* monitor, RECT* work) override {
        *monitor = index == 0 ? RECT{0, 0, 1280, 1024} : RECT{1280, 0, 2560, 1024};
        *work = *monitor;
        // Leaves a work area that ends at 1024 - 40 = 984.
        work->bottom -= 40;  // a panel along the bottom
        return true;
    }
    bool cursorPos(POINT*) override { return false; }
    // Unlike unregisterHotKey, this records nothing; a test sees the outcome through the layer's
    // return value.
    bool registerHotKey(HWND, int, UINT, UINT) override { return grantHotKeys; }
    void unregisterHotKey(HWND, int id) override { calls.push_back("unhotkey " + std::to_string(id)); }
    void setCaret(HWND hwnd, const RECT& rect, bool visible) override {
        caretTop = hwnd;
        caretRect = rect;
        caretVisible = visible;
    }
    int messageBox(HWND, const std::wstring&, const std::wstring& caption, UINT) override {
        messageBoxCaption = caption;
        return messageBoxAnswer;
    }
    DWORD threadId() override { return thread; }

    // Compares whole texts, arguments included: "show 0" does not match "show". Neither order nor
    // number of calls is checked.
    bool called(const std::string& call) const {
        for (const auto& c : calls) {
            if (c == call) return true;
        }
        return false;
    }
};

}  // namespace testwin
