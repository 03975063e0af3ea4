// Common part of the list box and the grid: rows are children the list owns (deleted with it or
// by DelItem/DelItemAll), laid out by Refresh under a vertical offset, painted and hit only inside
// the list, scrolled by the wheel and by a scroll bar shown when they do not fit.
#pragma once

#include "kite2d/Kite2DListItem.h"
#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DScrollBar.h"
#include "kite2d/Kite2DWindows.h"

#include <string>
#include <vector>

class Kite2DListBase : public Kite2DWindows {
public:
    Kite2DListBase();
    ~Kite2DListBase() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnMoveWindow() override;
    int OnMouseWheel(int delta, Kite2DPoint point) override;
    int OnVScroll(unsigned int id, int position) override;

    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }
    // First row with that find key, or null.
    Kite2DListItem* FindItem(const std::string& key) const;
    // Deletes the rows with that key; 1 when one was found.
    int DelItem(const std::string& key);
    void DelItemAll();
    int GetItemCount() const { return static_cast<int>(Items().size()); }
    std::vector<Kite2DListItem*> Items() const;
    // Lays the rows out again (after every change of rows or heights).
    void Refresh();
    int GetScrollPos() const { return m_offset; }
    void SetScrollPos(int offset);
    int GetContentHeight() const { return m_content; }
    static constexpr int kScrollBarWidth = 11;
    static constexpr int kWheelStep = 40;

protected:
    // Appends a row (it is created under the list, so its OnCreate runs).
    int AddRow(Kite2DListItem* item);
    // Places every row for the offset and the usable width; returns the content height.
    virtual int LayoutRows(int width) = 0;
    int Offset() const { return m_offset; }
    // Sets the offset during a layout; Refresh keeps it inside the content.
    void SetOffset(int offset) { m_offset = offset > 0 ? offset : 0; }
    // Moves a window only when its place changes, so unchanged rows are not laid out again.
    static void Place(Kite2DWindows* w, int x, int y, int width, int height);
    // Told before the layout when the user scrolls to offset (of at most maxOffset); lists that
    // follow the end use it.
    virtual void OnUserScroll(int offset, int maxOffset) {}
    void InvalidateBar() { m_bar.InvalidateTree(); }

private:
    void UpdateBar(int width);
    void ScrollByUser(int offset);

    Kite2DBackground m_background{this};
    Kite2DScrollBar m_bar;
    int m_offset = 0;
    int m_content = 0;
};
