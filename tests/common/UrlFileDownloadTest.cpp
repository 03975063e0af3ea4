/*
 * Runs the downloader against a local HTTP peer and checks both what the sink is told and what is
 * left in the cache folder. Tasks go in through AddTask, NotingSink stores the results under a
 * lock, and the test blocks in Wait before it looks at them. A second test needs no server: it
 * checks how a URL maps to a cache file name.
 */
#include "common/UrlFileDownload.h"

#include "peer/HttpPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

using kqpeer::HttpPeer;
using kqpeer::HttpResponse;

class NotingSink : public DownloadSink {
public:
    void OnDownloadDone(int type, const DownloadResult& result) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_results.push_back({type, result.key, result.path});
        m_changed.notify_all();
    }
    struct Result {
        int type;
        std::wstring key;
        std::wstring path;
    };
    // Returns a copy once `count` results are in or ten seconds have passed, whichever comes
    // first. The copy can therefore be shorter than `count`, so the caller must check its size
    // before indexing.
    std::vector<Result> Wait(size_t count) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_results.size() >= count; });
        return m_results;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Result> m_results;
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Narrows the path character by character, which holds only for ASCII paths. A file that cannot be
// opened reads as an empty string.
std::string Content(const std::wstring& path) {
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(UrlFileDownloadTest, KeepsOnlyWholeAnswersAndAnswersRepeatsFromTheCache) {
    HttpPeer http;
    http.Page("/a.png", HttpResponse::Page("PNG-A", "image/png"));
    http.Page("/missing.png", HttpResponse::Status(404));
    http.Page("/cut.png", HttpResponse::Page(std::string(5000, 'c'), "image/png").Truncate(100));
    http.Page("/noext", HttpResponse::Page("RAW", "image/png"));
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "TmpFile");
    std::ofstream(folder.Path() / "TmpFile" / "stale.png") << "old";

    // Declared before the downloader, so it is destroyed after it and the pointer stays valid for
    // the downloader's whole life.
    NotingSink sink;
    UrlFileDownload downloader(&sink, folder.Wide());
    ASSERT_EQ(1, downloader.Start(L"TmpFile/"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "TmpFile" / "stale.png"));
    downloader.AddTask(1, L"k1", Wide(http.Url("/a.png")));
    downloader.AddTask(1, L"k2", Wide(http.Url("/missing.png")));
    downloader.AddTask(4, L"k3", Wide(http.Url("/cut.png")));
    downloader.AddTask(5, L"k4", Wide(http.Url("/a.png")));
    downloader.AddTask(0, L"k5", Wide(http.Url("/noext")));

    // Five tasks but three results: the 404 and the cut answer report nothing, and the others
    // arrive in the order they were added.
    const auto results = sink.Wait(3);
    ASSERT_EQ(3u, results.size());
    const std::wstring cache = folder.Wide() + L"TmpFile/";
    EXPECT_EQ(1, results[0].type);
    EXPECT_EQ(L"k1", results[0].key);
    EXPECT_EQ(cache + UrlFileDownload::CacheFileName(Wide(http.Url("/a.png"))), results[0].path);
    EXPECT_EQ("PNG-A", Content(results[0].path));
    EXPECT_EQ(5, results[1].type);
    EXPECT_EQ(L"k4", results[1].key);
    EXPECT_EQ(results[0].path, results[1].path);
    EXPECT_EQ(L"k5", results[2].key);
    EXPECT_EQ("RAW", Content(results[2].path));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path() / "TmpFile")) {
        ++files;
    }
    // One file for a.png, shared by k1 and k4, and one for noext; the failed downloads leave
    // nothing behind.
    EXPECT_EQ(2u, files);
    size_t fetchesOfA = 0;
    for (const auto& request : http.Requests()) {
        fetchesOfA += request.path == "/a.png" ? 1 : 0;
    }
    EXPECT_EQ(1u, fetchesOfA);
}

TEST(UrlFileDownloadTest, TheCacheNameKeepsOnlyAShortAlphanumericExtension) {
    struct Case {
        const wchar_t* url;
        const wchar_t* extension;
    };
    for (const Case c :
         {Case{L"http://h/p/a.png", L".png"}, Case{L"http://h/p/a", L""}, Case{L"http://h/p.d/a", L""},
          Case{L"http://h/a.p/../x", L""}, Case{L"http://h/a.png?v=1", L""}, Case{L"http://h/a.toolongext", L""},
          Case{L"http://h/a.", L""}, Case{L"http://h/a.JPG", L".JPG"}}) {
        // The name is 32 upper-case hex digits plus the extension, so a.png gives 36 characters.
        // Dots in folder names don't count, and "png?v=1" is dropped because it isn't purely
        // alphanumeric.
        const std::wstring name = UrlFileDownload::CacheFileName(c.url);
        EXPECT_EQ(32u + std::wcslen(c.extension), name.size()) << c.url;
        EXPECT_EQ(c.extension, name.substr(32)) << c.url;
        for (size_t i = 0; i < 32; ++i) {
            EXPECT_TRUE(std::iswxdigit(name[i]) && !std::iswlower(name[i])) << c.url;
        }
    }
}

}  // namespace
