#pragma once
// The chat input's pop-ups: small emoticons (inserted), big emoticons (sent at once, five tabbed
// groups), 48 text colours and three text sizes. Each remembers its last choice and reports a
// click to its parent's OnLButtonClk with its own id; the parent reads the choice back.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>

namespace chat {
constexpr int kColors = 48;
constexpr int kWhiteIndex = 47;
extern const uint32_t chatColorTable[kColors];

// A grid of equal cells from (x0, y0) of the parent's corner, `columns` to a row.
struct Grid {
    int w, h, gap, columns, x0, y0;
};
// Moves the k-th cell (from 0) to its place in the grid.
void PlaceCell(Kite2DWindows* parent, Kite2DWindows* cell, int k, const Grid& g);

// The big emoticon groups: codes base .. base + count - 1 and their tab's pictures.
struct FaceGroup {
    int base, count;
    const wchar_t *normal, *hover, *active;
};
constexpr int kBigFaceGroups = 5;
extern const FaceGroup bigFaceGroups[kBigFaceGroups];
}  // namespace chat

class SelectFaceSmall : public Kite2DPopDialog {
public:
    static constexpr int kFaces = 50;
    int OnCreate() override;
    int OnPaint() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int GetSelectedFace() const { return m_selected; }

private:
    Kite2DStatic m_title;
    Kite2DButton m_faces[kFaces];
    int m_selected = 0;
};

class SelectFaceBig : public Kite2DPopDialog {
public:
    static constexpr int kGroups = 5;
    static constexpr int kMostFaces = 21;
    int OnCreate() override;
    int OnPaint() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int GetSelectedFace() const { return m_selected; }
    void ShowGroup(int group);  // 0 .. 4
    static int FaceCount(int group);

private:
    void HideAllGroups();
    Kite2DButton m_tabs[kGroups];
    Kite2DButton m_faces[kGroups][kMostFaces];  // the first FaceCount(group) are used
    int m_selected = -1;
};

class SelectFontColor : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnPaint() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    uint32_t GetSelectedColor() const { return ColorAt(m_selected); }
    int GetSelectedIndex() const { return m_selected; }
    static uint32_t ColorAt(int index);

private:
    Kite2DStatic m_title;
    Kite2DButton m_colors[chat::kColors];
    int m_selected = chat::kWhiteIndex;
};

class SelectFontHeight : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int GetSelectedHeight() const { return m_selected; }

private:
    Kite2DButton m_sizes[3];
    int m_selected = 0;
};
