/*
 * Shows how many tickets a VIP anchor's room costs against how many the user owns, and posts the
 * entry command when they suffice. The setters store the anchor, the ticket id and the two counts,
 * and the count setters also rewrite their line of text. A click on enter compares the stored
 * counts, and PostVipEnter packs the stored values into the message. The dialog has to be created
 * before it is filled, because until then the setters drop their value and return 0.
 */
#include "chat/EnterVIPTableDlg.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"

namespace {
void Label(Kite2DStatic* label, Kite2DWindows* parent, const wchar_t* text) {
    label->Create(parent);
    label->SetTextColor(0xFF8977D5);
    // This violet reaches 4.5:1 on black only, and only where its strokes are thick enough to be
    // drawn in it.
    label->SetTextHeight(14);
    label->SetText(text);
}
}  // namespace

int EnterVIPTableDlg::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"Pic\\vipenter_bg.png");
    // The X in the first two lines is a placeholder until SetOwnedTickets and SetNeededTickets
    // write the numbers.
    Label(&m_ownedText, this, L"您当前拥有X张VIP门票");
    Label(&m_neededText, this, L"进入房间需要X张VIP门票");
    Label(&m_howTo, this, L"门票获取方式：向主播索取");
    m_enter.Create(this);
    m_enter.SetBtnPic(L"Btn\\vipenter_normal.png", L"Btn\\vipenter_hover.png", L"Btn\\vipenter_press.png");
    m_cancel.Create(this);
    m_cancel.SetBtnPic(L"Btn\\vipcancel_normal.png", L"Btn\\vipcancel_hover.png", L"Btn\\vipcancel_press.png");
    m_close.Create(this);
    m_close.SetBtnPic(L"Btn\\header_close.png", L"Btn\\header_close.png", L"Btn\\header_close.png");
    SetDialogKeys({&m_enter}, {&m_cancel});
    return 1;
}

int EnterVIPTableDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_ownedText.MoveWindow(r.left + 20, r.top + 60, 280, 20);
    m_neededText.MoveWindow(r.left + 20, r.top + 100, 280, 20);
    m_howTo.MoveWindow(r.left + 20, r.top + 140, 280, 20);
    m_enter.MoveWindow(r.left + 20, r.top + 198, 125, 36);
    m_cancel.MoveWindow(r.left + 190, r.top + 198, 125, 36);
    m_close.MoveWindow(r.right - 23, r.top + 1, 22, 20);
    return 1;
}

int EnterVIPTableDlg::OnActive(int active) {
    Kite2DDialog::OnActive(active);
    if (!IsActiveChild()) ShowWindow(0);
    return 1;
}

int EnterVIPTableDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_enter.GetIDItem()) {
        // Equal counts are enough: 2 owned and 2 needed posts the entry, while 1 owned and 2
        // needed just closes the pop-up.
        if (m_owned >= m_needed) PostVipEnter();
        ShowWindow(0);
    } else if (id == m_cancel.GetIDItem() || id == m_close.GetIDItem()) {
        ShowWindow(0);
    }
    return 1;
}

int EnterVIPTableDlg::SetAnchorName(const std::string& anchor) {
    if (IsNull()) return 0;
    m_anchor = anchor;
    return 1;
}

int EnterVIPTableDlg::SetTicketCostId(int id) {
    if (IsNull()) return 0;
    m_ticketId = id;
    return 1;
}

int EnterVIPTableDlg::SetOwnedTickets(int count) {
    if (IsNull()) return 0;
    m_owned = count;
    m_ownedText.SetText((L"您当前拥有" + std::to_wstring(count) + L"张VIP门票").c_str());
    return 1;
}

int EnterVIPTableDlg::SetNeededTickets(int count) {
    if (IsNull()) return 0;
    m_needed = count;
    m_neededText.SetText((L"进入房间需要" + std::to_wstring(count) + L"张VIP门票").c_str());
    return 1;
}

// Does not compare the counts itself; the click handler does so before the call. The number sent
// is the price in tickets, not what the user owns, and a message that fails to serialize is not
// posted.
void EnterVIPTableDlg::PostVipEnter() {
    PtInner::VIPAnchorEnter message;
    message.set_anchorname(m_anchor);
    message.set_ticketcostid(m_ticketId);
    message.set_ticketcostnum(m_needed);
    std::string body;
    if (message.SerializeToString(&body)) m_host.PostCommand(PanelCommand::VIPEnter, body);
}
