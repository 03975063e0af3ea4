// kq_update_list lists a product folder as the updater reads it and lays the files out where the
// updater asks for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TempFolder.h"
#include "update/Crc32.h"
#include "update/UpdateList.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates missing parent folders; the unnamed stream closes at the end of its statement, so the
// bytes are on file when this returns.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(UpdateListTool, ListsAndPublishesAProductFolder) {
    TempFolder folder;
    const auto product = folder.Path() / "product";
    const auto published = folder.Path() / "published";
    Write(product / "Bin/KQClientHall.exe", "123456789");
    Write(product / "Bin/Resources/WebNeed.xml", "<config/>");
    Write(product / "KQUpdate.exe", "updater");
    Write(product / "_update.exe", "the running copy");
    // The single quotes keep the shell from splitting the paths.
    const std::string command = std::string("'") + KQ_UPDATE_LIST_TOOL + "' --version v7/ --timestamp 20261214 '" +
                                product.string() + "' '" + published.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    UpdateList list;
    ASSERT_TRUE(ReadUpdateList(Read(published / "update.xml"), &list));
    EXPECT_EQ(list.version, "v7/");
    EXPECT_EQ(list.timestamp, "20261214");
    // The checks below go by index: the entries come in the order of their whole relative paths,
    // so Bin/KQClientHall.exe precedes Bin/Resources/WebNeed.xml, and KQUpdate.exe at the top is
    // last.
    ASSERT_EQ(list.files.size(), 3u) << "the running copy is not listed";
    EXPECT_EQ(list.files[0].path, "Bin/");
    EXPECT_EQ(list.files[0].name, "KQClientHall.exe");
    EXPECT_EQ(list.files[0].length, 9);
    EXPECT_EQ(list.files[0].crc32, "CBF43926");
    EXPECT_EQ(list.files[1].path, "Bin/Resources/");
    // A file at the top of the product has an empty path, not "./" or "/".
    EXPECT_EQ(list.files[2].path, "");
    EXPECT_EQ(list.files[2].name, "KQUpdate.exe");
    // The files lie under the version's folder because the updater joins base, version, path and
    // name into the URL.
    EXPECT_EQ(Read(published / "v7/Bin/Resources/WebNeed.xml"), "<config/>");
    EXPECT_EQ(Read(published / "v7/KQUpdate.exe"), "updater");

    // The refusal is expected, so its message is kept out of the test's output.
    EXPECT_NE(
        std::system((std::string("'") + KQ_UPDATE_LIST_TOOL + "' '" + product.string() + "' 2>/dev/null").c_str()), 0)
        << "a version is required";
}
