#pragma once
// The modal tip box with one message; it ends (with 1) by its close button or Escape.

#include "skin/SkinDialog.h"
#include "skin/SkinStatic.h"

#include "platform/Win32AtlWindow.h"

#include <string>

class HallPanelHost;

class KQAllTipDlg : public CDialogImpl<KQAllTipDlg> {
public:
    enum { IDD = 28 };

    explicit KQAllTipDlg(HallPanelHost& host) : m_host(host) {}
    void SetText(const std::wstring& text) { m_text = text; }
    // Opens above every window, the room client's too, and takes the keyboard: for a tip after
    // which the hall ends.
    void SetAboveAll() { m_aboveAll = true; }

    BEGIN_MSG_MAP(KQAllTipDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);

    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    KQSkinStatic m_message;
    std::wstring m_text;
    bool m_aboveAll = false;
};
