// The update list as the updater reads it: by position, with the whole list refused when a file
// could land outside the product folder, and the files to fetch chosen by exact CRC-32 text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "TempFolder.h"
#include "update/Crc32.h"
#include "update/UpdateList.h"
#include "update/UpdatePlan.h"

namespace {

// Wraps the entries in elements with arbitrary names, so a reader that looked for particular names
// instead of positions would fail these tests.
std::string List(const std::string& files, const std::string& listAttributes = R"(version="v2/")") {
    return "<?xml version=\"1.0\"?><any><whatever " + listAttributes + ">" + files + "</whatever></any>";
}

// The values are pasted in unescaped: a caller can pass an XML reference such as the one for a
// line break, and must not pass a bare quote.
std::string File(const std::string& path, const std::string& name, const std::string& crc,
                 const std::string& length = "10") {
    return "<f path=\"" + path + "\" name=\"" + name + "\" length=\"" + length + "\" crc32=\"" + crc + "\"/>";
}

}  // namespace

TEST(Crc32, KnownValueAndMissingFile) {
    // The standard check value of CRC-32 for these nine digits.
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Text(0xCBF43926u), "CBF43926");
    // Always eight digits, padded with zeros, since lists are compared by text.
    EXPECT_EQ(Crc32Text(0), "00000000");
    TempFolder folder;
    std::ofstream(folder.Narrow() + "digits") << "123456789";
    // Neither 7 is a right answer, so values left unwritten would show.
    uint64_t size = 7;
    uint32_t crc = 7;
    ASSERT_EQ(FileCrc32(folder.Narrow() + "digits", &size, &crc), 1);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_EQ(FileCrc32(folder.Narrow() + "missing", &size, &crc), 0);
    EXPECT_EQ(size, 9u) << "outputs untouched";
}

TEST(UpdateList, ReadsByPositionWithOrWithoutTimestamp) {
    UpdateList list;
    // The comment must not count as an entry, and the second file's element is named differently
    // from the first.
    ASSERT_TRUE(ReadUpdateList(
        List(File("Bin/", "a.exe", "0000000A") + "<!-- note --><x path=\"\" name=\"top.xml\" crc32=\"B\"/>",
             R"(version="v2/" timestamp="20261214")"),
        &list));
    ASSERT_EQ(list.files.size(), 2u);
    EXPECT_EQ(list.version, "v2/");
    // Base, version, path and name are joined as they stand, and the timestamp follows as the
    // query.
    EXPECT_EQ(ListedFileUrl("http://h/ddz/", list, list.files[0]), "http://h/ddz/v2/Bin/a.exe?20261214");
    EXPECT_EQ(ListedFileUrl("http://h/ddz/", list, list.files[1]), "http://h/ddz/v2/top.xml?20261214");
    EXPECT_EQ(list.files[0].length, 10);
    EXPECT_EQ(list.files[1].length, 0) << "no length counts as 0";

    // The same object is read into again, so the earlier timestamp must vanish: the URL below has
    // no query. The version "7" runs straight into the path because no slash is added.
    ASSERT_TRUE(ReadUpdateList(List(File("Bin\\", "b.so", "1", "-5"), R"(version="7")"), &list));
    EXPECT_EQ(ListedFileUrl("https://h/update/", list, list.files[0]), "https://h/update/7Bin\\b.so")
        << "nothing inserted";
    EXPECT_EQ(list.files[0].length, 0) << "a negative length counts as 0";

    // This is 10 * 2^30, above the 4294967295 that 32 bits can hold.
    ASSERT_TRUE(ReadUpdateList(List(File("", "big.pak", "1", "10737418240"), R"(version="7")"), &list));
    EXPECT_EQ(list.files[0].length, 10737418240) << "a length past 32 bits";

    // A list without files is valid and clears the entries read before.
    ASSERT_TRUE(ReadUpdateList(List(""), &list));
    EXPECT_TRUE(list.files.empty());
}

TEST(UpdateList, RefusesListsThatCouldLeaveTheProductFolder) {
    // Put before some of the bad entries to show that one bad entry refuses the whole list, not
    // just itself.
    const std::string good = File("Bin/", "ok.dll", "00000000");
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"not XML", "HTTP 404 Not Found"},
        {"empty", ""},
        {"no list element", "<any/>"},
        {"no version", List(good, R"(timestamp="1")")},
        {"no path", List(R"(<f name="a" length="1" crc32="0"/>)")},
        {"no name", List(R"(<f path="" length="1" crc32="0"/>)")},
        {"no crc32", List(R"(<f path="" name="a" length="1"/>)")},
        {"absolute path", List(good + File("/etc/", "passwd", "0"))},
        {"backslash root", List(File("\\tmp\\", "x", "0"))},
        {"drive letter", List(File("C:/", "x", "0"))},
        {"parent component", List(File("Bin/../../", "x", "0"))},
        {"dot component", List(File("./Bin/", "x", "0"))},
        {"dot-dot name", List(File("Bin/", "..", "0"))},
        {"empty name", List(File("Bin/", "", "0"))},
        {"separator in name", List(File("", "Bin/x", "0"))},
        {"backslash in name", List(File("", "Bin\\x", "0"))},
        {"control character", List(File("Bin/", "a&#10;b", "0"))},
    };
    for (const auto& c : cases) {
        UpdateList list;
        // A refused list must leave the caller's object as it was, so the old version has to
        // survive.
        list.version = "kept";
        EXPECT_FALSE(ReadUpdateList(c.text, &list)) << c.why;
        EXPECT_EQ(list.version, "kept") << c.why;
    }
}

TEST(UpdateList, WrittenListsReadBack) {
    // The timestamp holds the characters that XML needs escaped, so it survives only if writing
    // and reading agree on them.
    UpdateList list{
        "v3/", true, "a&b<\"c\">", {{"Bin/", "KQClientHall.exe", 1234, "CBF43926"}, {"", "top.xml", 0, "00000000"}}};
    UpdateList read;
    ASSERT_TRUE(ReadUpdateList(WriteUpdateList(list), &read));
    EXPECT_EQ(read.version, list.version);
    EXPECT_EQ(read.timestamp, list.timestamp);
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].name, "KQClientHall.exe");
    EXPECT_EQ(read.files[0].length, 1234);
    EXPECT_EQ(read.files[1].path, "");
}

TEST(UpdatePlan, FetchesWhatDiffersByExactText) {
    TempFolder folder;
    // The listed paths are looked up relative to the working folder, so it must be the scratch
    // folder before the comparison.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    std::filesystem::create_directory(folder.Path() / "Bin");
    std::ofstream(folder.Narrow() + "Bin/same.exe") << "123456789";
    std::ofstream(folder.Narrow() + "Bin/lower.exe") << "123456789";
    std::ofstream(folder.Narrow() + "old.xml") << "old";
    UpdateList list;
    ASSERT_TRUE(ReadUpdateList(List(File("Bin/", "same.exe", "CBF43926", "9") +
                                    File("Bin/", "lower.exe", "cbf43926", "9") + File("", "old.xml", "CBF43926", "20") +
                                    File("", "missing.txt", "00000000") + File("Res/", "new.png", "12345678", "30")),
                               &list));
    const std::vector<UpdateEntry> changed = ChangedEntries("http://h/", list);
    // missing.txt and new.png are both absent; only the second is fetched, because its listed sum
    // is not 00000000.
    ASSERT_EQ(changed.size(), 3u) << "a missing file listed as 00000000 counts as current";
    EXPECT_EQ(changed[0].name, "lower.exe") << "lower-case CRC text counts as changed";
    EXPECT_EQ(changed[1].name, "old.xml");
    EXPECT_EQ(changed[2].url, "http://h/v2/Res/new.png");
    // 9 + 20 + 30: the listed lengths count, not the sizes on disk, where old.xml has 3 bytes.
    EXPECT_EQ(TotalLength(changed), 59u);

    ASSERT_TRUE(ReadUpdateList(List(File("Bin/", "same.exe", "CBF43926", "9")), &list));
    EXPECT_TRUE(ChangedEntries("http://h/", list).empty()) << "all matching: nothing to fetch";
}

TEST(UpdatePlan, OverallPercent) {
    // The empty total needs its own answer, as it would otherwise be a division by zero.
    EXPECT_EQ(OverallPercent(0, 0), 100) << "nothing to fetch is done";
    EXPECT_EQ(OverallPercent(0, 3), 0);
    // 200 / 3 = 66.
    EXPECT_EQ(OverallPercent(2, 3), 66) << "unsigned division rounds down";
    EXPECT_EQ(OverallPercent(3, 3), 100);
    // 3000000000 * 100 passes 32 bits but fits in 64.
    EXPECT_EQ(OverallPercent(3000000000ull, 4000000000ull), 75) << "large totals do not overflow";
}
