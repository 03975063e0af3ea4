// The updater in-process against loopback HTTP peers: which URLs it asks for and how, what it
// writes, what its dialog shows and how the run ends (the hall start and the process end are
// recorded instead of done).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "peer/HttpPeer.h"
#include "platform/Win32Controls.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"
#include "update/Crc32.h"
#include "update/KQUpdateDlg.h"
#include "update/UpdateDialogTemplate.h"
#include "update/UpdateList.h"

using kqpeer::HttpPeer;
using kqpeer::HttpRequest;
using kqpeer::HttpResponse;

namespace {

// The two captions tell a list that could not be fetched from one that arrived but could not be
// used.
const std::wstring kNoList = L"下载更新列表失败,请联系客服人员获取帮助!";
const std::wstring kBadList = L"加载更新列表失败!";

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets the mode explicitly, so that the umask has no say in what the tests later compare.
void Write(const std::filesystem::path& path, const std::string& bytes, mode_t mode = 0644) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// The sum as the list and the dialog's texts spell it.
std::string CrcOf(const std::string& bytes) { return Crc32Text(Crc32(bytes.data(), bytes.size())); }

// A loopback port with nobody listening.
int ClosedPort() {
    // The port is left at 0 for the system to choose a free one. Its number is read back and the
    // socket closed, so a later connection to it is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // In and out: the room available before the call, the size of the address after it.
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Compares the path alone, so a request counts with or without a timestamp in its query.
size_t RequestsFor(const HttpPeer& peer, const std::string& path) {
    size_t count = 0;
    for (const HttpRequest& r : peer.Requests()) count += r.path == path;
    return count;
}

// One file to publish. The path keeps its trailing slash, as it is joined to the name without one.
struct Served {
    std::string path;
    std::string name;
    std::string bytes;
};

// The list at base + "update.xml" and each file at base + "v1/" + path + name.
void Publish(HttpPeer& peer, const std::string& base, const std::vector<Served>& files, bool timestamp = false) {
    // "42" is always filled in, but the flag decides whether the list carries it.
    UpdateList list{"v1/", timestamp, "42", {}};
    for (const Served& f : files) {
        // Length and sum come from the bytes served, so list and page agree until a test replaces
        // the page.
        list.files.push_back({f.path, f.name, static_cast<int64_t>(f.bytes.size()), CrcOf(f.bytes)});
        peer.Page(base + "v1/" + f.path + f.name, HttpResponse::Page(f.bytes, "application/octet-stream"));
    }
    peer.Page(base + "update.xml", HttpResponse::Page(WriteUpdateList(list), "text/xml"));
}

// What a run left behind: the recorded ends in order and the dialog's last texts, copied because
// the window is gone when Run returns. A bar of -1 means that it was not read.
struct Outcome {
    std::vector<std::string> ends;
    std::wstring caption;
    std::wstring currentFile;
    std::wstring filePercent;
    std::wstring overallPercent;
    int bar = -1;
};

// Longer texts are cut to 511 characters and the terminator.
std::wstring TextOf(HWND hwnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return text;
}

// Each test gets an empty product folder as its working folder and fresh peers on loopback.
class UpdaterNet : public ::testing::Test {
protected:
    void SetUp() override {
        // The updater resolves its files against the working folder, so this comes before any
        // dialog is created.
        ASSERT_EQ(chdir(m_product.Path().c_str()), 0);
        // The updater goes direct: a proxy named by the environment is never asked.
        setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(ClosedPort())).c_str(), 1);
    }

    std::string Base(const HttpPeer& peer, const std::string& path = "/ddz/") const { return peer.Url(path); }

    // Runs the dialog's worker to its end, handling the window calls it makes meanwhile.
    Outcome Run(std::vector<std::string> bases, uint64_t fileCeiling = KQUpdateDlg::kFileCeiling) {
        std::vector<std::string> ends;
        std::atomic<bool> over{false};
        // Records an end unless the run is already over, so that what closing the window sets off
        // is not taken for the worker's doing.
        auto record = [&](const char* what) {
            if (!over) ends.push_back(what);
        };
        // The two functions stand in for starting the hall and ending the process, in that order.
        KQUpdateDlg dialog(std::move(bases), {[&] { record("hall"); }, [&] { record("exit"); }}, fileCeiling);
        HWND hwnd = dialog.Create();
        EXPECT_NE(hwnd, nullptr);
        // An EXPECT does not leave the function, and an ASSERT cannot be used where a value is
        // returned.
        if (!hwnd) return {};
        HANDLE worker = dialog.WorkerThread();
        for (;;) {
            // The worker's calls to the window are handled on this thread, so waiting for the
            // worker alone could block both for good. This wakes for the worker's end or for a
            // message, and the 60 seconds start anew with each wake.
            DWORD woke = MsgWaitForMultipleObjects(1, &worker, FALSE, 60000, QS_ALLINPUT);
            // Only WAIT_OBJECT_0 + 1 means messages. The worker's end, a timeout and a failed wait
            // all leave the loop, and just the first of them passes the check.
            if (woke != WAIT_OBJECT_0 + 1) {
                EXPECT_EQ(woke, WAIT_OBJECT_0) << "the worker did not end";
                break;
            }
            // Empties the whole queue before waiting again.
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        Outcome outcome;
        // The worker has ended, so the texts no longer change, and the window must still exist to
        // be asked.
        outcome.caption = TextOf(hwnd);
        outcome.currentFile = TextOf(GetDlgItem(hwnd, IDC_CURRENT_FILE));
        outcome.filePercent = TextOf(GetDlgItem(hwnd, IDC_FILE_PERCENT));
        outcome.overallPercent = TextOf(GetDlgItem(hwnd, IDC_OVERALL_PERCENT));
        outcome.bar = static_cast<int>(SendDlgItemMessageW(hwnd, IDC_OVERALL_BAR, PBM_GETPOS, 0, 0));
        // Set before DestroyWindow, so that an end reported during the teardown is dropped.
        over = true;
        outcome.ends = ends;
        DestroyWindow(hwnd);
        return outcome;
    }

    // Nothing but the product's own files: no temporary file left anywhere.
    std::vector<std::string> ProductFiles() const {
        // Relative paths of all regular files, at any depth, so a forgotten temporary file makes a
        // comparison fail.
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_product.Path())) {
            if (e.is_regular_file()) files.push_back(e.path().lexically_relative(m_product.Path()).string());
        }
        // Directory iteration has no fixed order; the expected lists are in byte order, with
        // capitals before small letters.
        std::sort(files.begin(), files.end());
        return files;
    }

    TempFolder m_product;
    HttpPeer m_first;
    HttpPeer m_second;
};

// A successful run starts the hall first and ends the process after it.
const std::vector<std::string> kHallAndExit{"hall", "exit"};

}  // namespace

TEST_F(UpdaterNet, ChangedFilesAreReplacedKeepingModesAndTheHallStarts) {
    // 0750 is neither of the modes that new files get below, so it can only have been kept.
    Write(m_product.Path() / "Bin/KQClientHall.exe", "old hall", 0750);
    Write(m_product.Path() / "same.xml", "<same/>");
    Publish(m_first, "/ddz/",
            {{"Bin/", "KQClientHall.exe", "new hall, longer"},
             {"", "same.xml", "<same/>"},
             {"Bin/", "libNew.so", "library"},
             {"Bin/Resources/", "new.png", "picture"}},
            true);

    Outcome outcome = Run({Base(m_first)});

    EXPECT_EQ(outcome.ends, kHallAndExit);
    auto fetched = m_first.WaitForRequest("/ddz/v1/Bin/KQClientHall.exe");
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->method, "GET");
    // The list's timestamp, which Publish added because of its last argument.
    EXPECT_EQ(fetched->query, "42");
    EXPECT_EQ(fetched->Header("user-agent"), "KQUpdateDlg");
    EXPECT_EQ(RequestsFor(m_first, "/ddz/update.xml"), 1u);
    EXPECT_EQ(RequestsFor(m_first, "/ddz/v1/same.xml"), 0u) << "a current file is not fetched";

    EXPECT_EQ(Read(m_product.Path() / "Bin/KQClientHall.exe"), "new hall, longer");
    EXPECT_EQ(ModeOf(m_product.Path() / "Bin/KQClientHall.exe"), 0750u) << "a replaced file keeps its mode";
    // New files get their mode by kind: the library is executable, the picture is not.
    EXPECT_EQ(ModeOf(m_product.Path() / "Bin/libNew.so"), 0755u);
    EXPECT_EQ(ModeOf(m_product.Path() / "Bin/Resources/new.png"), 0644u);
    EXPECT_EQ(Read(m_product.Path() / "Bin/Resources/new.png"), "picture");
    EXPECT_EQ(ProductFiles(),
              (std::vector<std::string>{"Bin/KQClientHall.exe", "Bin/Resources/new.png", "Bin/libNew.so", "same.xml"}));

    EXPECT_EQ(outcome.filePercent, L"100%");
    EXPECT_EQ(outcome.overallPercent, L"100%");
    EXPECT_EQ(outcome.bar, 100);
    // The last file fetched stays on show.
    EXPECT_EQ(outcome.currentFile, L"new.png");
}

TEST_F(UpdaterNet, AllFilesCurrentStartsTheHallAtOnce) {
    Write(m_product.Path() / "Bin/KQClientHall.exe", "hall");
    Publish(m_first, "/ddz/", {{"Bin/", "KQClientHall.exe", "hall"}});
    Outcome outcome = Run({Base(m_first)});
    EXPECT_EQ(outcome.ends, kHallAndExit);
    // The one request is for the list itself.
    EXPECT_EQ(m_first.Requests().size(), 1u);
    // With nothing to fetch, the percentage keeps its starting text although the run succeeded.
    EXPECT_EQ(outcome.overallPercent, L"0%") << "no progress was shown";
}

TEST_F(UpdaterNet, AFailingFirstServerLeavesListAndFilesToTheSecond) {
    const struct {
        const char* how;
        bool refuses;
    } cases[] = {{"refusing connections", true}, {"answering 404", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // New peers for each case, so the request counts start at zero.
        HttpPeer failing;
        HttpPeer working;
        // The case's own text is the content: the file left by the first case then differs from
        // the second list and must be fetched again.
        Publish(working, "/ddz/", {{"Bin/", "a.exe", c.how}});
        std::string firstBase =
            c.refuses ? "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ddz/" : Base(failing);
        // The third base has nothing published under it, so the run succeeds only by stopping at
        // the second.
        Outcome outcome = Run({firstBase, Base(working), Base(working, "/update/")});
        EXPECT_EQ(outcome.ends, kHallAndExit);
        EXPECT_EQ(Read(m_product.Path() / "Bin/a.exe"), c.how);
        // In the refusing case the first base is a closed port, so this peer is not contacted at
        // all.
        EXPECT_EQ(RequestsFor(failing, "/ddz/update.xml"), c.refuses ? 0u : 6u) << "six opens per URL";
        // All its requests were for the list: the files are taken from the server that delivered
        // the list.
        EXPECT_EQ(failing.Requests().size(), RequestsFor(failing, "/ddz/update.xml")) << "no file from the first";
        EXPECT_EQ(RequestsFor(working, "/ddz/v1/Bin/a.exe"), 1u);
    }
}

TEST_F(UpdaterNet, AFileWhoseFirstFiveOpensFailIsFetched) {
    Publish(m_first, "/ddz/", {{"", "slow.dll", "finally"}});
    // Atomic because the peer answers on another thread while this one handles the dialog's
    // messages.
    std::atomic<int> opens{0};
    m_first.On("/ddz/v1/slow.dll", [&](const HttpRequest&) {
        // Opens 1 to 5 answer 500 and the sixth delivers, which is the last one the updater tries
        // for a URL.
        return ++opens <= 5 ? HttpResponse::Status(500) : HttpResponse::Page("finally", "application/octet-stream");
    });
    Outcome outcome = Run({Base(m_first)});
    EXPECT_EQ(opens, 6);
    EXPECT_EQ(Read(m_product.Path() / "slow.dll"), "finally");
    EXPECT_EQ(outcome.ends, kHallAndExit);
}

TEST_F(UpdaterNet, WrongBytesAreFetchedTwiceAndNeverReplaceTheFile) {
    Write(m_product.Path() / "Bin/KQClientHall.exe", "good old hall");
    Publish(m_first, "/ddz/", {{"Bin/", "KQClientHall.exe", "the real new hall"}});
    // Replaces the page but not the list, so the download itself succeeds and only the sum is
    // wrong.
    m_first.Page("/ddz/v1/Bin/KQClientHall.exe", HttpResponse::Page("tampered", "application/octet-stream"));

    Outcome outcome = Run({Base(m_first)});

    // The first fetch and one more; a wrong sum is not retried like a failed open.
    EXPECT_EQ(RequestsFor(m_first, "/ddz/v1/Bin/KQClientHall.exe"), 2u);
    EXPECT_EQ(Read(m_product.Path() / "Bin/KQClientHall.exe"), "good old hall");
    EXPECT_EQ(ProductFiles(), std::vector<std::string>{"Bin/KQClientHall.exe"});
    // The name, the sum of what arrived, the sum listed, then the message.
    EXPECT_EQ(outcome.currentFile, L"KQClientHall.exe:" + platform::ToWide(CrcOf("tampered")) + L":" +
                                       platform::ToWide(CrcOf("the real new hall")) + L" 文件CRC32校验失败!");
    EXPECT_EQ(outcome.caption, L"Bin/KQClientHall.exe:" + platform::ToWide(CrcOf("the real new hall")));
    EXPECT_TRUE(outcome.ends.empty()) << "no hall, and the dialog stays";
}

TEST_F(UpdaterNet, FailuresStopWithTheirTextAndStartNothing) {
    const std::string body = "a whole file";
    // Each case sets up its own peer and returns the bases to run with. The caption may be found
    // anywhere in the dialog's, while the current file's text must begin with the one given.
    const struct {
        const char* what;
        std::function<std::vector<std::string>(HttpPeer&)> serve;
        std::wstring caption;
        std::wstring currentFile;
    } cases[] = {
        {"cut body",
         [&](HttpPeer& p) {
             Publish(p, "/ddz/", {{"", "cut.dll", body}});
             // A body that breaks off is reported as a failed read, not as a wrong sum.
             p.Page("/ddz/v1/cut.dll", HttpResponse::Page(body, "application/octet-stream").Truncate(4));
             return std::vector<std::string>{p.Url("/ddz/")};
         },
         L":" + platform::ToWide(CrcOf(body)), L"cut.dll InternetReadFile Error:"},
        {"a body past its listed length",
         [&](HttpPeer& p) {
             Publish(p, "/ddz/", {{"", "past.dll", body}});
             // The list says 12 bytes and the page sends 4 MiB more.
             p.Page("/ddz/v1/past.dll",
                    HttpResponse::Page(body + std::string(4 << 20, 'x'), "application/octet-stream"));
             return std::vector<std::string>{p.Url("/ddz/")};
         },
         L"past.dll:" + platform::ToWide(CrcOf(body)), L"past.dll InternetReadFile Error:234"},
        {"file answering 404",
         [&](HttpPeer& p) {
             Publish(p, "/ddz/", {{"", "gone.dll", body}});
             p.Page("/ddz/v1/gone.dll", HttpResponse::Status(404));
             return std::vector<std::string>{p.Url("/ddz/")};
         },
         L"gone.dll:" + platform::ToWide(CrcOf(body)), L"gone.dll InternetOpenUrl Error:404"},
        {"all servers down",
         [&](HttpPeer& p) {
             // Both servers fail in different ways, and the text shows the status of the last one
             // tried.
             p.Page("/ddz/update.xml", HttpResponse::Status(500));
             return std::vector<std::string>{"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ddz/",
                                             p.Url("/ddz/")};
         },
         kNoList, L"update.xml InternetOpenUrl Error:500"},
        {"a list that is no XML",
         [&](HttpPeer& p) {
             // The fetch succeeds and the reading fails, hence the other caption and no error
             // number in the expected text.
             p.Page("/ddz/update.xml", HttpResponse::Page("<html>It works", "text/html"));
             return std::vector<std::string>{p.Url("/ddz/")};
         },
         kBadList, L"update.xml"},
        {"a list leading outside",
         [&](HttpPeer& p) {
             // The file is really served, so only the refusal of the list keeps it from landing
             // beside the product folder.
             Publish(p, "/ddz/", {{"../", "escaped.exe", body}});
             return std::vector<std::string>{p.Url("/ddz/")};
         },
         kBadList, L"update.xml"},
        {"a redirect to plain http",
         [&](HttpPeer& p) {
             // The target of the redirect exists. Following it would deliver something that is no
             // list and show the other caption, so the expected 302 proves that it was not
             // followed.
             Publish(p, "/ddz/", {{"", "moved.dll", body}});
             HttpResponse moved = HttpResponse::Status(302);
             moved.headers.push_back({"Location", p.Url("/ddz/v1/moved.dll")});
             p.Page("/ddz/update.xml", moved);
             return std::vector<std::string>{p.Url("/ddz/")};
         },
         kNoList, L"update.xml InternetOpenUrl Error:302"},
        {"a plain http base off loopback", [&](HttpPeer&) { return std::vector<std::string>{"http://192.0.2.1/ddz/"}; },
         kNoList, L"update.xml InternetOpenUrl Error:12029"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpPeer peer;
        Outcome outcome = Run(c.serve(peer));
        EXPECT_TRUE(outcome.ends.empty());
        EXPECT_NE(outcome.caption.find(c.caption), std::wstring::npos) << platform::ToUtf8(outcome.caption);
        // rfind from position 0 tests whether the text begins with the expected one, so endings
        // that may vary are ignored.
        EXPECT_EQ(outcome.currentFile.rfind(c.currentFile, 0), 0u) << platform::ToUtf8(outcome.currentFile);
        // The cases share one product folder, which therefore has to be empty after each.
        EXPECT_TRUE(ProductFiles().empty());
        // Where "../" from the product folder would have led.
        EXPECT_FALSE(std::filesystem::exists(m_product.Path().parent_path() / "escaped.exe"));
    }
}

// A server that sends more than the list declared, or a list that declares more than the updater
// takes, is stopped at the first piece past the smaller of the listed length and the ceiling, and
// the file is not asked for again; a file that could never fit on the target's file system is not
// asked for at all.
TEST_F(UpdaterNet, AFileStopsAtItsLengthOrTheCeilingAndIsFetchedOnce) {
    // 1 MiB in place of the default, so that a body of 4 MiB is enough to pass it.
    constexpr uint64_t kCeiling = 1 << 20;
    const std::string body(4 << 20, 'x');
    // The first case lists 10 GiB, so the ceiling is the smaller limit; in the second the 12
    // listed bytes are. The third lifts the ceiling out of the way and lists 2^62 bytes, which
    // fails before any request.
    const struct {
        const char* what;
        int64_t listed;
        uint64_t ceiling;
        size_t requests;
        std::wstring currentFile;
    } cases[] = {
        {"a list declaring 10 GB, a body past the ceiling", int64_t{10} << 30, kCeiling, 1,
         L"big.dll InternetReadFile Error:234"},
        {"a body past its listed length", 12, kCeiling, 1, L"big.dll InternetReadFile Error:234"},
        {"a length no file system has free", int64_t{1} << 62, UINT64_MAX, 0, L"big.dll fopen Error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpPeer peer;
        // Written by hand because Publish would list the true length.
        peer.Page("/ddz/update.xml",
                  HttpResponse::Page(WriteUpdateList({"v1/", false, "", {{"Bin/", "big.dll", c.listed, CrcOf(body)}}}),
                                     "text/xml"));
        peer.Page("/ddz/v1/Bin/big.dll", HttpResponse::Page(body, "application/octet-stream"));
        Outcome outcome = Run({peer.Url("/ddz/")}, c.ceiling);
        EXPECT_EQ(RequestsFor(peer, "/ddz/v1/Bin/big.dll"), c.requests);
        EXPECT_EQ(outcome.currentFile, c.currentFile);
        EXPECT_TRUE(outcome.ends.empty()) << "no hall, and the dialog stays";
        // Neither the cut download nor the file that could not be made leaves anything behind.
        EXPECT_TRUE(ProductFiles().empty()) << "nothing staged stays";
    }
}

TEST_F(UpdaterNet, AnHttpsBaseWithAnUntrustedCertificateIsRefused) {
    TempFolder keys;
    const std::string key = keys.Narrow() + "key.pem", certificate = keys.Narrow() + "certificate.pem";
    // Makes a self-signed certificate for the loopback host, valid for a day, which no authority
    // on the machine vouches for.
    kqtest::ChildProcess make({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                               "-nodes", "-keyout", key, "-out", certificate, "-subj", "/CN=127.0.0.1", "-days", "1"},
                              {}, false);
    // The key and certificate must be complete before the server reads them.
    ASSERT_EQ(make.wait(), 0);
    // A server that would answer any GET with a page, were its certificate taken.
    const std::string port = std::to_string(ClosedPort());
    kqtest::ChildProcess server(
        {"openssl", "s_server", "-accept", "127.0.0.1:" + port, "-cert", certificate, "-key", key, "-www"});
    // The server prints this once it listens. Connecting earlier would be refused, and the test
    // would see the wrong failure.
    ASSERT_TRUE(server.await("ACCEPT"));

    Outcome outcome = Run({"https://127.0.0.1:" + port + "/ddz/"});
    EXPECT_EQ(outcome.caption, kNoList);
    // The caption is that of any unreachable list; the number differs from the one for a base that
    // cannot be connected to, so it tells the two apart.
    EXPECT_EQ(outcome.currentFile, L"update.xml InternetOpenUrl Error:12175");
    EXPECT_TRUE(outcome.ends.empty());
}
