/*
 * Saves the product's shortcuts as shell links through COM, fills its uninstall key in the
 * registry, reads the company id from the installed XML and posts the installation report with
 * libcurl. Both shortcut functions look up a special folder and meet in SaveLink. File names are
 * appended straight to the product folder, so callers must pass it with its trailing '/'. Trouble
 * with COM is shown through the box; a special folder that cannot be found, a registry failure or
 * a failed save passes without a message.
 */
#include "install/InstallSteps.h"

#include <curl/curl.h>
#include <tinyxml2.h>

#include <cstdio>
#include <memory>

#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"
#include "shared/Deployment.h"
#include "shared/ProductNames.h"

namespace {

using namespace setup;

constexpr const char* kUpdaterName = "KQUpdate.exe";
// The product's icon, which the build lays into the product folder for the launchers.
constexpr const char* kIconName = "Bin/Resources/KQClientHall.png";
// Where the desktop's menus file the product's launchers.
constexpr const char* kLinkCategories = "Categories=AudioVideo;Video;Game;\n";
constexpr const char* kReportPath = "/pc/clientstat!installstat.action";
constexpr const char* kReportAgent = "ViRlo PostHttp";
constexpr long kReportConnectSeconds = 20;

// COM objects count their references, so the owning pointers give theirs back with Release instead
// of deleting the object.
template <typename T>
struct ComRelease {
    void operator()(T* object) const { object->Release(); }
};

// The desktop entry a link named "<name>.lnk" is saved as.
void AppendToLinkEntry(const std::string& link, const char* line) {
    // Swaps what follows the last dot: "/home/u/Desktop/A.lnk" becomes
    // "/home/u/Desktop/A.desktop".
    const std::string entry = link.substr(0, link.rfind('.')) + ".desktop";
    if (FILE* out = fopen(entry.c_str(), "ae")) {
        fputs(line, out);
        fclose(out);
    }
}

void ShowFailure(const StepFailureBox& box, const wchar_t* text, const wchar_t* caption) {
    if (box) {
        box(text, caption);
    } else {
        MessageBoxW(nullptr, text, caption, MB_OK);
    }
}

// One link in `folder`. A link object that cannot be had ends the installer, as the closing steps
// cannot go on without their links.
void SaveLink(const std::string& folder, const std::string& productFolder, const char* target, const char* linkName,
              const StepFailureBox& box) {
    if (CoInitialize(nullptr) != S_OK) {
        ShowFailure(box, L"初始化COM库失败", L"错误");
        return;
    }
    IShellLinkW* rawLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&rawLink)))) {
        ShowFailure(box, L"创建IShellLink实例失败", L"错误");
        ExitProcess(0);
    }
    std::unique_ptr<IShellLinkW, ComRelease<IShellLinkW>> link(rawLink);
    IPersistFile* rawFile = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)))) {
        ShowFailure(box, L"获取IPersistFile接口失败", L"错误");
        ExitProcess(0);
    }
    std::unique_ptr<IPersistFile, ComRelease<IPersistFile>> file(rawFile);
    link->SetPath(platform::ToWide(productFolder + target).c_str());
    link->SetWorkingDirectory(platform::ToWide(productFolder).c_str());
    link->SetIconLocation(platform::ToWide(productFolder + kIconName).c_str(), 0);
    // A failed save shows no box: the link just gets no category line and the later steps go on.
    const bool saved = SUCCEEDED(file->Save(platform::ToWide(folder + linkName).c_str(), TRUE));
    // Both interfaces must be released before CoUninitialize, which may unload the library their
    // code lives in; left to the end of the scope, the pointers would release them too late.
    file.reset();
    link.reset();
    CoUninitialize();
    // A link has no menu category of its own; the saved entry's one group takes it at its end.
    if (saved) AppendToLinkEntry(folder + linkName, kLinkCategories);
}

// TRUE asks for a missing folder to be created. The result ends in '/' so that names can be
// appended; an empty one tells the callers to skip their link.
std::string SpecialFolder(int csidl) {
    char folder[MAX_PATH] = {};
    return SHGetSpecialFolderPathA(nullptr, folder, csidl, TRUE) ? std::string(folder) + "/" : std::string();
}

}  // namespace

void CreateDesktopShortcut(const std::string& productFolder, const StepFailureBox& box) {
    const std::string desktop = SpecialFolder(CSIDL_DESKTOP);
    if (!desktop.empty()) SaveLink(desktop, productFolder, kUpdaterName, kProductLinkName, box);
}

void CreateProgramsShortcut(const std::string& productFolder, const char* target, const char* linkName,
                            const StepFailureBox& box) {
    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    if (programs.empty()) return;
    const std::string folder = programs + kProductFolderName + "/";
    // An existing folder makes this call fail, which is normal when a second link goes into it, so
    // the result is not checked.
    CreateDirectoryA(folder.c_str(), nullptr);
    SaveLink(folder, productFolder, target, linkName, box);
}

void WriteUninstallEntry(const std::string& productFolder) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_SET_VALUE, &uninstall) != ERROR_SUCCESS) return;
    HKEY entry = nullptr;
    if (RegCreateKeyA(uninstall, kUninstallEntry, &entry) == ERROR_SUCCESS) {
        const std::pair<const char*, std::string> values[] = {
            {"UninstallString", productFolder + "KQUnInstall.exe"},
            {"DisplayName", kUninstallEntry},
            {"DisplayIcon", productFolder + kUpdaterName},
            {"Comments", setup::Deployment(setup::DeploymentValue::ProductSite)},
            {"Publisher", setup::Deployment(setup::DeploymentValue::Publisher)},
        };
        for (const auto& [name, data] : values) {
            // The size of a REG_SZ value counts the closing null: "abc" is written as 4 bytes.
            if (RegSetValueExA(entry, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>(data.size() + 1)) != ERROR_SUCCESS) {
                // Values already set stay in the entry, and both keys are still closed below.
                break;
            }
        }
        RegCloseKey(entry);
    }
    RegCloseKey(uninstall);
}

std::wstring ReadWebNeedCompanyId(const std::string& productFolder, const std::wstring& current) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile((productFolder + "Bin/Resources/WebNeed.xml").c_str()) != tinyxml2::XML_SUCCESS) {
        return current;
    }
    const tinyxml2::XMLElement* config = document.FirstChildElement("config");
    const tinyxml2::XMLElement* company = config ? config->FirstChildElement("CompanyID") : nullptr;
    if (!company) return current;
    const char* data = company->Attribute("data");
    // The attribute's text belongs to `document`, so it is converted into a string of its own
    // before the document goes.
    return data ? platform::ToWide(data) : L"";
}

bool SendInstallReportTo(const std::wstring& downloadType, const std::wstring& machineId) {
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return false;
    // Sent as formatted: the values are the installer's own, not escaped.
    const std::string body = platform::ToUtf8(L"downtype=" + downloadType + L"&guid=" + machineId);
    const std::string url = setup::Deployment(setup::DeploymentValue::StatisticsHost) + kReportPath;
    // libcurl keeps only pointers to this list and to the POST body, so both must outlive
    // curl_easy_perform.
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"), curl_slist_free_all);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kReportAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    // Keeps libcurl from using signals for its timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kReportConnectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kInstallReportSeconds);
    // Without a callback libcurl would write the answer to stdout. Returning less than the full
    // count would abort the transfer as a write error, so all of it is claimed. The '+' turns the
    // lambda into the plain function pointer that a variable argument needs.
    curl_easy_setopt(
        handle, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    // An HTTP error status still counts as sent, since CURLOPT_FAILONERROR is not set.
    return curl_easy_perform(handle) == CURLE_OK;
}
