// The installer's payload: the memory file functions minizip reads through, the trailer, the
// extraction of crafted archives and the names and data it refuses, the packaging step, and the
// staged product it packs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <regex>

#include "PayloadFiles.h"
#include "TempFolder.h"
#include "install/package/InstallerPackage.h"
#include "install/payload/Payload.h"
#include "install/payload/PayloadExtractor.h"

namespace fs = std::filesystem;

namespace {

// Relative to the product folder, so it serves both as a key into TreeOf's maps and as a path to
// append to the folder.
const char* const kWebNeedPath = "Bin/Resources/WebNeed.xml";

// Keeps every reported fraction in order, so a test can check the whole sequence and not just
// where the bar ended.
class RecordingProgress : public ExtractionProgress {
public:
    void SetProgress(float fraction) override { positions.push_back(fraction); }
    std::vector<float> positions;
};

// Extracts `archive` below `folder` + "Virlo_Entertainment/".
ExtractionResult Extract(const std::string& archive, const fs::path& folder, RecordingProgress* progress,
                         int32_t companyId = 7) {
    // MemoryFile holds a writable pointer and does not own the bytes, so it gets a local copy that
    // lives until ExtractPayload returns; the caller's archive stays as it was.
    std::string copy = archive;
    MemoryFile memory{reinterpret_cast<unsigned char*>(copy.data()), static_cast<uint32_t>(copy.size()), 0};
    // The target is handed over as a string ending in a slash. The folder need not exist yet, nor
    // its parents.
    return ExtractPayload(&memory, companyId, (folder / "Virlo_Entertainment").string() + "/", progress);
}

// Reads the payload of `path` as the installer does, freeing the block the installer would keep
// when the reader goes.
class PayloadReader {
public:
    ~PayloadReader() { Release(); }
    // Each call frees the block of the one before, so an archive from an earlier Read must not be
    // used after the next Read or once the reader is gone.
    bool Read(const std::string& path, MemoryFile* archive, int32_t* companyId) {
        Release();
        return ReadPayload(path, archive, companyId, &m_block);
    }

private:
    void Release() {
        if (m_block) GlobalFree(m_block);
        // Reset so that a Read that stores no new block does not leave the destructor to free the
        // old one a second time.
        m_block = nullptr;
    }
    HGLOBAL m_block = nullptr;
};

}  // namespace

TEST(MemoryFile, SeeksReadsAndTellsWithinTheBlock) {
    // Each byte equals its own index, so a comparison of contents also shows which position was
    // read.
    unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryFile file{bytes, 10, 0};
    struct Case {
        uint32_t from;
        long offset;
        int origin;
        long answer;
        uint32_t to;
    };
    // The two origins treat the end differently. From the start, 10 in a block of 10 is accepted;
    // from the current position, 3 + 6 = 9 is accepted and 3 + 7 = 10 refused. Staying at the end,
    // 10 + 0, is still accepted.
    const Case cases[] = {
        {3, 10, ZLIB_FILEFUNC_SEEK_SET, 0, 10},                                         // onto the end: accepted
        {3, 11, ZLIB_FILEFUNC_SEEK_SET, -1, 3},                                         // past it: refused
        {3, 6, ZLIB_FILEFUNC_SEEK_CUR, 0, 9},   {3, 7, ZLIB_FILEFUNC_SEEK_CUR, -1, 3},  // onto the very end: refused
        {3, -2, ZLIB_FILEFUNC_SEEK_CUR, 0, 1},                                          // back: accepted
        {10, 0, ZLIB_FILEFUNC_SEEK_CUR, 0, 10}, {3, 0, ZLIB_FILEFUNC_SEEK_END, 0, 10},
        {3, -1, ZLIB_FILEFUNC_SEEK_END, -1, 3},                   // only with offset 0
        {3, 1, ZLIB_FILEFUNC_SEEK_END, -1, 3},  {3, 5, 7, 0, 3},  // unknown origin: 0, no move
    };
    for (const Case& c : cases) {
        // The position is set by hand, so no case depends on the one before. A refused seek must
        // leave it where it was.
        file.position = c.from;
        // The seek callback takes an unsigned offset, so -2 arrives as a huge number. MemSeek has
        // to take it as signed again for 3 - 2 = 1 to come out.
        EXPECT_EQ(MemSeek(nullptr, &file, static_cast<uLong>(c.offset), c.origin), c.answer)
            << c.from << " " << c.offset << " " << c.origin;
        EXPECT_EQ(file.position, c.to) << c.from << " " << c.offset << " " << c.origin;
    }
    // Without a stream, seek and tell answer -1 and read and write move 0 bytes; nothing is
    // dereferenced.
    EXPECT_EQ(MemSeek(nullptr, nullptr, 0, ZLIB_FILEFUNC_SEEK_SET), -1);
    EXPECT_EQ(MemTell(nullptr, nullptr), -1);
    EXPECT_EQ(MemRead(nullptr, nullptr, bytes, 1), 0u);
    EXPECT_EQ(MemWrite(nullptr, nullptr, bytes, 1), 0u);

    zlib_filefunc_def functions;
    FillMemoryFileFunctions(&functions);
    // The file name parameter carries the address of the MemoryFile, and opening returns that same
    // address as the stream. No file on disk is involved.
    EXPECT_EQ(functions.zopen_file(nullptr, reinterpret_cast<const char*>(&file), 0), static_cast<voidpf>(&file));
    file.position = 7;
    unsigned char out[8] = {};
    EXPECT_EQ(MemTell(nullptr, &file), 7);
    // Position 7 of 10 leaves 3 of the 8 bytes asked for, and the read moves the position to 10,
    // so the next one gives 0.
    EXPECT_EQ(MemRead(nullptr, &file, out, 8), 3u) << "clipped at the size";
    EXPECT_EQ(std::memcmp(out, bytes + 7, 3), 0);
    EXPECT_EQ(MemRead(nullptr, &file, out, 8), 0u) << "at the end";
    // A position beyond the size must be caught before a length is worked out: as unsigned 32-bit
    // numbers, 10 - 12 would wrap to 4294967294.
    file.position = 12;
    EXPECT_EQ(MemTell(nullptr, &file), -1) << "past the end";
    EXPECT_EQ(MemRead(nullptr, &file, out, 1), 0u);
    file.position = 8;
    const unsigned char in[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    // Only 0xAA and 0xBB fit, at 8 and 9. The other two bytes are dropped, and the block does not
    // grow.
    EXPECT_EQ(MemWrite(nullptr, &file, in, 4), 2u);
    EXPECT_EQ(bytes[9], 0xBB);
    // Closing frees nothing: the stream is a local variable here and is used again on the next
    // line.
    EXPECT_EQ(functions.zclose_file(nullptr, &file), 0);
    EXPECT_EQ(functions.zerror_file(nullptr, &file), 0);
}

// An installer is the program, then the archive, then 8 bytes of trailer with the archive's length
// L and the company id. With a file size of S, the archive starts at S - L - 8, and every refusal
// below breaks one part of that sum.
TEST(InstallerTrailer, GivesTheArchiveAndCompanyIdOrRefusesTheFile) {
    TempFolder folder;
    PayloadReader payload;
    const std::string archive = ArchiveOf({{"a.txt", "a"}});
    const std::string installer = InstallerOf(archive, 1111);
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    std::string noZip = installer;
    // This is the archive's first byte, the P of its ZIP signature. The lengths still add up, so
    // only the missing signature can cause the refusal.
    noZip[installer.size() - 8 - archive.size()] = 'X';
    // "L beyond the file" is one byte too long: the file has L - 1 bytes before its trailer. "L
    // 21" does fit into the 30 bytes before it, but the smallest possible ZIP, a bare end record,
    // takes 22. "archive alone" starts at offset 0, so a program in front is not required.
    const Case cases[] = {
        {"whole", installer, true},
        {"under 8 bytes", "PK\x03\x04", false},
        {"8 bytes", std::string(8, '\0'), false},
        {"L 0", "program" + InstallerTrailer(0, 1), false},
        {"L beyond the file", archive + InstallerTrailer(static_cast<uint32_t>(archive.size() + 1), 1), false},
        {"L 21", std::string(30, 'P') + InstallerTrailer(21, 1), false},
        {"no ZIP at S - L - 8", noZip, false},
        {"archive alone", archive + InstallerTrailer(static_cast<uint32_t>(archive.size()), 1), true},
    };
    for (const Case& c : cases) {
        const fs::path path = folder.Path() / "KQInstall.exe";
        WriteBytes(path, c.bytes, 0755);
        MemoryFile memory;
        int32_t companyId = 0;
        EXPECT_EQ(payload.Read(path.string(), &memory, &companyId), c.accepted) << c.what;
        // A refusal must leave no archive pointer that a caller could go on to read through.
        if (!c.accepted) {
            EXPECT_EQ(memory.base, nullptr) << c.what;
        }
    }
    MemoryFile memory;
    int32_t companyId = 0;
    WriteBytes(folder.Path() / "KQInstall.exe", installer, 0755);
    ASSERT_TRUE(payload.Read((folder.Path() / "KQInstall.exe").string(), &memory, &companyId));
    EXPECT_EQ(companyId, 1111);
    // Exactly the archive, without the program before it or the trailer after it, and positioned
    // at its start for minizip.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory.base), memory.size), archive);
    EXPECT_EQ(memory.position, 0u);
    // A file that cannot be opened is an ordinary refusal, not an exception.
    EXPECT_FALSE(payload.Read((folder.Path() / "missing.exe").string(), &memory, &companyId));

    // The id is a signed 32-bit number: four bytes of 0xFF read as 4294967295 - 4294967296 = -1.
    WriteBytes(folder.Path() / "KQInstall.exe", InstallerOf(archive, -1), 0755);
    ASSERT_TRUE(payload.Read((folder.Path() / "KQInstall.exe").string(), &memory, &companyId));
    EXPECT_EQ(companyId, -1) << "4294967295 in the trailer";
}

TEST(WebNeedXml, IsWrittenByteForByte) {
    // The comparison is exact: lines end in CR LF, the element is indented by a tab, the equals
    // sign has spaces around it, and no line break follows the last tag.
    EXPECT_EQ(
        WebNeedXmlText(1111),
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<config>\r\n\t<CompanyID data = \"1111\" />\r\n</config>");
    EXPECT_NE(WebNeedXmlText(-1).find("data = \"-1\" />"), std::string::npos);
    EXPECT_NE(WebNeedXmlText(0).find("data = \"0\" />"), std::string::npos);
}

TEST(PayloadExtraction, WritesEveryFileWithItsModeAndWebNeedXml) {
    TempFolder folder;
    const std::string big(200000, 'z');
    // Eight entries, of which six give a file; the folder and Empty.txt count only in the total.
    // The archived WebNeed.xml names company 0 and must come out with the id passed to Extract.
    // Mode 06777 adds setuid and setgid bits, which have to go.
    const std::string archive = ArchiveOf({
        {"Bin/", ""},
        {"KQUpdate", "updater", 0755},
        {"KQUPDATE.EXE", "shouting updater", 0700},
        {"Empty.txt", ""},
        {"Bin/Resources/Deep/Er/a.pk", big, 0644},
        {"Bin/Resources/WebNeed.xml", "<config><CompanyID data=\"0\"/></config>"},
        {"Bin/Run.sh", "#!/bin/sh\n", 06777},
        {"Bin/Stored.txt", "as it is", 0600, 0},
    });
    RecordingProgress progress;
    // None of these levels exists beforehand, so the extraction has to create the whole chain.
    const fs::path installFolder = folder.Path() / "levels" / "not" / "there";
    ASSERT_EQ(Extract(archive, installFolder, &progress, 1111), ExtractionResult::Done);

    const fs::path product = installFolder / "Virlo_Entertainment";
    const std::map<std::string, TreeFile> expected = {
        {"KQUpdate", {"updater", 0755}},
        {"KQUPDATE.EXE", {"shouting updater", 0700}},
        {"Bin/Resources/Deep/Er/a.pk", {big, 0644}},
        {kWebNeedPath, {WebNeedXmlText(1111), 0644}},
        {"Bin/Run.sh", {"#!/bin/sh\n", 0755}},  // at most 0755
        {"Bin/Stored.txt", {"as it is", 0600}},
    };
    // Names, contents and modes are compared together, so an extra or missing file fails here too.
    EXPECT_EQ(TreeOf(product), expected);
    EXPECT_FALSE(fs::exists(product / "Empty.txt")) << "empty files are not created";
    // Eighths are exact in binary, so the floats can be compared for equality. The bar stops at
    // 6/8 because the two skipped entries are never counted as written.
    EXPECT_EQ(progress.positions, (std::vector<float>{1 / 8.f, 2 / 8.f, 3 / 8.f, 4 / 8.f, 5 / 8.f, 6 / 8.f}))
        << "written entries over all entries, folders and empty files included";
}

TEST(PayloadExtraction, ReplacesFilesKeepingTheirModes) {
    TempFolder folder;
    const fs::path product = folder.Path() / "Virlo_Entertainment";
    // The file already there has mode 0700 and the archive says 0755: the contents are replaced,
    // the old mode wins.
    WriteBytes(product / "Bin/KQClientHall.exe", "old hall", 0700);
    RecordingProgress progress;
    ASSERT_EQ(Extract(ArchiveOf({{"Bin/KQClientHall.exe", "new hall", 0755}}), folder.Path(), &progress),
              ExtractionResult::Done);
    EXPECT_EQ(ReadBytes(product / "Bin/KQClientHall.exe"), "new hall");
    EXPECT_EQ(ModeOf(product / "Bin/KQClientHall.exe"), 0700u);
    // The two are KQClientHall.exe and the Resources folder, which holds the WebNeed.xml that the
    // extraction adds even though this archive has none.
    EXPECT_EQ(std::distance(fs::directory_iterator(product / "Bin"), {}), 2) << "no staged file left over";
}

// Each archive starts with a good first.txt, which shows that entries before the bad one stay.
// WebNeed.xml must be missing, as a failed extraction never gets to it.
TEST(PayloadExtraction, RefusesUnsafeNamesAndBadDataKeepingWhatWasWritten) {
    std::string flipped = ArchiveOf({{"first.txt", "first"}, {"Bin/data.bin", "stored payload bytes", 0644, 0}});
    // The entry is stored uncompressed, so its text can be found in the archive. Turning its first
    // s into r keeps all sizes right and leaves only the checksum to notice.
    flipped[flipped.find("stored payload bytes")] ^= 0x01;
    struct Case {
        const char* what;
        std::string archive;
    };
    // In the last case first.txt has just been written as a file, so it cannot also be the folder
    // that "inside" needs.
    const Case cases[] = {
        {"../x", ArchiveOf({{"first.txt", "first"}, {"../x", "out"}})},
        {"/abs", ArchiveOf({{"first.txt", "first"}, {"/abs", "out"}})},
        {"a/../../b", ArchiveOf({{"first.txt", "first"}, {"a/../../b", "out"}})},
        {"C:/x", ArchiveOf({{"first.txt", "first"}, {"C:/x", "out"}})},
        {"a//b", ArchiveOf({{"first.txt", "first"}, {"a//b", "out"}})},
        {"control", ArchiveOf({{"first.txt", "first"}, {"a\nb", "out"}})},
        {"300 bytes", ArchiveOf({{"first.txt", "first"}, {std::string(300, 'n'), "out"}})},
        {"flipped data byte", flipped},
        {"unwritable folder", ArchiveOf({{"first.txt", "first"}, {"first.txt/inside", "out"}})},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // One level below the temporary folder, so that a name climbing out of the product folder
        // would leave something visible: "../x" would land in install/x and make the count there
        // 2.
        const fs::path install = folder.Path() / "install";
        RecordingProgress progress;
        EXPECT_EQ(Extract(c.archive, install, &progress), ExtractionResult::Failed) << c.what;
        EXPECT_EQ(ReadBytes(install / "Virlo_Entertainment/first.txt"), "first") << c.what;
        EXPECT_FALSE(fs::exists(install / "Virlo_Entertainment" / kWebNeedPath)) << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << c.what << ": nothing outside";
        EXPECT_EQ(std::distance(fs::directory_iterator(install), {}), 1) << c.what << ": nothing outside";
        // Damaged data must not appear under the entry's final name, not even in part.
        EXPECT_FALSE(fs::exists(install / "Virlo_Entertainment/Bin/data.bin")) << c.what;
    }
}

TEST(PayloadExtraction, RefusesAnArchiveMinizipCannotRead) {
    TempFolder folder;
    RecordingProgress progress;
    std::string broken = ArchiveOf({{"a.txt", "a"}});
    // This cuts into the 22-byte end record, which minizip needs to open an archive at all. The
    // failure comes before the product folder is made.
    broken.resize(broken.size() - 10);
    EXPECT_EQ(Extract(broken, folder.Path(), &progress), ExtractionResult::Failed);
    EXPECT_FALSE(fs::exists(folder.Path() / "Virlo_Entertainment"));
}

TEST(EntryNames, OnlyRelativeNamesBelowTheProductFolderAreWritable) {
    // Both slashes separate parts, and dots matter only when a part is exactly "." or "..", so
    // "a..b" and ".hidden" pass.
    for (const char* name : {"a", "Bin/a.so", "Bin\\Resources\\b.pk", "a..b", ".hidden"}) {
        EXPECT_TRUE(IsWritableEntryName(name)) << name;
    }
    // Refused are empty parts, which covers a leading, doubled or trailing slash, as well as "."
    // and ".." parts, colons and control characters, 0x7f included. A folder entry such as "Bin/"
    // still extracts, as the test above shows.
    for (const char* name :
         {"", "..", "../x", "/abs", "\\abs", "a/../../b", "C:/x", "c:x", "a//b", "a/", "./a", "a\tb", "a\x7f"}) {
        EXPECT_FALSE(IsWritableEntryName(name)) << name;
    }
    // The longest accepted name has 259 bytes.
    EXPECT_TRUE(IsWritableEntryName(std::string(259, 'n')));
    EXPECT_FALSE(IsWritableEntryName(std::string(260, 'n')));
}

// A round trip: pack a product folder, read the result back through its trailer, extract it and
// compare the tree with what went in.
TEST(InstallerPackage, CarriesWhatTheBuildMadeWithModesAndWebNeedXml) {
    TempFolder folder;
    PayloadReader payload;
    const fs::path product = folder.Path() / "product";
    const std::map<std::string, TreeFile> built = {
        {"KQUpdate.exe", {"updater", 0755}},       {"KQUnInstall.exe", {"uninstaller", 0755}},
        {"Bin/KQClientHall.exe", {"hall", 0755}},  {"Bin/libVidlink.so", {"media", 0755}},
        {"Bin/hallconfig.xml", {"<hall/>", 0644}}, {"Bin/fonts.conf", {"<fontconfig/>", 0644}},
        {"Bin/Resources/Btn.pk", {"pack", 0644}},  {"Bin/Resources/Skin0/SkinConfig.xml", {"<skin/>", 0644}},
    };
    for (const auto& [name, file] : built) WriteBytes(product / name, file.bytes, file.mode);
    // What runs and developers leave behind.
    WriteBytes(product / "Bin/DeveloperAccounts.xml", "<accounts/>");
    WriteBytes(product / "Bin/hall.log", "log");
    WriteBytes(product / "Bin/userinfo.xml", "remembered", 0600);
    WriteBytes(product / "Bin/someone/settings.xml", "per user");
    WriteBytes(product / "Bin/Resources/PresentPic/1.bmp", "cache");
    WriteBytes(product / "Bin/Resources/tmpAni/1_2_0.png", "cache");
    WriteBytes(product / "Bin/.kqstaged.1.0.part", "staged");
    WriteBytes(product / "Bin/core", "dump");
    WriteBytes(product / "notes.txt", "notes");
    // Followed, this link would pack a file from outside the product, so it must be left out
    // although its name looks like an ordinary configuration file.
    fs::create_symlink("/etc/passwd", product / "Bin/link.xml");

    std::vector<std::string> names;
    for (const auto& entry : built) names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    // The order counts as well: ProductFiles has to answer sorted by name.
    EXPECT_EQ(ProductFiles(product.string()), names);

    // The literal is split because a hex escape takes every hex digit after it, and the E of ELF
    // is one.
    WriteBytes(folder.Path() / "bare",
               "\x7f"
               "ELF bare installer",
               0755);
    const fs::path installer = folder.Path() / "installer/KQInstall.exe";
    fs::create_directories(installer.parent_path());
    ASSERT_TRUE(WriteInstaller((folder.Path() / "bare").string(), product.string(), 1111, installer.string()));
    EXPECT_EQ(ModeOf(installer), 0755u);
    const std::string bytes = ReadBytes(installer);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(bytes.rfind("\x7f"
                          "ELF bare installer",
                          0),
              0u)
        << "the bare program first";

    MemoryFile memory;
    int32_t companyId = 0;
    ASSERT_TRUE(payload.Read(installer.string(), &memory, &companyId));
    EXPECT_EQ(companyId, 1111);
    const std::string archive(reinterpret_cast<char*>(memory.base), memory.size);
    // The bare program is 19 bytes, 0x7f and 18 characters, and the trailer 8, so there is no
    // padding between the parts.
    EXPECT_EQ(bytes.size(), 19 + archive.size() + 8);
    RecordingProgress progress;
    ASSERT_EQ(Extract(archive, folder.Path() / "install", &progress, 1111), ExtractionResult::Done);
    // Whatever was left behind by runs must be missing here too, since the trees have to be equal.
    std::map<std::string, TreeFile> expected = built;
    expected[kWebNeedPath] = {WebNeedXmlText(1111), 0644};
    EXPECT_EQ(TreeOf(folder.Path() / "install/Virlo_Entertainment"), expected);
    // Reaching 1 means that all nine entries were written, the eight built files and WebNeed.xml.
    // A folder or empty entry would count in the total only and keep the bar below it.
    EXPECT_EQ(progress.positions.back(), 1.f) << "WebNeed.xml is the archive's last entry";
}

// The staged product is what the build installs and nothing else: no log, cache, per-user file,
// developer account list or configuration a run of the product or the platform wrote.
TEST(InstallerPackage, TheStagedProductHoldsOnlyWhatTheBuildInstalls) {
    // This reads the real stage folder, so the product must have been staged before the test runs.
    const std::map<std::string, TreeFile> staged = TreeOf(KQ_STAGE_FOLDER);
    std::vector<std::string> names;
    for (const auto& entry : staged) names.push_back(entry.first);
    EXPECT_EQ(ProductFiles(KQ_STAGE_FOLDER), names) << "the packer would leave nothing out";

    // A list of what is allowed: a new kind of staged file fails until it gets a pattern here.
    // Each pattern must match the whole path, and only the Skin0 one lets further folders through.
    const std::regex kinds[] = {
        std::regex(R"(KQ(Update|UnInstall)\.exe)"),
        std::regex(R"(Bin/[A-Za-z]+\.exe)"),
        std::regex(R"(Bin/lib[A-Za-z0-9]+\.so)"),
        std::regex(R"(Bin/(fonts\.conf|config\.xml))"),
        std::regex(R"(Bin/Resources/[A-Za-z]+\.pk)"),
        std::regex(R"(Bin/Resources/(SkinConfig|hallconfig|maintain)\.xml)"),
        std::regex(R"(Bin/Resources/KQClientHall\.png)"),
        std::regex(R"(Bin/Resources/Skin0/[A-Za-z0-9_/-]+\.png)"),
    };
    for (const std::string& name : names) {
        EXPECT_TRUE(std::any_of(std::begin(kinds), std::end(kinds), [&](const std::regex& kind) {
            return std::regex_match(name, kind);
        })) << name;
    }
    // The patterns above would also pass a stage with files missing, so the needed ones are asked
    // for by name.
    for (const char* needed :
         {"KQUpdate.exe", "KQUnInstall.exe", "Bin/Resources/KQClientHall.png", "Bin/KQClientHall.exe",
          "Bin/KQAVClient.exe", "Bin/Kardo.exe", "Bin/KQWebBrowser.exe", "Bin/libVidlink.so", "Bin/libKite2D.so",
          "Bin/libBunhop.so", "Bin/fonts.conf", "Bin/Resources/SkinConfig.xml", "Bin/Resources/Btn.pk"}) {
        EXPECT_EQ(staged.count(needed), 1u) << needed;
    }

    // The services' addresses come from the build settings, never from a platform run.
    const struct {
        const char* file;
        // The addresses are joined to the text around them at compile time, so the build has to
        // define them as quoted string literals.
        std::string text;
    } written[] = {
        {"Bin/Resources/hallconfig.xml", "<host ip=\"" KQ_HALL_SERVICE_HOST "\" port=\"" KQ_HALL_SERVICE_PORT "\"/>"},
        {"Bin/Resources/hallconfig.xml",
         "<kardohost ip=\"" KQ_EXCHANGE_SERVICE_HOST "\" port=\"" KQ_EXCHANGE_SERVICE_PORT "\"/>"},
        {"Bin/Resources/hallconfig.xml", "<notice url=\"" KQ_WEB_SITE "/notice?s1=\"/>"},
        {"Bin/Resources/hallconfig.xml", "<transaction url=\"" KQ_WEB_SITE "/transaction\"/>"},
        {"Bin/Resources/maintain.xml", "<maintain start=\"false\" tips=\"\"/>"},
        {"Bin/config.xml", "<handsel ipaddr=\"" KQ_JACKPOT_SERVICE_HOST "\" port=\"" KQ_JACKPOT_SERVICE_PORT "\"/>"},
        {"Bin/config.xml", "<web server=\"" KQ_WEB_SITE "\" files=\"" KQ_WEB_SITE "/files\"/>"},
    };
    for (const auto& w : written) {
        // Checked first and fatally, because at() below throws for a file that was not staged.
        ASSERT_EQ(staged.count(w.file), 1u) << w.file;
        EXPECT_NE(staged.at(w.file).bytes.find(w.text), std::string::npos) << w.file << ": " << w.text;
        EXPECT_EQ(staged.at(w.file).mode, 0644u) << w.file;
    }
}
