#pragma once
// The chat area of the room window: the public list (chat and every room notice) and the private
// list, a rich-text input for each, the tool strip (emoticons, colour, size, scroll lock), tabs,
// send buttons and unread counters. Sends post command 1 (public) or 2 (private) with a
// ChatMsgContent; rows arrive through the root panel's operations. Everything runs under the
// root panel's render lock; the panel keeps no lock and never waits.

#include "chat/ChatRows.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PanelHost;
class PopDialog_FlyScreen;
class PopDialog_FlyServant;
class PopDialog_Servant;
class SelectFaceBig;
class SelectFaceSmall;
class SelectFontColor;
class SelectFontHeight;

class PanelChatMsg : public Kite2DDialog {
public:
    static constexpr int kRowLimit = 4000;
    static constexpr int kUnreadTimer = 50;
    // A kept tip goes with the next clear once it has been in view at this many ticks of the
    // one-second timer.
    static constexpr int kKeptTipTimer = 1000;
    static constexpr int kKeptTipSeenTicks = 3;

    explicit PanelChatMsg(PanelHost& host);
    ~PanelChatMsg() override;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int OnKeyDown(unsigned int key) override;
    int OnKeyUp(unsigned int) override { return 1; }

    // The emoticon pickers under `root`, the fly-screen and follower senders under the panel.
    void CreatePopups(Kite2DWindows* root);
    void ResetControls(int isAnchor);
    void SwitchToPublicChat();
    void SwitchToPrivateChat();
    void SetPrivateTarget(const std::wstring& nickname);
    // The private chat shown and addressed to that user.
    void OpenPrivateChat(const std::string& account, const std::wstring& nickname);
    void SetChatTextHeight(int index);
    void SetChatTextColor(int index);
    void SetChatBanSeconds(int seconds);
    void ResetWithWelcome(const std::string& table);
    void AddTipMsg(const std::wstring& text);
    // A tip that comes back after each clear of the lists until the user has had it in view.
    void AddKeptTip(const std::wstring& text);
    void AddPublicMsg(const std::string& from, const std::wstring& fromNickname, int64_t time,
                      const std::string& content);
    void AddPrivateMsg(const std::string& from, const std::wstring& fromNickname, const std::string& to,
                       const std::wstring& toNickname, int64_t time, const std::string& content);
    void AddPresentMsg(const std::wstring& text, int goodsId, int count, int64_t time);
    void AddErrandMsg(const std::string& display);
    void AddFingerGuessWinNtf(const std::wstring& nickname, int gameKind, int coins);
    void AddRedPacketNewTipNtf(const std::wstring& sender, int64_t releaseTime, int count, int64_t total, int giftBox);
    void AddRedPacketGrabResult(int64_t coins, int grabsLeft, int giftBox);
    void AddRedPacketBackNtf(int64_t coins);
    void AddRedPacketGrabNtf(const std::wstring& grabber, int64_t coins, int giftBox);
    void AddPaySeatIncomeNtf(const std::wstring& nickname, int coins, int contribution, int popularity);
    void AddPaySeatKickNtf(const std::wstring& kicker, const std::wstring& kicked);
    void AddTaxiOpenNtf(const std::wstring& nickname);
    void AddTaxiCloseNtf(const std::wstring& nickname);
    void AddMountsEnterNtf(const std::wstring& owner, const std::wstring& passenger);
    void AddTaxiKickNtf(const std::wstring& grabber, const std::wstring& loser);
    void AddCardNewNtf(int cardId, const std::wstring& nickname);
    void AddRedDiamondNtf(const std::string& nicknameUtf8, int diamonds);
    void AddHandselWinNtf(const std::wstring& nickname, int64_t coins, int64_t time);

    void SendPublicChat();
    void SendPrivateChat();
    void SendBigFace();
    void InsertSmallFace();
    void ApplyPickedColor();
    void ApplyPickedHeight();
    void ApplyTextHeight(int index);
    void ResumeAutoScroll();
    void PauseAutoScroll();

    // The lists, which the chat benchmark fills and the notification fuzzer reads.
    Kite2DListBox& PublicList() { return m_publicList; }
    Kite2DListBox& PrivateList() { return m_privateList; }

private:
    template <class Row>
    Row* Append(Kite2DListBox& list);
    template <class Row, class Fill>
    void AddNotice(Fill&& fill);
    ChatMsgBanned* Refuse(Kite2DListBox& list, const std::wstring& text);
    void ShowKeptTip(const std::string& key, const std::wstring& text);
    void CountKeptTipsSeen();
    void ReportDamagedPacks();
    bool RefuseWhileWaiting(Kite2DListBox& list);
    bool ChooseReceiver();
    void PostPrivate(const std::string& body, Kite2DRichEdit* emptied);
    void ShowUnread(Kite2DStatic& label, int count);
    void ShowTab(bool privateTab);

    PanelHost& m_host;
    Kite2DStatic m_background;
    Kite2DStatic m_bottomBand;
    Kite2DListBox m_publicList;
    Kite2DListBox m_privateList;
    Kite2DRichEdit m_publicInput;
    Kite2DRichEdit m_privateInput;
    Kite2DStatic m_sizeIndicator;
    Kite2DButton m_scrollOff;
    Kite2DButton m_scrollOn;
    Kite2DButton m_smallFaceButton;
    Kite2DButton m_bigFaceButton;
    Kite2DButton m_flyButton;
    Kite2DButton m_colorButton;
    Kite2DButton m_sizeButton;
    Kite2DButton m_publicSend;
    Kite2DButton m_privateSend;
    Kite2DButton m_privateTab;
    Kite2DButton m_publicTab;
    Kite2DButton m_tip;
    Kite2DStatic m_tipCount;
    Kite2DStatic m_bubble;
    std::unique_ptr<SelectFontColor> m_colorPicker;
    std::unique_ptr<SelectFaceSmall> m_smallFaces;
    std::unique_ptr<SelectFaceBig> m_bigFaces;
    std::unique_ptr<SelectFontHeight> m_sizePicker;
    std::unique_ptr<PopDialog_FlyServant> m_flyChooser;
    std::unique_ptr<PopDialog_FlyScreen> m_flySender;
    std::unique_ptr<PopDialog_Servant> m_followerSender;
    int m_publicUnread = 0;
    int m_privateUnread = 0;
    // The tips kept through clears, each found in the public list by its row's key.
    struct KeptTip {
        std::string key;
        std::wstring text;
        int ticksSeen = 0;
    };
    std::vector<KeptTip> m_keptTips;
    uint64_t m_keptTipsMade = 0;
    // The table and role the controls were last reset for.
    std::string m_controlsTable;
    int m_controlsForAnchor = -1;
};
