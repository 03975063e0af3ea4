#pragma once
// KQSkinButtonSudoku: the picture grid. A subclassed BUTTON with a background picture and a grid
// of cells, each with normal, hover, pressed and selected pictures, laid out row by row at their
// pictures' sizes. The parent hears the standard button's click and asks for the current cell.

#include <vector>

#include "skin/SkinOwnerButton.h"

class KQSkinButtonSudoku : public KQSkinOwnerButton {
public:
    KQSkinButtonSudoku() = default;
    ~KQSkinButtonSudoku() override = default;

    void SetGrid(int columns, int rows);
    // 0 for a column or row outside the grid (negative ones included) or a missing picture.
    int SetCellImages(int column, int row, UINT normal, UINT hover, UINT pressed, UINT selected, LPCWSTR type = L"PNG");
    int SetCellImageFiles(int column, int row, LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed, LPCWSTR selected);
    int SetRowMarkImageFile(LPCWSTR file);
    void ShowRowMark(int shown);
    void SetSelectedCell(int column, int row);
    void GetCurCell(int& column, int& row) const;
    // The cell's place, empty for a cell without pictures or outside the grid.
    RECT GetCellRect(int column, int row) const;

    BEGIN_MSG_MAP(KQSkinButtonSudoku)
    MESSAGE_HANDLER(WM_PAINT, OnPaint)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
    MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    CHAIN_MSG_MAP(KQSkinOwnerButton)
    END_MSG_MAP()

protected:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);

private:
    enum Picture { kNormal, kHover, kPressed, kSelected, kPictures };
    struct Cell {
        CImageEx* pictures[kPictures] = {};
    };
    Cell* cell(int column, int row);
    const Cell* cell(int column, int row) const;
    bool hit(POINT p, int* column, int* row) const;
    template <typename Take>
    int setCell(int column, int row, bool given, bool hasSelected, Take take);

    std::vector<Cell> m_cells;
    CImageEx* m_rowMark = nullptr;
    int m_columns = 0, m_rows = 0;
    int m_currentColumn = -1, m_currentRow = -1;
    int m_selectedColumn = -1, m_selectedRow = -1;
    int m_selectedLook = 0;
    int m_pressed = 0, m_hover = 0;
    int m_rowMarkShown = 0;
};
