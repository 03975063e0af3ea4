#include "skin/SkinButtonSudoku.h"

#include "skin/SkinPaint.h"

void KQSkinButtonSudoku::SetGrid(int columns, int rows)
{
    if (!cells_.empty() || columns <= 0 || rows <= 0) return;
    columns_ = columns;
    rows_ = rows;
    cells_.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
}

KQSkinButtonSudoku::Cell* KQSkinButtonSudoku::cell(int column, int row)
{
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
    return &cells_[static_cast<size_t>(row) * columns_ + column];
}

const KQSkinButtonSudoku::Cell* KQSkinButtonSudoku::cell(int column, int row) const
{
    return const_cast<KQSkinButtonSudoku*>(this)->cell(column, row);
}

template <typename Take>
int KQSkinButtonSudoku::setCell(int column, int row, bool given, bool hasSelected, Take take)
{
    Cell* c = cell(column, row);
    if (!given || !c) return 0;
    if (selectedColumn_ < 0) {
        selectedColumn_ = column;
        selectedRow_ = row;
    }
    for (CImageEx*& picture : c->pictures) skin::GiveBack(picture);
    if (hasSelected) selectedLook_ = 1;
    for (int i = kNormal; i < kPictures; ++i) {
        if (!take(c->pictures[i], i)) return 0;
    }
    return 1;
}

int KQSkinButtonSudoku::SetCellImages(int column, int row, UINT normal, UINT hover, UINT pressed, UINT selected,
                                      LPCWSTR type)
{
    UINT ids[] = {normal, hover, pressed, selected ? selected : normal};
    return setCell(column, row, normal && hover && pressed, selected != 0,
                   [&](CImageEx*& slot, int i) { return skin::TakeImageRes(slot, ids[i], type); });
}

int KQSkinButtonSudoku::SetCellImageFiles(int column, int row, LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed,
                                          LPCWSTR selected)
{
    LPCWSTR names[] = {normal, hover, pressed, selected ? selected : normal};
    return setCell(column, row, normal && hover && pressed, selected != nullptr,
                   [&](CImageEx*& slot, int i) { return skin::TakeImageFile(slot, names[i]); });
}

int KQSkinButtonSudoku::SetRowMarkImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(rowMark_, file);
}

void KQSkinButtonSudoku::ShowRowMark(int shown)
{
    rowMarkShown_ = shown;
    Invalidate(TRUE);
}

void KQSkinButtonSudoku::SetSelectedCell(int column, int row)
{
    selectedColumn_ = column;
    selectedRow_ = row;
    Invalidate(TRUE);
}

void KQSkinButtonSudoku::GetCurCell(int& column, int& row) const
{
    column = currentColumn_;
    row = currentRow_;
}

RECT KQSkinButtonSudoku::GetCellRect(int column, int row) const
{
    const Cell* target = cell(column, row);
    if (!target || !skin::Loaded(target->pictures[kNormal])) return RECT{};
    // Row by row from the top-left corner; cells without a picture take no room.
    int x = 0;
    for (int c = 0; c < column; ++c) {
        const CImageEx* normal = cell(c, row)->pictures[kNormal];
        if (skin::Loaded(normal)) x += normal->GetWidth();
    }
    const CImageEx* normal = target->pictures[kNormal];
    int y = row * normal->GetHeight();
    return RECT{x, y, x + normal->GetWidth(), y + normal->GetHeight()};
}

bool KQSkinButtonSudoku::hit(POINT p, int* column, int* row) const
{
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            RECT rect = GetCellRect(c, r);
            if (PtInRect(&rect, p)) {
                *column = c;
                *row = r;
                return true;
            }
        }
    }
    return false;
}

LRESULT KQSkinButtonSudoku::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    paintParent(dc);
    if (skin::Loaded(background_)) background_->CImage::Draw(dc, paint.client());
    for (int r = 0; r < rows_; ++r) {
        if (rowMarkShown_ && skin::Loaded(rowMark_) && skin::Loaded(cell(0, r)->pictures[kNormal])) {
            RECT first = GetCellRect(0, r);
            rowMark_->CImage::Draw(dc, first.left, first.top);
        }
        for (int c = 0; c < columns_; ++c) {
            const Cell* cl = cell(c, r);
            if (!skin::Loaded(cl->pictures[kNormal])) continue;
            const CImageEx* picture = cl->pictures[kNormal];
            if (c == selectedColumn_ && r == selectedRow_ && selectedLook_) {
                picture = cl->pictures[kSelected];
            } else if (c == currentColumn_ && r == currentRow_) {
                picture = pressed_ ? cl->pictures[kPressed]
                          : hover_ ? cl->pictures[kHover]
                          : focused_ ? cl->pictures[kSelected]
                                     : cl->pictures[kNormal];
            }
            RECT at = GetCellRect(c, r);
            if (skin::Loaded(picture)) picture->CImage::Draw(dc, at);
        }
    }
    return 0;
}

LRESULT KQSkinButtonSudoku::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    pressed_ = 1;
    if (hit(skin::PointOf(lParam), &currentColumn_, &currentRow_)) Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSudoku::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!pressed_) return 0;
    pressed_ = 0;
    if (hit(skin::PointOf(lParam), &currentColumn_, &currentRow_)) {
        selectedColumn_ = currentColumn_;
        selectedRow_ = currentRow_;
    }
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSudoku::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    // The platform's standard button asks for no leave notice: the control asks itself.
    skin::TrackLeave(m_hWnd);
    hover_ = 1;
    int column, row;
    if (hit(skin::PointOf(lParam), &column, &row) && (column != currentColumn_ || row != currentRow_)) {
        currentColumn_ = column;
        currentRow_ = row;
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSkinButtonSudoku::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    hover_ = 0;
    currentColumn_ = currentRow_ = -1;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSudoku::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    releaseCommon();
    skin::GiveBack(rowMark_);
    for (Cell& c : cells_) {
        for (CImageEx*& picture : c.pictures) skin::GiveBack(picture);
    }
    cells_.clear();
    columns_ = rows_ = 0;
    pressed_ = hover_ = 0;
    return 0;
}
