#pragma once
// The room window's own controls as its user finds them, for tests that reach them without the
// root panel handing them out: the title bar's labels beside the coin icon, the jackpot's percent
// on its detail button, the red-packet buttons, the payment prompts and the seats' pop-ups.

#include "ScreenQuery.h"
#include "gifts/GiftDialog.h"
#include "gifts/HandselPanels.h"
#include "gifts/PaySeats.h"
#include "gifts/RedPackets.h"
#include "gifts/SeatPopups.h"
#include "gifts/TransportTaxiTableKick.h"
#include "ui/AVClientMainDlg.h"

#include "kite2d/Kite2DStatic.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace roomscreen {

// The first label among the root's own children whose rectangle `fits`; throws when none does, so
// that a test fails at the line asking for it.
inline Kite2DStatic& Label(const Kite2DWindows& root, const std::function<bool(const Kite2DRect&)>& fits) {
    for (Kite2DWindows* child : root.GetChildren()) {
        auto* label = dynamic_cast<Kite2DStatic*>(child);
        if (label && fits(label->GetWindowRect())) return *label;
    }
    throw std::logic_error("no such label in the room window");
}

inline Kite2DRect PictureRect(const Kite2DWindows& root, std::wstring_view picture) {
    Kite2DWindows* shown = screen::WithPicture(root, picture);
    if (!shown) throw std::logic_error("no such picture in the room window");
    return shown->GetWindowRect();
}

// The title bar's coin count: the label that starts just right of the coin icon, on its row.
inline Kite2DStatic& CoinCount(const Kite2DWindows& root) {
    const Kite2DRect icon = PictureRect(root, L"coin_little.png");
    return Label(root, [&](const Kite2DRect& r) {
        return r.left > icon.right && r.left <= icon.right + 10 && r.top < icon.bottom && r.bottom > icon.top;
    });
}

// The title bar's nickname: the label above the coin icon, starting where it starts.
inline Kite2DStatic& NickName(const Kite2DWindows& root) {
    const Kite2DRect icon = PictureRect(root, L"coin_little.png");
    return Label(root, [&](const Kite2DRect& r) { return r.left == icon.left && r.bottom <= icon.top + 3; });
}

// The jackpot's detail button and the contribution percent written on it.
inline Kite2DWindows& JackpotDetail(const Kite2DWindows& root) {
    return *screen::WithPicture(root, L"progress_detail_btn.png");
}
inline Kite2DStatic& JackpotPercent(const Kite2DWindows& root) {
    const Kite2DRect button = JackpotDetail(root).GetWindowRect();
    return Label(root, [&](const Kite2DRect& r) { return !r.IsEmpty() && r.Intersect(button) == r; });
}

// The jackpot's panels, each found by its kind.
struct JackpotPanels {
    TAGHandselProgress* progress;
    TAGHandselGrabState* gauge;
    TAGHandselHelp* help;
    TAGHandselNotice* banner;
    TAGHandselMyAward* award;
    TAGHandselResult* result;
};
inline JackpotPanels Jackpot(const Kite2DWindows& root) {
    return {screen::Find<TAGHandselProgress>(root), screen::Find<TAGHandselGrabState>(root),
            screen::Find<TAGHandselHelp>(root),     screen::Find<TAGHandselNotice>(root),
            screen::Find<TAGHandselMyAward>(root),  screen::Find<TAGHandselResult>(root)};
}

// The windows of kind T in the order the room made them (a window's id rises with it): bringing one
// to the top changes the tree's order, not this one.
template <class T>
std::vector<T*> InMadeOrder(const Kite2DWindows& root) {
    std::vector<T*> made = screen::All<T>(root);
    std::sort(made.begin(), made.end(), [](T* a, T* b) { return a->GetIDItem() < b->GetIDItem(); });
    return made;
}

// A red-packet button: bank 0 holds the red packets, bank 1 the gift boxes. The room makes the gift
// boxes' bank first, so that the red packets lie over them.
inline RedPacket& RedPacketButton(const Kite2DWindows& root, int bank, int index) {
    return *InMadeOrder<RedPacket>(root).at((bank == 0 ? AVClientMainDlg::kRedPacketBank : 0) + index);
}

// The room makes two payment prompts: the red-packet setting's first, then the one the senders and
// seat bids open.
inline PaymentExchange& RedPacketPayment(const Kite2DWindows& root) {
    return *InMadeOrder<PaymentExchange>(root).at(0);
}
inline PaymentExchange& SendersPayment(const Kite2DWindows& root) { return *InMadeOrder<PaymentExchange>(root).at(1); }

// The pop-ups the room's seats open, as the seats reach them: the first seat reminder made is
// theirs, and the seats' UFOs were made in seat order.
inline giftui::SeatPopups SeatPopups(const Kite2DWindows& root) {
    giftui::SeatPopups popups;
    popups.kick = screen::Find<PayTableKick>(root);
    popups.remind = InMadeOrder<PaySeatRemind>(root).at(0);
    popups.tip = screen::Find<RichTip>(root);
    const std::vector<KickoffAni*> ufos = InMadeOrder<KickoffAni>(root);
    std::copy_n(ufos.begin(), std::min<size_t>(ufos.size(), giftui::kSeats), popups.ufo);
    popups.taxiKick = screen::Find<TransportTaxiTableKick>(root);
    return popups;
}

}  // namespace roomscreen
