/*
 * Keeps the room's display state and paints a short text summary of it. Setters and getters each
 * take the render lock for their one value. Loading, room, retry and disconnect calls all write
 * the same status_, so the latest one replaces the text before it; OnPaint then draws it with the
 * nickname and coins.
 */
#include "core/LeastRootPanel.h"

#include "kite2d/Kite2DDevice.h"

int LeastRootPanel::OnPaint() {
    // With no device there is nothing to draw on, and the paint still reports 1.
    Kite2DDevice* device = GetKite2DEV();
    if (device == nullptr) {
        return 1;
    }
    // Status on the first line, then nickname, two spaces and coins: nickname A with 50 coins
    // gives "A  50".
    const std::wstring text = status_ + L"\n" + nickname_ + L"  " + std::to_wstring(coins_);
    Kite2DRect area = GetWindowRect();
    device->Render_SetTextConfig(16);
    device->Render_Text(text.c_str(), &area, 0, 0xFFFFFFFF);
    return 1;
}

void LeastRootPanel::SetChatTextColor(uint32_t color) {
    Kite2DRenderLock lock(this);
    chatTextColor_ = color;
}

// Copies the value out under the lock; the pointer must be valid, as it is not tested.
void LeastRootPanel::GetChatTextColor(uint32_t* color) {
    Kite2DRenderLock lock(this);
    *color = chatTextColor_;
}

void LeastRootPanel::SetChatTextHeight(int height) {
    Kite2DRenderLock lock(this);
    chatTextHeight_ = height;
}

void LeastRootPanel::GetChatTextHeight(int* height) {
    Kite2DRenderLock lock(this);
    *height = chatTextHeight_;
}

void LeastRootPanel::SetSelfCoins(int64_t coins) {
    Kite2DRenderLock lock(this);
    coins_ = coins;
}

void LeastRootPanel::SetSelfNickName(const std::wstring& nickname) {
    Kite2DRenderLock lock(this);
    nickname_ = nickname;
}

void LeastRootPanel::SetSelfSeated(int seated) {
    Kite2DRenderLock lock(this);
    selfSeated_ = seated;
}

void LeastRootPanel::GetSelfSeated(int* seated) {
    Kite2DRenderLock lock(this);
    *seated = selfSeated_;
}

void LeastRootPanel::SetSkinID(int id) {
    Kite2DRenderLock lock(this);
    skinId_ = id;
}

void LeastRootPanel::GetSkinID(int* id) {
    Kite2DRenderLock lock(this);
    *id = skinId_;
}

void LeastRootPanel::SetNewPlayerHelp(int flag) {
    Kite2DRenderLock lock(this);
    newPlayerHelp_ = flag;
}

void LeastRootPanel::GetNewPlayerHelp(int* flag) {
    Kite2DRenderLock lock(this);
    *flag = newPlayerHelp_;
}

void LeastRootPanel::SetLoadingText(const std::wstring& text) {
    Kite2DRenderLock lock(this);
    status_ = text;
}

void LeastRootPanel::ShowRoom(int ownTable, int secondFlag, int gameFlag, int gameType) {
    Kite2DRenderLock lock(this);
    // The text is the same whatever the arguments.
    status_ = L"在房间里";
}

void LeastRootPanel::ShowNetConnectRetry(int attempt) {
    Kite2DRenderLock lock(this);
    // Attempt 3 ends the text with "... 3".
    status_ = L"正在重新连接... " + std::to_wstring(attempt);
}

void LeastRootPanel::ShowNetDisconnect(int unused) {
    Kite2DRenderLock lock(this);
    status_ = L"连接已断开";
}
