/*
 * Shows the owned props as cells of a grid and keeps them in step with the room's prop dictionary.
 * Showing the page and timer 1000 both lead to Rebuild, which gathers the goods with a positive
 * count and compares them with the ids shown last. An unchanged list has the existing cells read
 * again, a different one replaces them. The link between page and cells is the changed flag in
 * each dictionary entry: Rebuild raises it, and the cell that reads the entry lowers it.
 */
#include "gifts/PropStorePack.h"

#include "gifts/GiftControls.h"

#include "panel/RoomState.h"

int PropStorePackItem::OnCreate() {
    Kite2DListCtrlItem::OnCreate();
    SetBgPic(L"Pic\\kucun_hoverframe.png");
    SetBtnPic(L"", L"Btn\\prop_wrap_hover.png", L"");
    giftui::MakePicture(m_picture, this, L"Pic\\prop_default.png");
    giftui::MakeText(m_count, this, L"XX", 0xffffffff, 0);
    m_picture.EnableWindow(0);
    m_count.EnableWindow(0);
    return 1;
}

// In a 60 by 60 cell the picture takes pixels 10 to 50 each way and the count strip starts at 43,
// so the number overlaps the picture's bottom 7 pixels.
int PropStorePackItem::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_picture.MoveWindow(r.left + 10, r.top + 10, 40, 40);
    m_count.SetWindowPos(r.left, r.bottom - 17, r.right, r.bottom);
    return 1;
}

int PropStorePackItem::OnTimer(unsigned int id) {
    if (id == 1000) RefreshFromEntry();
    return 1;
}

int PropStorePackItem::SetPropId(int goodsId) {
    m_goodsId = goodsId;
    RefreshFromEntry();
    return 1;
}

// An id missing from the dictionary, or an entry whose flag is down, leaves the cell as it was.
// The flag belongs to the entry and not to the reader, so whoever reads first takes the change
// away from the others; Rebuild raises it again for that reason.
void PropStorePackItem::RefreshFromEntry() {
    auto it = g_RoomState.propDict.find(m_goodsId);
    if (it == g_RoomState.propDict.end() || !it->second.changed) return;
    PropEntry& entry = it->second;
    entry.changed = 0;
    m_count.SetText(std::to_wstring(entry.count).c_str());
    // Without a picture file the cell keeps the picture it already has, at first the default from
    // OnCreate.
    if (!entry.pictureFile.empty()) m_picture.SetBgPic(entry.pictureFile.c_str());
}

int PropStorePack::OnCreate() {
    Kite2DDialog::OnCreate();
    m_grid.Create(this);
    m_grid.SetBgColor(0);
    m_grid.SetItemInterval(6, 6);
    m_grid.SetItemSize(60, 60);
    m_grid.SetEdge(0, 0, 0, 0);
    m_grid.SetColumn(8);
    return 1;
}

int PropStorePack::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // 66 is the cell width of 60 plus the interval of 6. A page 480 wide gives 7 columns, which
    // need 7 * 60 + 6 * 6 = 456 pixels.
    m_grid.SetColumn(r.Width() / 66);
    m_grid.MoveWindow(r);
    m_grid.Refresh();
    return 1;
}

int PropStorePack::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (show) Rebuild();
    return 1;
}

int PropStorePack::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (id == 1000) Rebuild();
    return 1;
}

void PropStorePack::Rebuild() {
    // Leaving before the loop also keeps a hidden page from raising flags in the dictionary.
    if (!IsVisible()) return;
    std::vector<int> owned;
    for (auto& [goodsId, entry] : g_RoomState.propDict) {
        if (entry.count <= 0) continue;
        // The gift cells clear the flag on their own ticks: set it so each cell reads afresh.
        entry.changed = 1;
        owned.push_back(goodsId);
    }
    // Ids are compared, not counts. If goods 9 goes from 3 to 4, the list is equal and its cell
    // just gets a new number; if it drops to 0, the id leaves the list and the grid is built anew.
    if (owned == m_shown) {
        for (Kite2DListItem* item : m_grid.Items()) static_cast<PropStorePackItem*>(item)->RefreshFromEntry();
        return;
    }
    m_shown = owned;
    m_grid.DelItemAll();
    for (int goodsId : owned) {
        auto* item = new PropStorePackItem;
        // The cell joins the grid before it gets its id, because SetPropId writes at once into the
        // child controls that the cell's OnCreate sets up.
        m_grid.AddItem(item);
        item->SetPropId(goodsId);
    }
    m_grid.Refresh();
}
