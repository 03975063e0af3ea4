#pragma once
// The update dialog: a small modeless dialog (template 101) whose worker thread fetches the
// update list from the first base that answers, downloads every listed file whose CRC-32 differs
// from the local copy, then starts the hall. The worker changes the window only through window
// calls, which the layer carries out on the dialog's thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Win32Window.h"
#include "update/UpdatePlan.h"

class KQUpdateDlg {
public:
    // How an update run ends. The program starts "Bin\KQClientHall.exe" and deletes its own file.
    struct Ends {
        std::function<void()> startHall;
        std::function<void()> deleteSelfAndExit;  // does not return in the program
    };

    // No file the update brings may be larger than this, whatever its list says: far above any
    // file of the product, and a bound on what a server can make the updater write.
    static constexpr uint64_t kFileCeiling = uint64_t{256} << 20;

    // `fileCeiling` stands in for kFileCeiling where a test needs a smaller one.
    KQUpdateDlg(std::vector<std::string> bases, Ends ends, uint64_t fileCeiling = kFileCeiling);
    ~KQUpdateDlg();
    KQUpdateDlg(const KQUpdateDlg&) = delete;
    KQUpdateDlg& operator=(const KQUpdateDlg&) = delete;

    // Creates the dialog (hidden) and starts the worker; null when the window cannot be made.
    HWND Create();
    HANDLE WorkerThread() const { return m_worker; }

    // 1 when the file is in place, checked; 0 with the reason in the current-file label.
    int DownloadFile(const UpdateEntry& entry);
    // 1 with the list's text; 0 with the reason in the current-file label.
    int DownloadList(const std::string& url, std::string* text);
    void ShowFileProgress(const std::wstring& name, int percent);
    void RunUpdate();

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static DWORD UpdateThread(LPVOID self);
    void OnInitDialog();
    enum class Fetched { Done, Failed, Refused };
    // Opens the URL and hands the body to `piece`, showing the file percent of `expectedLength`
    // (-1: no length listed). A body longer than `cap` is stopped as soon as it passes it: Refused.
    Fetched Fetch(const std::string& url, const std::wstring& name, int64_t expectedLength, uint64_t cap,
                  const std::function<bool(const char*, size_t)>& piece);
    // DownloadFile's work. Refused when the file could never fit (its cap is more than the target's
    // file system has free) or its body passed the cap: fetching it again would only repeat that.
    Fetched FetchFile(const UpdateEntry& entry);
    void ShowOverall(int percent);
    void StartHallAndExit();
    void SetLabel(int id, const std::wstring& text);

    const std::vector<std::string> m_bases;
    const Ends m_ends;
    const uint64_t m_fileCeiling;
    HWND m_hwnd = nullptr;
    HANDLE m_worker = nullptr;
};
