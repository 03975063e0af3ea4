#pragma once
// The update dialog: a small modeless dialog (template 101) whose worker thread fetches the
// update list from the first base that answers, downloads every listed file whose CRC-32 differs
// from the local copy, then starts the hall. The worker changes the window only through window
// calls, which the layer carries out on the dialog's thread.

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

    KQUpdateDlg(std::vector<std::string> bases, Ends ends);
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
    // Opens the URL and hands the body to `piece`, showing the file percent of `expectedLength`;
    // a body longer than a non-negative `expectedLength` is refused (-1: no length listed).
    bool Fetch(const std::string& url, const std::wstring& name, int64_t expectedLength,
               const std::function<bool(const char*, size_t)>& piece);
    void ShowOverall(int percent);
    void StartHallAndExit();
    void SetLabel(int id, const std::wstring& text);

    const std::vector<std::string> m_bases;
    const Ends m_ends;
    HWND m_hwnd = nullptr;
    HANDLE m_worker = nullptr;
};
