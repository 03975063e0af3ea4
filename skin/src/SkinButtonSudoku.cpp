/*
 * A grid of picture cells inside one button, with a current cell under the pointer and a selected
 * cell that a click sets. SetGrid must come first, since it creates the cells that the picture
 * setters fill. Cell rectangles are not stored; GetCellRect derives them from the loaded pictures,
 * and both OnPaint and hit use it, so what is drawn is what can be clicked. The mouse handlers
 * change the current and selected positions and ask for a repaint.
 */
#include "skin/SkinButtonSudoku.h"

#include "skin/SkinPaint.h"

void KQSkinButtonSudoku::SetGrid(int columns, int rows) {
    // The grid is fixed once it has cells; only OnDestroy empties it, after which a new size is
    // accepted.
    if (!m_cells.empty() || columns <= 0 || rows <= 0) return;
    m_columns = columns;
    m_rows = rows;
    m_cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
}

// Cells lie row after row: with 3 columns, column 1 of row 2 is index 2 * 3 + 1 = 7. Positions
// outside the grid give null, which callers with unchecked input must test.
KQSkinButtonSudoku::Cell* KQSkinButtonSudoku::cell(int column, int row) {
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return nullptr;
    return &m_cells[static_cast<size_t>(row) * m_columns + column];
}

const KQSkinButtonSudoku::Cell* KQSkinButtonSudoku::cell(int column, int row) const {
    return const_cast<KQSkinButtonSudoku*>(this)->cell(column, row);
}

// The shared part of both picture setters; take loads one slot by its picture index. Bad input
// returns 0 before anything changes, but a load failure comes after the old pictures are given
// back and leaves the remaining slots empty.
template <typename Take>
int KQSkinButtonSudoku::setCell(int column, int row, bool given, bool hasSelected, Take take) {
    Cell* c = cell(column, row);
    if (!given || !c) return 0;
    // With no selection yet, the first cell to receive pictures becomes the selected one.
    if (m_selectedColumn < 0) {
        m_selectedColumn = column;
        m_selectedRow = row;
    }
    for (CImageEx*& picture : c->pictures) skin::GiveBack(picture);
    // One flag for the whole grid: a single cell with its own selected picture turns the selected
    // look on. Cells without one hold the normal picture in that slot.
    if (hasSelected) m_selectedLook = 1;
    for (int i = kNormal; i < kPictures; ++i) {
        if (!take(c->pictures[i], i)) return 0;
    }
    return 1;
}

int KQSkinButtonSudoku::SetCellImages(int column, int row, UINT normal, UINT hover, UINT pressed, UINT selected,
                                      LPCWSTR type) {
    UINT ids[] = {normal, hover, pressed, selected ? selected : normal};
    return setCell(column, row, normal && hover && pressed, selected != 0,
                   [&](CImageEx*& slot, int i) { return skin::TakeImageRes(slot, ids[i], type); });
}

int KQSkinButtonSudoku::SetCellImageFiles(int column, int row, LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed,
                                          LPCWSTR selected) {
    LPCWSTR names[] = {normal, hover, pressed, selected ? selected : normal};
    return setCell(column, row, normal && hover && pressed, selected != nullptr,
                   [&](CImageEx*& slot, int i) { return skin::TakeImageFile(slot, names[i]); });
}

int KQSkinButtonSudoku::SetRowMarkImageFile(LPCWSTR file) { return skin::TakeImageFile(m_rowMark, file); }

void KQSkinButtonSudoku::ShowRowMark(int shown) {
    m_rowMarkShown = shown;
    Invalidate(TRUE);
}

// The position is not checked against the grid. One outside it highlights no cell, and a negative
// column lets the next setCell choose again.
void KQSkinButtonSudoku::SetSelectedCell(int column, int row) {
    m_selectedColumn = column;
    m_selectedRow = row;
    Invalidate(TRUE);
}

void KQSkinButtonSudoku::GetCurCell(int& column, int& row) const {
    column = m_currentColumn;
    row = m_currentRow;
}

// For a row whose first cell is 60 wide and whose second has no picture, the third starts at x =
// 60. The y position multiplies the row by this cell's own height, so rows line up only when the
// pictures share one height. A cell without a normal picture gets an empty rectangle and cannot be
// hit.
RECT KQSkinButtonSudoku::GetCellRect(int column, int row) const {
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

// On a miss the outputs keep their old values, and the button handlers, which pass the current
// cell directly, depend on that.
bool KQSkinButtonSudoku::hit(POINT p, int* column, int* row) const {
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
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

LRESULT KQSkinButtonSudoku::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    paintParent(dc);
    if (skin::Loaded(m_background)) m_background->CImage::Draw(dc, paint.client());
    for (int r = 0; r < m_rows; ++r) {
        // Drawn before the row's cells, at its own size, so the first cell's picture lies on top
        // of it.
        if (m_rowMarkShown && skin::Loaded(m_rowMark) && skin::Loaded(cell(0, r)->pictures[kNormal])) {
            RECT first = GetCellRect(0, r);
            m_rowMark->CImage::Draw(dc, first.left, first.top);
        }
        for (int c = 0; c < m_columns; ++c) {
            const Cell* cl = cell(c, r);
            if (!skin::Loaded(cl->pictures[kNormal])) continue;
            const CImageEx* picture = cl->pictures[kNormal];
            // The selected look wins over pressed and hover, so the selected cell does not change
            // under the pointer.
            if (c == m_selectedColumn && r == m_selectedRow && m_selectedLook) {
                picture = cl->pictures[kSelected];
            } else if (c == m_currentColumn && r == m_currentRow) {
                picture = m_pressed   ? cl->pictures[kPressed]
                          : m_hover   ? cl->pictures[kHover]
                          : m_focused ? cl->pictures[kSelected]
                                      : cl->pictures[kNormal];
            }
            RECT at = GetCellRect(c, r);
            if (skin::Loaded(picture)) picture->CImage::Draw(dc, at);
        }
    }
    return 0;
}

LRESULT KQSkinButtonSudoku::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    m_pressed = 1;
    if (hit(skin::PointOf(lParam), &m_currentColumn, &m_currentRow)) Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSudoku::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    if (!m_pressed) return 0;
    m_pressed = 0;
    // The cell under the release is selected, even when the press began on another cell.
    if (hit(skin::PointOf(lParam), &m_currentColumn, &m_currentRow)) {
        m_selectedColumn = m_currentColumn;
        m_selectedRow = m_currentRow;
    }
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSudoku::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    // The platform's standard button asks for no leave notice: the control asks itself.
    skin::TrackLeave(m_hWnd);
    m_hover = 1;
    int column, row;
    // Column and row are set only by a hit, so they are compared after it. Moves within one cell
    // cause no repaint.
    if (hit(skin::PointOf(lParam), &column, &row) && (column != m_currentColumn || row != m_currentRow)) {
        m_currentColumn = column;
        m_currentRow = row;
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSkinButtonSudoku::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    m_hover = 0;
    // No cell has the position -1, so the hover look vanishes, and GetCurCell reports -1 for both.
    m_currentColumn = m_currentRow = -1;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinButtonSudoku::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    releaseCommon();
    skin::GiveBack(m_rowMark);
    for (Cell& c : m_cells) {
        for (CImageEx*& picture : c.pictures) skin::GiveBack(picture);
    }
    m_cells.clear();
    // Cleared together with the cells, because cell() checks positions against these counts before
    // indexing.
    m_columns = m_rows = 0;
    m_pressed = m_hover = 0;
    return 0;
}
