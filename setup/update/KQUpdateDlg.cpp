#include "update/KQUpdateDlg.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/Win32Controls.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"
#include "shared/StagedFile.h"
#include "update/Crc32.h"
#include "update/HttpDownload.h"
#include "update/UpdateDialogTemplate.h"

namespace {

constexpr const wchar_t* kUpdatingCaption = L"澜果娱乐平台更新中...";
constexpr const wchar_t* kNoListCaption = L"下载更新列表失败,请联系客服人员获取帮助!";
constexpr const wchar_t* kBadListCaption = L"加载更新列表失败!";
constexpr const char* kListName = "update.xml";
constexpr size_t kMaxListBytes = 4u << 20;
constexpr mode_t kProgramMode = 0755;
constexpr mode_t kDataMode = 0644;
// What a read reports when the server sends more than the list gave for the file.
constexpr int kErrorMoreData = 234;

std::wstring Wide(const std::string& text) { return platform::ToWide(text); }

std::wstring Percent(int percent) { return std::to_wstring(percent) + L"%"; }

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
    }
    return true;
}

// A file that did not exist before: programs and libraries runnable, everything else not.
mode_t NewFileMode(const std::string& name) {
    return EndsWithNoCase(name, ".exe") || EndsWithNoCase(name, ".so") ? kProgramMode : kDataMode;
}

// Creates every folder of `folder` ("Bin/Resources/") below the current one, with the user's
// default permissions. What cannot be made shows when the file is created.
void CreateParentFolders(const std::string& folder) {
    for (size_t at = 1; at < folder.size(); ++at) {
        if (folder[at] == '/' || folder[at] == '\\') CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    }
}

// What the file system of `folder` (a product path below the current folder, perhaps not made
// yet: its nearest existing folder counts) has free for the user.
uint64_t FreeBytesFor(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    for (;;) {
        struct statvfs info {};
        if (statvfs(folder.empty() ? "." : folder.c_str(), &info) == 0) {
            return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
        }
        if (folder.empty()) return 0;
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        const size_t separator = folder.find_last_of('/');
        folder = separator == std::string::npos ? std::string() : folder.substr(0, separator + 1);
    }
}

}  // namespace

KQUpdateDlg::KQUpdateDlg(std::vector<std::string> bases, Ends ends, uint64_t fileCeiling)
    : m_bases(std::move(bases)), m_ends(std::move(ends)), m_fileCeiling(fileCeiling) {}

KQUpdateDlg::~KQUpdateDlg() {
    if (m_worker) CloseHandle(m_worker);
}

HWND KQUpdateDlg::Create() {
    RegisterStandardControls();
    RegisterUpdateDialogTemplate();
    // The dialog procedure keeps the handle before the update thread starts; writing it again here
    // would race with that thread.
    const HWND hwnd = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(IDD_KQUPDATE_DIALOG), nullptr, DialogProc,
                                         reinterpret_cast<LPARAM>(this));
    return hwnd;
}

INT_PTR CALLBACK KQUpdateDlg::DialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<KQUpdateDlg*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        self->m_hwnd = hwnd;
        self->OnInitDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<KQUpdateDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && (msg == WM_CLOSE || msg == WM_DESTROY)) {
        // Closing abandons the update at once; the hall is not started.
        self->m_ends.deleteSelfAndExit();
        return TRUE;
    }
    return FALSE;
}

void KQUpdateDlg::OnInitDialog() {
    RECT window{};
    GetWindowRect(m_hwnd, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    SetWindowPos(m_hwnd, nullptr, work.left + (work.right - work.left - (window.right - window.left)) / 2,
                 work.top + (work.bottom - work.top - (window.bottom - window.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    SendDlgItemMessageW(m_hwnd, IDC_OVERALL_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendDlgItemMessageW(m_hwnd, IDC_OVERALL_BAR, PBM_SETPOS, 0, 0);
    SetLabel(IDC_OVERALL_PERCENT, Percent(0));
    ShowFileProgress(Wide(kListName), 0);
    SetWindowTextW(m_hwnd, kUpdatingCaption);
    m_worker = CreateThread(nullptr, 0, UpdateThread, this, 0, nullptr);
}

DWORD KQUpdateDlg::UpdateThread(LPVOID self) {
    static_cast<KQUpdateDlg*>(self)->RunUpdate();
    return 0;
}

void KQUpdateDlg::SetLabel(int id, const std::wstring& text) { SetDlgItemTextW(m_hwnd, id, text.c_str()); }

void KQUpdateDlg::ShowFileProgress(const std::wstring& name, int percent) {
    SetLabel(IDC_FILE_PERCENT, Percent(percent));
    SetLabel(IDC_CURRENT_FILE, name);
}

void KQUpdateDlg::ShowOverall(int percent) {
    SendDlgItemMessageW(m_hwnd, IDC_OVERALL_BAR, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    SetLabel(IDC_OVERALL_PERCENT, Percent(percent));
}

void KQUpdateDlg::StartHallAndExit() {
    m_ends.startHall();
    m_ends.deleteSelfAndExit();
}

KQUpdateDlg::Fetched KQUpdateDlg::Fetch(const std::string& url, const std::wstring& name, int64_t expectedLength,
                                        uint64_t cap, const std::function<bool(const char*, size_t)>& piece) {
    ShowFileProgress(name, 0);
    uint64_t received = 0;
    int shown = 0;
    bool passedCap = false;
    const DownloadResult result = DownloadUrl(url, [&](const char* data, size_t size) {
        // A server cannot fill the disk through a file: the transfer ends at the first byte past
        // the cap, before that piece is written.
        if (received + size > cap) {
            SetLabel(IDC_CURRENT_FILE, name + L" InternetReadFile Error:" + std::to_wstring(kErrorMoreData));
            passedCap = true;
            return false;
        }
        if (!piece(data, size)) return false;
        received += size;
        const int percent =
            expectedLength >= 1 ? static_cast<int>(received * 100 / static_cast<uint64_t>(expectedLength)) : 0;
        if (percent != shown) SetLabel(IDC_FILE_PERCENT, Percent(percent));
        shown = percent;
        return true;
    });
    switch (result.kind) {
    case DownloadResult::Kind::Done: SetLabel(IDC_FILE_PERCENT, Percent(100)); return Fetched::Done;
    case DownloadResult::Kind::NoSession:
        SetLabel(IDC_CURRENT_FILE, name + L" InternetOpen Error!");
        return Fetched::Failed;
    case DownloadResult::Kind::OpenFailed:
        SetLabel(IDC_CURRENT_FILE, name + L" InternetOpenUrl Error:" + std::to_wstring(result.code));
        return Fetched::Failed;
    case DownloadResult::Kind::ReadFailed:
        SetLabel(IDC_CURRENT_FILE, name + L" InternetReadFile Error:" + std::to_wstring(result.code));
        return Fetched::Failed;
    case DownloadResult::Kind::Stopped:  // the piece handler has said why
        return passedCap ? Fetched::Refused : Fetched::Failed;
    }
    return Fetched::Failed;
}

int KQUpdateDlg::DownloadList(const std::string& url, std::string* text) {
    const std::wstring name = Wide(kListName);
    std::string received;
    const bool fetched = Fetch(url, name, -1, UINT64_MAX, [&](const char* data, size_t size) {
                             if (received.size() + size > kMaxListBytes) {
                                 SetLabel(IDC_CURRENT_FILE,
                                          name + L" InternetReadFile Error:" + std::to_wstring(received.size() + size));
                                 return false;
                             }
                             received.append(data, size);
                             return true;
                         }) == Fetched::Done;
    if (fetched) *text = std::move(received);
    return fetched ? 1 : 0;
}

int KQUpdateDlg::DownloadFile(const UpdateEntry& entry) { return FetchFile(entry) == Fetched::Done ? 1 : 0; }

KQUpdateDlg::Fetched KQUpdateDlg::FetchFile(const UpdateEntry& entry) {
    const std::wstring name = Wide(entry.name);
    const std::string target = entry.path + entry.name;
    // The listed length is the most the file may bring, and never more than the ceiling.
    const uint64_t cap = std::min(static_cast<uint64_t>(std::max<int64_t>(entry.length, 0)), m_fileCeiling);
    if (cap > FreeBytesFor(entry.path)) {
        ShowFileProgress(name, 0);
        SetLabel(IDC_CURRENT_FILE, name + L" fopen Error!");
        return Fetched::Refused;
    }
    setup::StagedFile file;
    // Made when the answer turns out whole and 2xx, so a failed open leaves nothing behind.
    auto created = [&] {
        if (!file.TemporaryPath().empty()) return true;
        CreateParentFolders(entry.path);
        if (file.Create(target)) return true;
        SetLabel(IDC_CURRENT_FILE, name + L" fopen Error!");
        return false;
    };
    const Fetched fetched = Fetch(entry.url, name, entry.length, cap, [&](const char* data, size_t size) {
        if (!created()) return false;
        if (file.Write(data, size)) return true;
        SetLabel(IDC_CURRENT_FILE, name + L" fopen Error!");
        return false;
    });
    if (fetched != Fetched::Done) return fetched;
    if (!created()) return Fetched::Failed;
    if (!file.Finish()) {
        SetLabel(IDC_CURRENT_FILE, name + L" fopen Error!");
        return Fetched::Failed;
    }
    uint64_t size = 0;
    uint32_t crc = 0;
    FileCrc32(file.TemporaryPath(), &size, &crc);
    const std::string computed = Crc32Text(crc);
    if (computed != entry.crc32) {
        // The bad copy is dropped; the file in place stays as it was.
        SetLabel(IDC_CURRENT_FILE, name + L":" + Wide(computed) + L":" + Wide(entry.crc32) + L" 文件CRC32校验失败!");
        return Fetched::Failed;
    }
    if (!file.Commit(NewFileMode(entry.name))) {
        SetLabel(IDC_CURRENT_FILE, name + L" fopen Error!");
        return Fetched::Failed;
    }
    return Fetched::Done;
}

void KQUpdateDlg::RunUpdate() {
    std::string text;
    std::string base;
    for (const std::string& candidate : m_bases) {
        if (DownloadList(candidate + kListName, &text)) {
            base = candidate;
            break;
        }
    }
    if (base.empty() || text.empty()) {
        SetWindowTextW(m_hwnd, kNoListCaption);
        return;
    }
    UpdateList list;
    if (!ReadUpdateList(text, &list)) {
        SetWindowTextW(m_hwnd, kBadListCaption);
        return;
    }
    const std::vector<UpdateEntry> downloads = ChangedEntries(base, list);
    if (downloads.empty()) {
        StartHallAndExit();
        return;
    }
    const uint64_t total = TotalLength(downloads);
    uint64_t done = 0;
    SetLabel(IDC_OVERALL_PERCENT, Percent(0));
    SetWindowTextW(m_hwnd, kUpdatingCaption);
    for (const UpdateEntry& entry : downloads) {
        SetWindowTextW(m_hwnd, Wide(entry.path + entry.name + ":" + entry.crc32).c_str());
        // One more try; a file that fails twice, or that is refused, ends the update with its
        // failure on show.
        const Fetched first = FetchFile(entry);
        if (first == Fetched::Refused || (first == Fetched::Failed && FetchFile(entry) != Fetched::Done)) return;
        done += static_cast<uint64_t>(entry.length);
        ShowOverall(OverallPercent(done, total));
    }
    ShowOverall(100);
    StartHallAndExit();
}
