// A cell of a Kite2DListCtrl grid: background, then a frame picture by state (normal, hover,
// pressed) drawn over the cell and its children.
#pragma once

#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DStatePictures.h"
#include "kite2d/Kite2DListItem.h"

class Kite2DListCtrlItem : public Kite2DListItem {
public:
    Kite2DListCtrlItem() { SetPaintsInputState(true, true); }
    ~Kite2DListCtrlItem() override;
    void SetBtnPic(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
        m_states.Set(normal, hover, pressed);
    }

protected:
    void PaintTree() override;

private:
    Kite2DStatePictures m_states{this};
};
