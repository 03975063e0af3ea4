/*
 * Builds the chat input's pop-ups and turns a click into a stored choice. Each picker creates its
 * cells in OnCreate, places them in OnMoveWindow, and in OnLButtonClk finds the child whose id was
 * clicked. It stores the choice before it calls the parent's OnLButtonClk, because the parent may
 * read the choice back during that call. The two face pickers then hide themselves; the colour and
 * size pickers do not.
 */
#include "chat/ChatPickers.h"

#include "kite2d/Kite2DDevice.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

namespace chat {
// ARGB values with full alpha. SelectFontColor stores an index into this table, so the order
// matters: kWhiteIndex, 47, has to stay the index of white.
const uint32_t chatColorTable[kColors] = {
    0xFFFF8080, 0xFFFFFF80, 0xFF80FF80, 0xFF00FF80, 0xFF80FFFF, 0xFF0080FF, 0xFFFF80C0, 0xFFFF80FF,
    0xFFFF0000, 0xFFFFFF00, 0xFF80FF00, 0xFF00FF40, 0xFF00FFFF, 0xFF0080C0, 0xFF8080C0, 0xFFFF00FF,
    0xFF804040, 0xFFFF8040, 0xFF00FF00, 0xFF008080, 0xFF004080, 0xFF8080FF, 0xFF800040, 0xFFFF0080,
    0xFF800000, 0xFFFF8000, 0xFF008000, 0xFF008040, 0xFF0000FF, 0xFF0000A0, 0xFF800080, 0xFF8000FF,
    0xFF400000, 0xFF804000, 0xFF004000, 0xFF004040, 0xFF000080, 0xFF000040, 0xFF400040, 0xFF400080,
    0xFF000000, 0xFF808000, 0xFF808040, 0xFF808080, 0xFF408080, 0xFFC0C0C0, 0xFF400040, 0xFFFFFFFF};

// The column is k % columns and the row k / columns. In kSmallGrid, k = 9 gives column 1 and row
// 1, so the cell stands 6 + 36 = 42 to the right of and 26 + 36 = 62 below the parent's corner.
void PlaceCell(Kite2DWindows* parent, Kite2DWindows* cell, int k, const Grid& g) {
    const Kite2DRect& r = parent->GetWindowRect();
    cell->MoveWindow(r.left + g.x0 + (k % g.columns) * (g.w + g.gap), r.top + g.y0 + (k / g.columns) * (g.h + g.gap),
                     g.w, g.h);
}

// A face's code is base + index, so the second group runs from 2000 to 2010, and the same code
// names its picture. SelectFaceBig has kMostFaces, 21, buttons for a group, so a larger count here
// needs a larger array there.
const FaceGroup bigFaceGroups[kBigFaceGroups] = {
    {1000, 13, L"Btn\\xiongmao_btn.png", L"Btn\\xiongmao_btn_hover.png", L"Btn\\xiongmao_btn_acvive.png"},
    {2000, 11, L"Btn\\guaishou_btn.png", L"Btn\\guaishou_btn_hover.png", L"Btn\\guaishou_btn_active.png"},
    {3000, 20, L"Btn\\wenzi_btn.png", L"Btn\\wenzi_btn_hover.png", L"Btn\\wenzi_btn_active.png"},
    {4000, 17, L"Btn\\lusan_btn.png", L"Btn\\lusan_btn_hover.png", L"Btn\\lusan_btn_active.png"},
    {5000, 21, L"Btn\\hema_btn.png", L"Btn\\hema_btn_hover.png", L"Btn\\hema_btn_active.png"}};
}  // namespace chat

using chat::Grid;
using chat::PlaceCell;

namespace {

// Passes the picker's own id instead of the cell's, so the parent has to know just the picker.
// Without a parent the report is dropped.
void ReportToParent(Kite2DWindows* picker, intptr_t param) {
    if (picker->GetParent()) picker->GetParent()->OnLButtonClk(picker->GetIDItem(), param);
}

void MakeTitle(Kite2DStatic* title, Kite2DWindows* parent, const wchar_t* text, K2DCOLOR color) {
    title->Create(parent);
    title->SetTextAlign(1);
    title->SetTextColor(color);
    title->SetText(text);
}

void PlaceTitle(Kite2DWindows* parent, Kite2DStatic* title) {
    const Kite2DRect& r = parent->GetWindowRect();
    title->MoveWindow(r.left, r.top, r.Width(), 20);
}

// The fields are w, h, gap, columns, x0, y0. y0 keeps the cells below the strip at the top: 20
// pixels of title for the small and colour grids, 35 of tabs for the big and wide ones.
constexpr Grid kSmallGrid{30, 30, 6, 8, 6, 26};
constexpr Grid kBigGrid{40, 40, 8, 6, 8, 43};
constexpr Grid kWideGrid{63, 40, 8, 4, 8, 43};
constexpr Grid kColorGrid{15, 15, 8, 8, 8, 28};
// One column, with rows 21 pixels apart: the three sizes start at y 1, 22 and 43.
constexpr Grid kSizeGrid{62, 20, 1, 1, 1, 1};

const chat::FaceGroup* const kFaceGroups = chat::bigFaceGroups;

}  // namespace

// Small emoticons.

int SelectFaceSmall::OnCreate() {
    Kite2DPopDialog::OnCreate();
    MakeTitle(&m_title, this, L"选择表情", 0x9F000000);
    for (int i = 0; i < kFaces; ++i) {
        m_faces[i].Create(this);
        m_faces[i].SetBgPic(roomui::Pic(L"FaceSmall\\", i).c_str());
    }
    return 1;
}

int SelectFaceSmall::OnMoveWindow() {
    PlaceTitle(this, &m_title);
    for (int i = 0; i < kFaces; ++i) PlaceCell(this, &m_faces[i], i, kSmallGrid);
    return 1;
}

int SelectFaceSmall::OnPaint() {
    const Kite2DRect& r = GetWindowRect();
    // The whole area is filled grey first and the part below the title white over it, so the top
    // strip stays grey.
    GetKite2DEV()->Render_Fill(r, 0xFFF7F7F7);
    GetKite2DEV()->Render_Fill(r.left, r.top + 20, r.right, r.bottom, 0xFFFFFFFF);
    return 1;
}

int SelectFaceSmall::OnLButtonClk(unsigned int id, intptr_t param) {
    for (int i = 0; i < kFaces; ++i) {
        if (m_faces[i].GetIDItem() != id) continue;
        m_selected = i;
        ReportToParent(this, param);
        ShowWindow(0);
        return 1;
    }
    // A click on something other than a face leaves the pop-up open and the choice as it was.
    return 1;
}

// Big emoticons.

int SelectFaceBig::OnCreate() {
    Kite2DPopDialog::OnCreate();
    for (int g = 0; g < kGroups; ++g) {
        m_tabs[g].Create(this);
        m_tabs[g].SetBtnPic(kFaceGroups[g].normal, kFaceGroups[g].hover, kFaceGroups[g].active);
    }
    for (int g = 0; g < kGroups; ++g)
        for (int i = 0; i < FaceCount(g); ++i) {
            m_faces[g][i].Create(this);
            m_faces[g][i].SetBgPic(roomui::Pic(L"FaceSmall\\", kFaceGroups[g].base + i).c_str());
        }
    // The buttons of all five groups exist by now and share the same places, so all but one group
    // must be hidden.
    ShowGroup(0);
    return 1;
}

int SelectFaceBig::FaceCount(int group) { return kFaceGroups[group].count; }

int SelectFaceBig::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    for (int g = 0; g < kGroups; ++g) {
        m_tabs[g].MoveWindow(r.left + 45 * g, r.top, 45, 35);
        // The third group has cells 63 pixels wide instead of 40, so it takes four to a row
        // instead of six.
        for (int i = 0; i < FaceCount(g); ++i) PlaceCell(this, &m_faces[g][i], i, g == 2 ? kWideGrid : kBigGrid);
    }
    return 1;
}

int SelectFaceBig::OnPaint() {
    const Kite2DRect& r = GetWindowRect();
    GetKite2DEV()->Render_Fill(r, 0xFFF7F7F7);
    GetKite2DEV()->Render_Fill(r.left, r.top + 35, r.right, r.bottom, 0xFFFFFFFF);
    return 1;
}

void SelectFaceBig::HideAllGroups() {
    for (int g = 0; g < kGroups; ++g) {
        for (int i = 0; i < FaceCount(g); ++i) m_faces[g][i].ShowWindow(0);
        m_tabs[g].SetEnable(1);
    }
}

void SelectFaceBig::ShowGroup(int group) {
    HideAllGroups();
    for (int i = 0; i < FaceCount(group); ++i) m_faces[group][i].ShowWindow(1);
    // The open group's tab is disabled until HideAllGroups enables it again for the next switch.
    m_tabs[group].SetEnable(0);
}

int SelectFaceBig::OnLButtonClk(unsigned int id, intptr_t param) {
    for (int g = 0; g < kGroups; ++g)
        if (m_tabs[g].GetIDItem() == id) {
            ShowGroup(g);
            return 1;
        }
    // A tab click has returned by now, so changing the group keeps the last choice; a click that
    // hits neither tab nor face clears it.
    m_selected = -1;
    for (int g = 0; g < kGroups; ++g)
        for (int i = 0; i < FaceCount(g); ++i)
            if (m_faces[g][i].GetIDItem() == id) {
                m_selected = kFaceGroups[g].base + i;
                ReportToParent(this, param);
                ShowWindow(0);
                return 1;
            }
    return 1;
}

// Colours.

uint32_t SelectFontColor::ColorAt(int index) {
    return index >= 0 && index < chat::kColors ? chat::chatColorTable[index] : 0xFFFFFFFF;
}

int SelectFontColor::OnCreate() {
    Kite2DPopDialog::OnCreate();
    MakeTitle(&m_title, this, L"选择颜色", ColorAt(m_selected));
    for (int i = 0; i < chat::kColors; ++i) {
        m_colors[i].Create(this);
        m_colors[i].SetBgColor(chat::chatColorTable[i]);
    }
    return 1;
}

int SelectFontColor::OnMoveWindow() {
    PlaceTitle(this, &m_title);
    for (int i = 0; i < chat::kColors; ++i) PlaceCell(this, &m_colors[i], i, kColorGrid);
    return 1;
}

int SelectFontColor::OnPaint() {
    const Kite2DRect& r = GetWindowRect();
    GetKite2DEV()->Render_Fill(r.left, r.top + 20, r.right, r.bottom, 0xFFFFFFFF);
    return 1;
}

int SelectFontColor::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    // The skin is read at each showing, so a skin changed in between appears the next time the
    // pop-up opens.
    if (show) m_title.SetBgPic(roomui::Pic(L"Skin\\", g_RoomSettings.SkinID).c_str());
    return 1;
}

int SelectFontColor::OnLButtonClk(unsigned int id, intptr_t param) {
    for (int i = 0; i < chat::kColors; ++i)
        if (m_colors[i].GetIDItem() == id) {
            m_selected = i;
            // The title's text shows the picked colour as a sample.
            m_title.SetTextColor(ColorAt(i));
        }
    // Reported even when no cell was hit; the parent then reads the earlier choice again.
    ReportToParent(this, param);
    return 1;
}

// Sizes.

int SelectFontHeight::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xFFFFFFFF);
    const wchar_t* names[3][2] = {{L"Btn\\smalltype_normal.png", L"Btn\\smalltype_hover.png"},
                                  {L"Btn\\middletype_normal.png", L"Btn\\middletype_hover.png"},
                                  {L"Btn\\bigtype_normal.png", L"Btn\\bigtype_hover.png"}};
    for (int i = 0; i < 3; ++i) {
        m_sizes[i].Create(this);
        // The hover picture also serves as the pressed one.
        m_sizes[i].SetBtnPic(names[i][0], names[i][1], names[i][1]);
    }
    return 1;
}

int SelectFontHeight::OnMoveWindow() {
    for (int i = 0; i < 3; ++i) PlaceCell(this, &m_sizes[i], i, kSizeGrid);
    return 1;
}

int SelectFontHeight::OnLButtonClk(unsigned int id, intptr_t param) {
    for (int i = 0; i < 3; ++i)
        if (m_sizes[i].GetIDItem() == id) m_selected = i;
    ReportToParent(this, param);
    return 1;
}
