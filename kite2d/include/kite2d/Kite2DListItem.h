// What list rows and grid cells have in common: a find key and a background.
#pragma once

#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

#include <string>

class Kite2DListItem : public Kite2DWindows {
public:
    ~Kite2DListItem() override;
    int OnPaint() override;

    void SetFindKey(const std::string& key) { m_key = key; }
    const std::string& GetFindKey() const { return m_key; }
    // 0: no background.
    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    K2DCOLOR GetBgColor() const { return m_background.GetColor(); }
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }

private:
    std::string m_key;
    Kite2DBackground m_background{this};
};
