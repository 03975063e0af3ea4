#pragma once
// The price and gift pop-up, in one of three layouts chosen by its kind: a ticket purchase (kind 1:
// the level, the price and how many tickets the game coins buy, with confirm and cancel), a
// shortage tip (kind 3) or a free-gift tip (any other kind: the amount and the chances left).
// Every number starts at -1. Modal; ends with 1 when the user goes on (confirm, or a tip closed)
// and 2 when a purchase is cancelled.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinStatic.h"

#include "platform/Win32AtlWindow.h"

#include <cstdint>

struct HallGlobalState;
class HallPanelHost;

class KQPopUpDlg : public CDialogImpl<KQPopUpDlg> {
public:
    enum { IDD = 25 };
    enum Kind { kTicket = 1, kShortage = 3 };
    static constexpr int kConfirmId = 0;
    static constexpr int kCancelId = 1;

    KQPopUpDlg(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}
    void SetKind(int kind) { m_kind = kind; }
    void SetLevel(int level) { m_level = level; }
    void SetPrice(int price) { m_price = price; }
    void SetAmount(int amount) { m_amount = amount; }
    void SetChances(int chances) { m_chances = chances; }

    BEGIN_MSG_MAP(KQPopUpDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void SetUpTicket();
    void SetUpTip(const wchar_t* first, const wchar_t* second);
    // Line `index` (0 to 2): its text at (x, y), width x height.
    void ShowLine(int index, const wchar_t* text, int x, int y, int width, int height);
    // How many tickets the game coins buy; none at a price that is not positive.
    int64_t TicketsBought() const;
    void End(int result);

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    int m_kind = -1;
    int m_level = -1;
    int m_price = -1;
    int m_amount = -1;
    int m_chances = -1;
    KQSkinDialog m_frame;
    KQSkinStatic m_lines[3];
    KQSkinButton m_confirm, m_cancel;
};
