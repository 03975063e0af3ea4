/*
 * Builds a picture button for each category and carries its click up two parents, from row to list
 * to the dialog holding the list, so the row needs no knowledge of that dialog. The id set in
 * SetCategory picks the pictures, serves as the find key and travels with the click;
 * SelectCategoryRow looks rows up by that same key.
 */
#include "gifts/CategoryRows.h"

#include "panel/RoomPanels.h"

#include <string>

int CategoryRow::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetHeight(m_height);
    m_button.Create(this);
    return 1;
}

int CategoryRow::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_button.MoveWindow(r.left, r.top, m_width, m_height);
    return 1;
}

void CategoryRow::SetCategory(int id) {
    m_category = id;
    // Id 3 in folder "Card\\" gives Card\3_btn.png, Card\3_btn_hover.png and
    // Card\3_btn_active.png.
    const std::wstring prefix = m_folder + std::to_wstring(id);
    m_button.SetBtnPic((prefix + L"_btn.png").c_str(), (prefix + L"_btn_hover.png").c_str(),
                       (prefix + L"_btn_active.png").c_str());
    SetFindKey(std::to_string(id));
}

int CategoryRow::OnLButtonClk(unsigned int id, intptr_t) {
    if (id != m_button.GetIDItem()) return 1;
    // The list's parent is the bag: it hears a click of its list with the category.
    Kite2DWindows* list = GetParent();
    if (list && list->GetParent()) list->GetParent()->OnLButtonClk(list->GetIDItem(), m_category);
    return 1;
}

namespace giftui {
void SelectCategoryRow(Kite2DListBox& list, const std::vector<int>& ids, int clicked) {
    // Enabling every other row also undoes the previous choice; an id without a CategoryRow in the
    // list is skipped.
    for (int id : ids)
        if (auto* row = dynamic_cast<CategoryRow*>(list.Find(std::to_string(id))))
            row->Button().SetEnable(id != clicked);
}
}  // namespace giftui
