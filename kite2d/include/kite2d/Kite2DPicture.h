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
    // The same, telling whether what it shows changed; *loaded receives Set's result.
    bool Set(Kite2DDevice* device, const wchar_t* name, int* loaded);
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
