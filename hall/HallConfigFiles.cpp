/*
 * Moves the hall's settings between XML files and HallGlobalState. The notice and service readers
 * take what they find and report the outcome, while account data makes a round trip: LoadUserInfo
 * fills the current choices and the remembered list, and SaveUserInfo writes them back with the
 * current login first. Both share userInfoInPlace, which marks a refused file that could not be
 * moved away and holds back the save, so the load must come before the save.
 */
#include "HallConfigFiles.h"

#include "HallGlobalState.h"
#include "RefusedFiles.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "common/XmlFile.h"

#include "platform/Win32File.h"
#include "platform/Win32Text.h"

#include <tinyxml2.h>

#include <cstring>

namespace {

std::string Attribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value != nullptr ? value : "";
}

// The text fields become empty when their attribute is absent, but QueryIntAttribute leaves its
// target alone when the attribute is missing or not a number. The caller's values in the entry
// therefore serve as the defaults and must be set beforehand.
void ReadUser(const tinyxml2::XMLElement* user, RememberedAccount* entry) {
    entry->account = Attribute(user, "id");
    entry->digest = Attribute(user, "key");
    user->QueryIntAttribute("auto", &entry->autoLogin);
    user->QueryIntAttribute("remember", &entry->remember);
    user->QueryIntAttribute("bosskey", &entry->bossKey);
    user->QueryIntAttribute("nodlg", &entry->noQuitDialog);
    user->QueryIntAttribute("isnew", &entry->isNew);
}

void WriteUser(tinyxml2::XMLElement* user, const RememberedAccount& entry) {
    user->SetAttribute("id", entry.account.c_str());
    // A password that is not remembered leaves no digest behind.
    user->SetAttribute("key", entry.remember == 1 ? entry.digest.c_str() : "");
    user->SetAttribute("auto", entry.autoLogin);
    user->SetAttribute("remember", entry.remember);
    user->SetAttribute("bosskey", entry.bossKey);
    user->SetAttribute("nodlg", entry.noQuitDialog);
    user->SetAttribute("isnew", entry.isNew);
}

// The key of the current login: the typed password's digest unless the remembered one was used.
std::string CurrentKey(const HallGlobalState& state) {
    if (state.account.empty()) {
        return {};
    }
    // The placeholder stands in for a password that was not typed, so the stored digest is passed
    // on; hashing the placeholder itself would give a key that does not belong to the account.
    if (state.typedPassword == kRememberedPasswordPlaceholder) {
        return state.passwordDigest;
    }
    std::string digest;
    Md5HexUpperNarrow(state.typedPassword, &digest);
    return digest;
}

// A refused file may still hold every remembered account, which a person can mend: it goes aside
// before anything can replace it. While it cannot, it stays refused and is not written over.
void SetRefusedFileAside(const std::string& path, HallGlobalState& state) {
    const KeptFile kept = KeepRefusedFile(path);
    state.userInfoInPlace = kept.gone ? 0 : 1;
    // An attempt that kept nothing leaves the path of an earlier kept copy in place, so the notice
    // can still name it.
    if (!kept.path.empty()) {
        state.userInfoKept = kept.path;
    }
}

// Written beside the file, then renamed over it, so a crash leaves the old file or the new one.
void ReplacePrivateFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    std::wstring widePath;
    AnsiToWide(temporary, &widePath);
    // If either step fails, only the temporary file is removed and the file at path stays as it
    // was.
    if (WritePrivateFileBytes(widePath.c_str(), text.data(), static_cast<int>(text.size())) == 0 ||
        !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
    }
}

}  // namespace

std::string HallResourcePath(const char* name) {
    // The folder and "Resources/" are joined without a separator, so the folder must already end
    // in one.
    ModulePathParts self{};
    SplitModulePath(&self);
    std::string folder;
    WideToAnsi(self.folder, &folder);
    return folder + "Resources/" + name;
}

int ReadMaintainNotice(const std::string& path, std::wstring* tips) {
    tinyxml2::XMLDocument document;
    const XmlFileResult loaded = LoadXmlFile(path, &document);
    if (loaded != XmlFileResult::Loaded) {
        // A missing file is the silent, ordinary case; only a refused one is logged. Both give 0
        // and leave *tips untouched.
        if (loaded == XmlFileResult::Refused) {
            WriteLogLineTagged(L"doUpdateMaintain", __LINE__, L"read config error");
        }
        return 0;
    }
    const tinyxml2::XMLElement* config = document.FirstChildElement("config");
    const tinyxml2::XMLElement* maintain = config ? config->FirstChildElement("maintain") : nullptr;
    if (maintain == nullptr || Attribute(maintain, "start") != "true") {
        return 0;
    }
    Utf8ToWide(Attribute(maintain, "tips"), tips);
    return 1;
}

HallConfigRead LoadCommConfig(const std::string& path, HallGlobalState& state) {
    tinyxml2::XMLDocument document;
    const XmlFileResult loaded = LoadXmlFile(path, &document);
    if (loaded != XmlFileResult::Loaded) {
        WriteLogLineTagged(L"KQHallMainDlg::LoadCommConfig", __LINE__, L"read config error");
        return loaded == XmlFileResult::Missing ? HallConfigRead::Missing : HallConfigRead::Damaged;
    }
    const tinyxml2::XMLElement* config = document.FirstChildElement("config");
    const tinyxml2::XMLElement* host = config ? config->FirstChildElement("host") : nullptr;
    if (host == nullptr) {
        return HallConfigRead::Damaged;
    }
    state.serverAddress = Attribute(host, "ip");
    state.serverPort = Attribute(host, "port");
    // The verdict rests on the host element alone and is fixed before the table is read, so a
    // missing web address further on never turns Read into Damaged. With an empty address or port
    // the remaining fields are still read.
    const HallConfigRead read =
        state.serverAddress.empty() || state.serverPort.empty() ? HallConfigRead::Damaged : HallConfigRead::Read;
    struct Field {
        const char* element;
        const char* attribute;
        std::string* value;
    };
    const Field fields[] = {
        {"kardohost", "ip", &state.pokerAddress},
        {"kardohost", "port", &state.pokerPort},
        {"account", "url", &state.web[kAccountUrl]},
        {"recharge", "url", &state.web[kRechargeUrl]},
        {"dealwith", "url", &state.web[kDealwithUrl]},
        {"notice", "url", &state.web[kNoticeUrl]},
        {"sign", "url", &state.web[kSignUrl]},
        {"help", "url", &state.web[kHelpUrl]},
        {"service", "url", &state.web[kServiceUrl]},
        {"personinfo", "url", &state.web[kPersonInfoUrl]},
        {"changelogo", "url", &state.web[kChangeLogoUrl]},
        {"ranklist", "url", &state.web[kRankListUrl]},
        {"item", "url", &state.web[kItemUrl]},
        {"ie", "url", &state.web[kIeUrl]},
        {"feedback", "url", &state.web[kFeedbackUrl]},
        {"transaction", "url", &state.web[kTransactionUrl]},
        {"regedit", "url", &state.web[kRegeditUrl]},
        {"CompanyID", "data", &state.web[kCompanyId]},
    };
    for (const Field& field : fields) {
        // Each search starts again from host, so the elements may stand in any order among
        // themselves, but one placed before host is not found. The table's order decides what a
        // gap costs: without "sign", the fields from "kardohost" to "notice" are filled and those
        // from "sign" on keep their former values. A missing attribute only gives an empty string
        // and the loop goes on.
        const tinyxml2::XMLElement* element = host->NextSiblingElement(field.element);
        if (element == nullptr) {
            WriteLogLineTagged(L"KQHallMainDlg::LoadCommConfig", __LINE__, L"read config error");
            return read;
        }
        *field.value = Attribute(element, field.attribute);
    }
    return read;
}

void LoadUserInfo(const std::string& path, HallGlobalState& state) {
    // Cleared before the file is opened, so a missing or refused file leaves no remembered
    // accounts and no notice from an earlier load. The current account and choices are not cleared
    // here.
    state.rememberedCount = 0;
    state.userInfoInPlace = 0;
    state.userInfoKept.clear();
    tinyxml2::XMLDocument document;
    const XmlFileResult loaded = LoadXmlFile(path, &document);
    state.userInfoRefused = loaded == XmlFileResult::Refused;
    if (state.userInfoRefused) {
        SetRefusedFileAside(path, state);
    }
    if (loaded != XmlFileResult::Loaded) {
        return;
    }
    const tinyxml2::XMLElement* config = document.FirstChildElement("config");
    const tinyxml2::XMLElement* user = config ? config->FirstChildElement("user") : nullptr;
    if (user == nullptr) {
        return;
    }
    // Seeded with the current state so that a choice the file does not give keeps its present
    // value after ReadUser. The account and digest are replaced in any case, by empty text if
    // absent.
    RememberedAccount first{state.account, state.passwordDigest, state.autoLogin, state.remember,
                            state.bossKey, state.noQuitDialog,   state.isNew};
    ReadUser(user, &first);
    state.account = first.account;
    state.passwordDigest = first.digest;
    state.autoLogin = first.autoLogin;
    state.remember = first.remember;
    state.bossKey = first.bossKey;
    state.noQuitDialog = first.noQuitDialog;
    state.isNew = first.isNew;
    state.remembered[0] = first;
    // The count goes up for the entry already filled, then the next sibling is looked at. With a
    // limit of five, a sixth user is found when the count is 5, and the loop ends before writing
    // past the array.
    for (;;) {
        ++state.rememberedCount;
        user = user->NextSiblingElement();
        if (user == nullptr || state.rememberedCount == kMaxRememberedAccounts) {
            break;
        }
        // The slot may hold an account from an earlier load, and ReadUser would leave that
        // account's numbers standing wherever an attribute is missing.
        state.remembered[state.rememberedCount] = RememberedAccount{};
        ReadUser(user, &state.remembered[state.rememberedCount]);
    }
    WriteLogLine(L"g_userInfo.strPasswordMD5======%s", state.passwordDigest.empty() ? L"(empty)" : L"(set)");
}

std::vector<std::wstring> UserInfoNotice(const HallGlobalState& state) {
    std::vector<std::wstring> lines;
    if (state.userInfoRefused) {
        lines.push_back(L"记住的账号无法读取,请重新输入");
    }
    if (!state.userInfoKept.empty()) {
        lines.push_back(std::wstring(L"原文件已存入Resources/") + platform::ToWide(kKeptFolderName));
    }
    return lines;
}

void SaveUserInfo(const std::string& path, HallGlobalState& state) {
    if (state.loggedIn != 1) {
        return;
    }
    // The refused file could not be moved at load time, so this tries once more. If it still
    // cannot be moved, the login goes unsaved rather than replace accounts that may be recovered.
    if (state.userInfoInPlace) {
        SetRefusedFileAside(path, state);
        if (state.userInfoInPlace) {
            return;
        }
    }
    WriteLogLine(L"strPwdMd5=========");
    state.isNew = 1;
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"gb2312\""));
    tinyxml2::XMLElement* config = document.NewElement("config");
    document.InsertEndChild(config);
    const RememberedAccount current{
        state.account, CurrentKey(state), state.autoLogin, state.remember, state.bossKey, state.noQuitDialog, 1};
    WriteUser(config->InsertNewChildElement("user"), current);
    // The current login has taken one place, which leaves kMaxRememberedAccounts - 1 for the
    // others, and its old entry is skipped so that it appears once. With a limit of five and B, A,
    // C, D, E remembered, a login as A writes A, B, C, D, E; a login as a new F writes F, B, A, C,
    // D and drops E. Only the file gets this order; state.remembered stays as loaded.
    int others = 0;
    for (int i = 0; i < state.rememberedCount && others < kMaxRememberedAccounts - 1; ++i) {
        if (state.remembered[i].account != state.account) {
            WriteUser(config->InsertNewChildElement("user"), state.remembered[i]);
            ++others;
        }
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating null, which must not end up in the file.
    ReplacePrivateFile(path, std::string(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

std::wstring WideWebAddress(const HallGlobalState& state, int which) {
    std::wstring wide;
    AnsiToWide(state.web[which], &wide);
    return wide;
}

std::wstring WebSiteOf(const std::string& address) {
    const size_t scheme = address.find("://");
    const size_t path = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
    std::wstring wide;
    AnsiToWide(address.substr(0, path), &wide);
    return wide;
}
