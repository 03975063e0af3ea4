#pragma once
// The hall program's start: the single-instance port, one run of the main window, and the
// downloader's reports forwarded to whichever main window runs.

#include "KQHallMainDlg.h"

#include "common/UrlFileDownload.h"

#include <atomic>

struct HallGlobalState;

inline constexpr int kHallGuardPort = 10086;

// Takes 127.0.0.1:10086 for the life of the process: 0, or 1 when it is taken (or no socket).
int CheckSingleInstancePort();

// The main window of the run under way (null between runs); the hall's dialogs reach it here.
extern KQHallMainDlg* g_hallMainWindow;

// One run of the main window: 1 to run again (account switch), 0 to end, -1 when the window
// could not be made or the login was abandoned.
int RunHallDialog(HallGlobalState& state, const KQHallMainDlg::Environment& environment, int show);

// Finished pictures, sent to the current main window as message 1326 on the download thread.
class HallDownloadSink : public DownloadSink {
public:
    void SetTarget(HWND window) { m_target = window; }
    void OnDownloadDone(int type, const DownloadResult& result) override;

private:
    std::atomic<HWND> m_target{nullptr};
};
