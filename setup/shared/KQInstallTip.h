#pragma once
// The question both setup tools ask when the product is running: yes (IDOK) ends the product's
// processes and goes on, no or closing (IDCANCEL) stops. The programs differ in the question and
// the numbers of their pictures.

#include <string>

#include "platform/Win32AtlWindow.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinStatic.h"
#include "skin/WindowIcons.h"

struct InstallTipLook {
    UINT caption;
    UINT close[3];
    UINT yes[3];
    UINT no[3];
    const wchar_t* question;
};

class KQInstallTip : public CDialogImpl<KQInstallTip> {
public:
    // The dialog template of each program; both are the same empty frame.
    static int IDD;

    explicit KQInstallTip(const InstallTipLook& look) : m_look(look) {}

    BEGIN_MSG_MAP(KQInstallTip)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);

    InstallTipLook m_look;
    KQSkinDialog m_skin;
    KQSkinButton m_yes;
    KQSkinButton m_no;
    KQSkinStatic m_question;
    WindowIcons m_icons;  // icon 128 at the big and small sizes
};

// Asks with the question when a product process of the user runs from `folder` (the product
// folder) and ends the recorded ones after a yes; false when the user keeps them running.
bool MayEndRunningProduct(const InstallTipLook& look, const std::string& folder);
