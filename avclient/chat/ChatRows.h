#pragma once
// The rows of the chat panel's two lists. Each is created, appended with PushBack (its OnCreate
// runs then), filled once by its Set* operation, and owned by its list from then on. Rows of
// other users' content show pieces through chat::AddIncoming, so network content never names a
// local file and stays bounded.

#include "panel/PanelHost.h"

#include "chat/ChatContent.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DListBoxItem.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>
#include <string>

namespace chat {
// The stock follower sentences by index 0 .. 31.
extern const wchar_t* const followerPhrases[32];
constexpr int kFollowerPhrases = 32;
// Follower lines a sender of that level brings: none below 10, at most 17.
int FollowerLines(int level);
// "hh:mm:ss" of a time in seconds since 1970 in local time; false when it cannot be converted.
bool TimeOfDay(int64_t seconds, int* hour, int* minute, int* second);
}  // namespace chat

// A system notice: title with the time, text, icon, coloured background.
class ChatMsgAppNtf : public Kite2DListBoxItem {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int, intptr_t) override { return 1; }

    void SetFingerGuessWin(const std::wstring& nickname, int coins);
    void SetSeatIncome(const std::wstring& nickname, int popularity);
    void SetSeatKick(const std::wstring& kicker, const std::wstring& kicked);
    void SetRedPacketGrab(const std::wstring& grabber, int64_t coins, int giftBox);
    void SetRedPacketBack(int64_t coins);
    void SetRedPacketSchedule(const std::wstring& sender, int64_t releaseTime, int count, int64_t total, int giftBox);
    void SetRedPacketGrabResult(int64_t coins, int grabsLeft, int giftBox);
    void SetTaxiOpened(const std::wstring& nickname);
    void SetTaxiClosed(const std::wstring& nickname);
    void SetTaxiKicked(const std::wstring& grabber, const std::wstring& loser);
    void SetTaxiJoined(const std::wstring& owner, const std::wstring& passenger);
    void SetHandselWin(const std::wstring& nickname, int64_t coins, int64_t time);

    Kite2DRichEdit& Text() { return m_text; }

protected:
    void SetIcon(const wchar_t* name);
    struct Style {
        int textRight;                                  // text ends this far from the right edge
        int textTop;                                    // and starts this far below the top
        int iconRight, iconTop, iconWidth, iconHeight;  // icon from the right edge; top < 0: from the bottom
        int minHeight;
    };
    explicit ChatMsgAppNtf(const Style& style) : m_style(style) {}
    void Fill(int64_t time, const wchar_t* icon, const std::wstring& text, K2DCOLOR background);
    // The text's width, where it is laid out and where its height is measured.
    int TextWidth() const;
    int CalcHeight();

public:
    ChatMsgAppNtf();

protected:
    Kite2DRichEdit m_text;
    Kite2DStatic m_icon;
    Kite2DStatic m_title;
    Style m_style;
};

class ChatMsgCardNewNtf : public ChatMsgAppNtf {
public:
    ChatMsgCardNewNtf();
    void SetCard(int cardId, const std::wstring& nickname);
};

class ChatMsgRedDiamondNtf : public ChatMsgAppNtf {
public:
    ChatMsgRedDiamondNtf();
    int OnCreate() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override { return Kite2DWindows::OnLButtonClk(id, param); }
    void SetDiamond(const std::string& nicknameUtf8, int diamonds);
};

// A tip line: refusals and room notices.
class ChatMsgBanned : public Kite2DListBoxItem {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    void SetText(const std::wstring& text);

private:
    void FitHeight();
    Kite2DStatic m_title;
    Kite2DStatic m_body;
};

class ChatMsgWelcome : public Kite2DListBoxItem {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    void SetTable(const std::string& table);
    const Kite2DStatic& Text() const { return m_text; }

private:
    Kite2DStatic m_text;
};

class ChatMsgPresent : public Kite2DListBoxItem {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnTimer(unsigned int) override { return 1; }
    void SetMessage(const std::wstring& text, int goodsId, int count, int64_t time);
    Kite2DRichEdit& Text() { return m_text; }

private:
    int CalcHeight();
    Kite2DStatic m_title;
    Kite2DRichEdit m_text;
};

// A follower message: the sender's words, then up to 17 follower lines by the sender's level.
class ChatMsgErrand : public Kite2DListBoxItem {
public:
    static constexpr int kLines = 18;
    int OnCreate() override;
    int OnMoveWindow() override;
    void SetMessage(const std::string& bytes);
    void Layout();
    Kite2DRichEdit& Text() { return m_text; }

private:
    Kite2DStatic m_picture;
    Kite2DStatic m_title;
    Kite2DStatic m_icons[kLines];
    Kite2DStatic m_lines[kLines];
    Kite2DRichEdit m_text;
    int m_bossItemCount = 0;
};

// A public chat message; for the entered table's anchor a click opens ban, gift and private-chat
// buttons for the sender.
class ChatMsgPublic : public Kite2DListBoxItem {
public:
    // Where the row's ban and private-chat buttons report.
    void SetReports(UserRowReports reports) { m_reports = std::move(reports); }
    int OnCreate() override;
    int OnPaint() override;
    int OnActive(int active) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void SetMessage(const std::string& account, const std::wstring& nickname, int height, uint32_t color, int64_t time,
                    const chat::Pieces& pieces);

    Kite2DRichEdit& Text() { return m_text; }

protected:
    void Fill(int height, uint32_t color, const chat::Pieces& pieces);
    int CalcHeight();

    Kite2DRichEdit m_text;
    Kite2DStatic m_title;
    Kite2DButton m_gift;
    Kite2DButton m_ban;
    Kite2DButton m_private;
    std::string m_account;
    std::wstring m_nickname;
    bool m_expanded = false;
    UserRowReports m_reports;
};

class ChatMsgPrivate : public ChatMsgPublic {
public:
    void SetMessage(const std::string& from, const std::wstring& fromNickname, const std::string& to,
                    const std::wstring& toNickname, int height, uint32_t color, int64_t time,
                    const chat::Pieces& pieces);
};
