#pragma once
// The notice strip of the main window: shows the system broadcast as scrolling text for the
// broadcast's seconds, with a side part that opens the address found in the text.

#include "skin/SkinButtonNtf.h"
#include "skin/SkinDialog.h"

#include "platform/Win32AtlWindow.h"

#include <string>

struct HallGlobalState;
class HallPanelHost;

class KQAniNtf : public CDialogImpl<KQAniNtf> {
public:
    enum { IDD = 30 };
    static constexpr UINT_PTR kSecondTimer = 0;
    static constexpr UINT_PTR kScrollTimer = 5;

    KQAniNtf(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}

    // Lower-cases the letters A to Z; the text from "http" on becomes the notice address and the
    // side part shows; without "http" the whole text shows and no side part.
    void ParseUrl(const std::wstring& text);
    KQSkinButtonNtf& NoticeButton() { return m_button; }
    // The seconds counted while a notice shows; one counter for the process.
    static int SecondCounter();

    BEGIN_MSG_MAP(KQAniNtf)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_SYSCOMMAND, OnConsumed)
    MESSAGE_HANDLER(WM_CLOSE, OnConsumed)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnConsumed(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void ShowText(const std::wstring& text);

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    KQSkinButtonNtf m_button;
};
