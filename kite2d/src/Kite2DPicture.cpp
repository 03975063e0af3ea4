/*
 * Ties a picture name to a sprite that is loaded when first needed. Set stores the name and calls
 * Get, which asks the device once and remembers the attempt, so a missing picture is not looked up
 * at every paint. Drop forgets both sprite and attempt and so permits another try.
 */
#include "kite2d/Kite2DPicture.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"

Kite2DPicture::~Kite2DPicture() { Drop(); }

void Kite2DPicture::Drop() {
    if (m_sprite) m_sprite->Release();
    m_sprite = nullptr;
    m_tried = false;
}

int Kite2DPicture::Set(Kite2DDevice* device, const wchar_t* name) {
    int loaded = 0;
    Set(device, name, &loaded);
    return loaded;
}

bool Kite2DPicture::Set(Kite2DDevice* device, const wchar_t* name, int* loaded) {
    const std::wstring before = m_name;
    const Kite2DSprite* shown = m_sprite;
    std::wstring next = name ? name : L"";
    // The same name again keeps a loaded picture and retries a missing one (a download may have
    // finished since).
    if (next != m_name || !m_sprite) {
        Drop();
        m_name = next;
    }
    *loaded = Get(device) ? 1 : 0;
    // The old sprite may be released by now; its address is compared, not read.
    return m_name != before || m_sprite != shown;
}

Kite2DSprite* Kite2DPicture::Get(Kite2DDevice* device) {
    // Without a device no attempt is recorded, so the picture loads at the first Get that has one.
    if (m_sprite || m_tried || m_name.empty() || !device) return m_sprite;
    m_tried = true;
    device->System_LoadSprite(m_name.c_str(), &m_sprite);
    return m_sprite;
}

void Kite2DPicture::DrawStretched(Kite2DDevice* device, const Kite2DRect& rect) {
    if (Kite2DSprite* sprite = Get(device))
        sprite->DrawStretch2(static_cast<float>(rect.left), static_cast<float>(rect.top),
                             static_cast<float>(rect.Width()), static_cast<float>(rect.Height()));
}
