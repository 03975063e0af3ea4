// A picture kept by name for a control (background, state pictures): loaded from the device's
// packs or as a file once the control has a device, released with the control.
#pragma once

#include "kite2d/Kite2DTypes.h"

#include <string>

class Kite2DDevice;
class Kite2DSprite;

class Kite2DPicture {
public:
    Kite2DPicture() = default;
    ~Kite2DPicture();
    Kite2DPicture(const Kite2DPicture&) = delete;
    Kite2DPicture& operator=(const Kite2DPicture&) = delete;

    // Keeps the name; loads at once when a device is given. 1 when loaded; null or "" clears.
    int Set(Kite2DDevice* device, const wchar_t* name);
    const std::wstring& Name() const { return m_name; }
    // The sprite, loading it now when the name was given before the device existed.
    Kite2DSprite* Get(Kite2DDevice* device);
    bool Empty() const { return m_name.empty(); }
    // Stretched over the rectangle (edges); nothing when missing.
    void DrawStretched(Kite2DDevice* device, const Kite2DRect& rect);

private:
    void Drop();
    std::wstring m_name;
    Kite2DSprite* m_sprite = nullptr;
    bool m_tried = false;
};

// Background of a control: a colour (0: none) under an optional picture stretched over the window.
class Kite2DBackground {
public:
    void SetColor(K2DCOLOR color) { m_color = color; }
    K2DCOLOR GetColor() const { return m_color; }
    int SetPic(Kite2DDevice* device, const wchar_t* name) { return m_picture.Set(device, name); }
    Kite2DPicture& Picture() { return m_picture; }
    void Paint(Kite2DDevice* device, const Kite2DRect& rect);

private:
    K2DCOLOR m_color = 0;
    Kite2DPicture m_picture;
};

// Normal, hover and pressed pictures of a clickable window; the third also shows while disabled.
// A state without a picture shows the normal one.
class Kite2DStatePictures {
public:
    void Set(Kite2DDevice* device, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed);
    bool Empty() const { return m_normal.Empty() && m_hover.Empty() && m_pressed.Empty(); }
    void Paint(Kite2DDevice* device, const Kite2DRect& rect, bool enabled, bool hover, bool pressed);

private:
    Kite2DPicture m_normal, m_hover, m_pressed;
};
