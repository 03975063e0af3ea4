// Refused files kept aside: each under its own name, the newest few within the byte bound, the
// oldest dropped first, other files of the folder left alone.
#include "RefusedFiles.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RefusedFilesTest : public ::testing::Test {
protected:
    std::string Refused() const { return m_folder.Narrow() + "userinfo.xml"; }
    fs::path Folder() const { return fs::path(m_folder.Narrow()) / kKeptFolderName; }

    // Writes the refused file and keeps it aside.
    KeptFile Refuse(const std::string& text) {
        std::ofstream(Refused(), std::ios::binary) << text;
        return KeepRefusedFile(Refused());
    }

    // The texts of the kept copies, oldest first.
    std::vector<std::string> KeptTexts() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            if (entry.path().extension() == ".xml") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        std::vector<std::string> texts;
        for (const fs::path& file : files) {
            std::stringstream text;
            text << std::ifstream(file, std::ios::binary).rdbuf();
            texts.push_back(text.str());
        }
        return texts;
    }

    TempFolder m_folder;
};

TEST_F(RefusedFilesTest, TheNewestAreKeptByCountAndTheOldestGoFirst) {
    std::ofstream(Folder().string() + ".txt") << "beside the folder";
    fs::create_directory(Folder());
    std::ofstream(Folder() / "notes.txt") << "a person's own file";
    std::vector<std::string> expected;
    for (int i = 0; i < kMaxKeptFiles + 2; ++i) {
        const std::string text = "<config>" + std::to_string(i);
        const KeptFile kept = Refuse(text);
        EXPECT_TRUE(kept.gone);
        EXPECT_FALSE(fs::exists(Refused()));
        expected.push_back(text);
    }
    expected.erase(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(expected, KeptTexts()) << "refused within the same millisecond, each has a name of its own";
    EXPECT_TRUE(fs::exists(Folder() / "notes.txt"));
}

TEST_F(RefusedFilesTest, TheKeptBytesStayWithinTheBound) {
    const std::uintmax_t third = kMaxKeptBytes * 3 / 8;  // three of them weigh more than the bound
    for (const char fill : {'a', 'b', 'c'}) {
        EXPECT_FALSE(Refuse(std::string(third, fill)).path.empty());
    }
    const std::vector<std::string> texts = KeptTexts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ('b', texts[0][0]);
    EXPECT_EQ('c', texts[1][0]);

    // One larger than the whole bound holds nothing to mend: it is removed, the kept ones stay.
    const KeptFile huge = Refuse(std::string(kMaxKeptBytes + 1, 'd'));
    EXPECT_TRUE(huge.gone);
    EXPECT_TRUE(huge.path.empty());
    EXPECT_FALSE(fs::exists(Refused()));
    EXPECT_EQ(texts, KeptTexts());
}

}  // namespace
