#pragma once
// One seat of the car selected in the car park: closed, free or held, with the holder's avatar
// and nickname. A seat taken from someone plays the take-over ring: the ring turns and the
// avatar spins away, one step per paint of the top layer.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <algorithm>
#include <functional>
#include <string>

class Kite2DSprite;

class TransportTaxiTable : public Kite2DDialog {
public:
    static constexpr int kTakeOverSteps = 80;

    // What a seat click asks of the park: a refusal shown as a tip, or the bid dialog over it.
    struct Reports {
        std::function<void(const wchar_t* tip)> refuse;
        std::function<void(const TransportTaxiTable& seat)> bid;
    };

    ~TransportTaxiTable() override;
    void SetReports(Reports reports) { m_reports = std::move(reports); }
    int OnCreate() override;
    int OnPaintTop() override;
    int OnTimer(unsigned int) override { return 1; }
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetSeatUser(int mountsId, int index, const std::wstring& nickname, const std::wstring& previousNickname,
                     int price);
    void SetSeatEmpty(int mountsId, int index, int price);
    void ShowOpen(int open);
    void SetAvatar(const std::wstring& file);
    void SetCarOwner(const std::wstring& nickname) { m_carOwner = nickname; }

    int MountsId() const { return m_mountsId; }
    int SeatIndex() const { return m_index; }
    int Price() const { return m_price; }
    float TakeOverAngle() const { return 0.05f * m_steps; }
    float TakeOverScale() const { return std::max(0.0f, 1.0f - 0.01f * m_steps); }

protected:
    // The spinning avatar reaches beyond the panel's corners while it turns.
    Kite2DRect PaintBounds() override;

private:
    void ReleaseAvatarSprite();
    void OnSeatClick(unsigned int id);

    Kite2DStatic m_avatar, m_closed;
    Kite2DButton m_cover, m_seat;
    Kite2DStatic m_nickname;
    std::wstring m_avatarFile;
    Kite2DSprite* m_avatarSprite = nullptr;
    Kite2DSprite* m_defaultAvatar = nullptr;
    Kite2DSprite* m_ring = nullptr;
    bool m_ringLoaded = false;
    int m_running = 0;
    int m_steps = 0;  // paints of the top layer since the take-over began
    int m_mountsId = 0, m_index = 0, m_price = 0;
    std::wstring m_carOwner;
    Reports m_reports;
};
