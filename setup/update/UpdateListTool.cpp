// kq_update_list: writes the update list of a product folder, for the update servers.
//
//   kq_update_list --version VERSION [--timestamp TEXT] PRODUCT_FOLDER [PUBLISH_FOLDER]
//
// Every regular file below PRODUCT_FOLDER is listed with its folder ("Bin/", "" for the top), name,
// length and CRC-32, except the updater's running copy "_update.exe". Without PUBLISH_FOLDER the
// list goes to standard output; with it, PUBLISH_FOLDER/update.xml is written and each file is
// copied to PUBLISH_FOLDER/VERSION<path><name>, which is where the updater asks for it when
// PUBLISH_FOLDER is served as an update base (so VERSION normally ends in "/").
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

#include "update/Crc32.h"
#include "update/UpdateList.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "kq_update_list: %s\n", message.c_str());
    return 1;
}

struct Options {
    UpdateList list;
    fs::path product;
    fs::path publish;
};

bool ParseOptions(int argc, char** argv, Options* options) {
    std::vector<std::string> folders;
    bool hasVersion = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--version" && i + 1 < argc) {
            options->list.version = argv[++i];
            hasVersion = true;
        } else if (argument == "--timestamp" && i + 1 < argc) {
            options->list.hasTimestamp = true;
            options->list.timestamp = argv[++i];
        } else if (argument.rfind("--", 0) == 0) {
            return false;
        } else {
            folders.push_back(argument);
        }
    }
    if (!hasVersion || folders.empty() || folders.size() > 2) return false;
    options->product = folders[0];
    if (folders.size() == 2) options->publish = folders[1];
    return true;
}

// The listed files in path order, so the same folder always gives the same list.
bool ListFiles(const fs::path& product, std::vector<ListedFile>* files) {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(product, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->symlink_status(error).type() == fs::file_type::regular) found.push_back(it->path());
    }
    if (error) return false;
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found) {
        const fs::path relative = path.lexically_relative(product);
        if (relative == "_update.exe") continue;
        uint64_t size = 0;
        uint32_t crc = 0;
        if (!FileCrc32(path.string(), &size, &crc) ||
            size > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            std::fprintf(stderr, "kq_update_list: cannot list %s\n", path.c_str());
            return false;
        }
        const std::string folder = relative.parent_path().generic_string();
        files->push_back(ListedFile{folder.empty() ? "" : folder + "/", relative.filename().string(),
                                    static_cast<int64_t>(size), Crc32Text(crc)});
    }
    return true;
}

bool Publish(const Options& options, const std::string& text) {
    std::error_code error;
    for (const ListedFile& file : options.list.files) {
        const fs::path target = options.publish / (options.list.version + file.path + file.name);
        fs::create_directories(target.parent_path(), error);
        if (error || !fs::copy_file(options.product / (file.path + file.name), target,
                                    fs::copy_options::overwrite_existing, error)) {
            return false;
        }
    }
    std::ofstream out(options.publish / "update.xml", std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        return Fail("usage: kq_update_list --version VERSION [--timestamp TEXT] PRODUCT_FOLDER [PUBLISH_FOLDER]");
    }
    if (!ListFiles(options.product, &options.list.files)) return Fail("cannot read " + options.product.string());
    const std::string text = WriteUpdateList(options.list);
    UpdateList check;
    if (!ReadUpdateList(text, &check)) return Fail("the folder holds a name the updater refuses");
    if (options.publish.empty()) {
        std::cout << text;
        return std::cout.flush() ? 0 : 1;
    }
    return Publish(options, text) ? 0 : Fail("cannot publish to " + options.publish.string());
}
