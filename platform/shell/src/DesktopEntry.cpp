/*
 * Saves a shell link as a key file with one Desktop Entry group and loads it back. Writing packs
 * the target and its arguments into the single Exec line, quoting each one; reading splits that
 * line with GLib's shell parser, which undoes quotes and backslashes, and unescapePercent then
 * undoes the doubled percent signs. The two directions must stay mirror images, or a link would
 * not come back as it was written.
 */
#include "DesktopEntry.h"

#include <glib.h>

namespace platform::shell {

namespace {

const char* kGroup = "Desktop Entry";

// Quotes even a plain argument, so blanks never split it: a$b 50% becomes "a\$b 50%%". A single %
// would start a field code in Exec.
std::string quoteExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::string unescapePercent(const std::string& argument) {
    std::string out;
    for (size_t i = 0; i < argument.size(); ++i) {
        out += argument[i];
        // Steps over the second % of a pair: 50%% gives 50%, while a lone % stays.
        if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
    }
    return out;
}

std::string readString(GKeyFile* file, const char* key) {
    gchar* value = g_key_file_get_string(file, kGroup, key, nullptr);
    std::string out = value ? value : "";
    g_free(value);
    return out;
}

}  // namespace

bool WriteDesktopEntry(const std::string& path, const DesktopEntry& entry) {
    GKeyFile* file = g_key_file_new();
    std::string exec = quoteExecArgument(entry.target);
    for (const std::string& a : entry.arguments) exec += " " + quoteExecArgument(a);
    g_key_file_set_string(file, kGroup, "Type", "Application");
    g_key_file_set_string(file, kGroup, "Name", entry.name.c_str());
    g_key_file_set_string(file, kGroup, "Exec", exec.c_str());
    if (!entry.folder.empty()) g_key_file_set_string(file, kGroup, "Path", entry.folder.c_str());
    if (!entry.comment.empty()) g_key_file_set_string(file, kGroup, "Comment", entry.comment.c_str());
    if (!entry.icon.empty()) g_key_file_set_string(file, kGroup, "Icon", entry.icon.c_str());
    g_key_file_set_string(file, kGroup, "Terminal", "false");
    bool ok = g_key_file_save_to_file(file, path.c_str(), nullptr);
    g_key_file_free(file);
    return ok;
}

bool ReadDesktopEntry(const std::string& path, DesktopEntry* entry) {
    GKeyFile* file = g_key_file_new();
    bool ok = g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr);
    gchar** argv = nullptr;
    gint argc = 0;
    if (ok) {
        std::string exec = readString(file, "Exec");
        // A missing or empty Exec, or one the parser refuses, fails the read before *entry is
        // touched.
        ok = !exec.empty() && g_shell_parse_argv(exec.c_str(), &argc, &argv, nullptr) && argc > 0;
    }
    if (ok) {
        *entry = DesktopEntry{};
        entry->name = readString(file, "Name");
        entry->target = unescapePercent(argv[0]);
        for (int i = 1; i < argc; ++i) entry->arguments.push_back(unescapePercent(argv[i]));
        entry->folder = readString(file, "Path");
        entry->comment = readString(file, "Comment");
        entry->icon = readString(file, "Icon");
    }
    g_strfreev(argv);
    g_key_file_free(file);
    return ok;
}

}  // namespace platform::shell
