// Normal, hover and pressed pictures of a clickable window; the third also shows while disabled.
// A state without a picture shows the normal one. A change of the pictures repaints the window.
#pragma once

#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DTypes.h"

class Kite2DWindows;

class Kite2DStatePictures {
public:
    explicit Kite2DStatePictures(Kite2DWindows* owner) : m_owner(owner) {}
    void Set(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed);
    bool Empty() const { return m_normal.Empty() && m_hover.Empty() && m_pressed.Empty(); }
    const std::wstring& NormalName() const { return m_normal.Name(); }
    // True when the normal picture loads: false for a name no pack holds whole.
    bool ShowsNormal(Kite2DDevice* device) { return m_normal.Get(device) != nullptr; }
    void Paint(Kite2DDevice* device, const Kite2DRect& rect, bool enabled, bool hover, bool pressed);

private:
    Kite2DWindows* m_owner;
    Kite2DPicture m_normal, m_hover, m_pressed;
};
