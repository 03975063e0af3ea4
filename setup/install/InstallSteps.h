#pragma once
// The installer's closing steps after extraction: the shortcuts, the uninstall entry, and the
// installation report to the statistics host. Every text written for other programs holds
// native "/" paths.

#include <functional>
#include <string>

// Shows a failure of the link steps (text, caption) before they go on or end the installer; empty,
// an ownerless box shows it.
using StepFailureBox = std::function<void(const wchar_t* text, const wchar_t* caption)>;

// "<desktop>/澜果视频秀.lnk" starting KQUpdate.exe in the product folder.
void CreateDesktopShortcut(const std::string& productFolder, const StepFailureBox& box);
// "<Programs>/Virlo_Entertainment/<link>" starting `target` in the product folder.
void CreateProgramsShortcut(const std::string& productFolder, const char* target, const char* linkName,
                            const StepFailureBox& box);

// The five values of the uninstall entry, in order; stops at the first that fails.
void WriteUninstallEntry(const std::string& productFolder);

// The "data" of WebNeed.xml's config/CompanyID below the product folder: "" when the element has
// none, `current` when the file or an element is missing.
std::wstring ReadWebNeedCompanyId(const std::string& productFolder, const std::wstring& current);

// The most the report takes, its connection included; a host that has not answered by then is left.
inline constexpr long kInstallReportSeconds = 60;

// One POST of "downtype=<type>&guid=<uuid>" to the statistics host; the answer is not read.
// False when it could not be sent.
bool SendInstallReportTo(const std::wstring& downloadType, const std::wstring& machineId);
