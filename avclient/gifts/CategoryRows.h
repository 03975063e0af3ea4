#pragma once
// A category button row of the card bag and the car garage: its pictures are named after the
// category, its find key is the id in decimal, and a click reaches the bag as a click of the
// category list carrying the category id.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DListBoxItem.h"

#include <vector>

class CategoryRow : public Kite2DListBoxItem {
public:
    // `folder` is the pack folder of the pictures ("Card\\"); the row is width x height.
    CategoryRow(const wchar_t* folder, int width, int height) : m_folder(folder), m_width(width), m_height(height) {}

    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetCategory(int id);
    Kite2DButton& Button() { return m_button; }

private:
    const wchar_t* m_folder;
    int m_width, m_height;
    int m_category = 0;
    Kite2DButton m_button;
};

class CardGroupItem : public CategoryRow {
public:
    CardGroupItem() : CategoryRow(L"Card\\", 109, 36) {}
};

class MotoringGroupItem : public CategoryRow {
public:
    MotoringGroupItem() : CategoryRow(L"Motoring\\", 90, 30) {}
};

namespace giftui {
// Rebuilds `list` with one row per id, the `selected` one's button disabled.
template <class Row>
void FillCategoryRows(Kite2DListBox& list, const std::vector<int>& ids, int selected) {
    list.DelItemAll();
    for (int id : ids) {
        auto* row = new Row;
        list.PushBack(row);
        row->SetCategory(id);
        row->Button().SetEnable(id != selected);
    }
    list.Refresh();
}
// Marks `clicked` as the chosen one among the rows of those ids.
void SelectCategoryRow(Kite2DListBox& list, const std::vector<int>& ids, int clicked);
}  // namespace giftui
