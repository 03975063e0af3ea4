// KQWebUrl against the scripted exchange service on loopback: what it sends, what it returns and
// what "Vorozi.log" says, for each way the exchange can go.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ExchangeService.h"
#include "KQWebUrl.h"
#include "LogLines.h"
#include "TempFolder.h"
#include "peer/Frame.h"

namespace {

using kqexchange::ExchangeService;
using kqexchange::LoginUrlScript;
using kqpeer::OutFrame;

// All three values reach the service as given: the checks on username, password and nickname
// compare them byte for byte with what it received.
const std::string kAccount = "user_1";
const std::string kDigest = "0123456789ABCDEF0123456789ABCDEF";
const std::string kNickname = "\xE5\xB0\x8F\xE7\x8E\x8B";  // UTF-8, sent unchanged

// The log test compares whole lines, so these texts keep the log's own spelling, odd as some of it
// is.
const std::wstring kConnected = L"连接服务器成功";
const std::wstring kNotConnected = L"连接服务器失败";
const std::wstring kSerialized = L"SerializeToString suceess.";
const std::wstring kSent = L"NetworkClient::SendAndRecvEvent suceess";
const std::wstring kParsed = L"ParseFromStringsuceess";
const std::wstring kNotParsed = L"ParseFromString failed.";

// A port on which nothing listens.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero from the braces, so the kernel picks a free one, and getsockname has
    // to read back which.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    // The socket was bound but never put to listen. Once it is closed the port is free again, and
    // a connection to it on loopback is refused.
    close(fd);
    return ntohs(address.sin_port);
}

// None expects no frame at the service, ClosedAfterReply a client that goes, Kept a client still
// there after the failure. EndedByError expects a sent request but leaves the end of the
// connection unchecked.
enum class Connection { None, ClosedAfterReply, Kept, EndedByError };

struct Row {
    const char* name;
    std::function<LoginUrlScript()> script;  // null: nothing listens at the port
    const char* port;                        // null: the service's (or a closed) port
    // How long the exchange may wait for its reply. Only the NoReply row uses it up, so that row
    // has 300 and the others 10000.
    uint32_t waitMs;
    std::wstring address;
    std::vector<std::wstring> log;  // after the two separator lines
    Connection connection;
};

// GoogleTest finds this by the namespace of Row and names the row in its messages; without it the
// row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// A plain answer. Fields not set here keep the script's defaults, so a row can start from this and
// change one thing.
LoginUrlScript Reply(int32_t result, std::string url) {
    LoginUrlScript s;
    s.result = result;
    s.url = std::move(url);
    return s;
}

// "http://x/?" and padding up to a reply body of exactly the bound.
std::string LargestUrl() {
    // The overhead is 6 bytes. The address is 1023994 characters long, below 2^21, so its length
    // takes three bytes.
    const size_t bodyOverhead = 2 /* result */ + 1 + 3 /* url tag and length */;
    return "http://x/?" + std::string(1024000 - bodyOverhead - 10, 'a');
}

// Widening character by character is enough here because the address is plain ASCII.
std::wstring LargestAddress() {
    const std::string url = LargestUrl();
    return std::wstring(url.begin(), url.end());
}

// One row for each way the exchange can go. A result other than 0 still hands on the address, and
// the last "url:" line drops query and fragment while the returned address keeps them.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"ResultZero",
         [] { return Reply(0, "http://127.0.0.1:9/login?token=secret#f"); },
         nullptr,
         10000,
         L"http://127.0.0.1:9/login?token=secret#f",
         {kConnected, kSerialized, kSent, kParsed, L"0,url:http://127.0.0.1:9/login"},
         Connection::ClosedAfterReply},
        {"ResultFiveStillOpensThePage",
         [] { return Reply(5, "https://game.test/p"); },
         nullptr,
         10000,
         L"https://game.test/p",
         {kConnected, kSerialized, kSent, kParsed, L"5,url:https://game.test/p"},
         Connection::ClosedAfterReply},
        {"EmptyAddress",
         [] { return Reply(0, ""); },
         nullptr,
         10000,
         L"",
         {kConnected, kSerialized, kSent, kParsed, L"0,url:"},
         Connection::ClosedAfterReply},
        {"AddressNotHttp",
         [] { return Reply(0, "file:///etc/passwd?x"); },
         nullptr,
         10000,
         L"",
         {kConnected, kSerialized, kSent, kParsed, L"0,url:file:///etc/passwd",
          L"url refused, not http(s):file:///etc/passwd"},
         Connection::ClosedAfterReply},
        {"UnparsableBody",
         [] {
             LoginUrlScript s;
             // The frame itself arrives whole, so the send is logged as a success and only the
             // parsing fails. The last line then shows result 0 and no address.
             s.rawBody = kqpeer::Garbage(16);
             return s;
         },
         nullptr,
         10000,
         L"",
         {kConnected, kSerialized, kSent, kNotParsed, L"0,url:"},
         Connection::ClosedAfterReply},
        {"UnsolicitedFrameFirst",
         [] {
             LoginUrlScript s = Reply(0, "http://a.test/");
             // Both frames go out ahead of the reply. The expected log is that of a plain reply,
             // so the client has to pass over them without a trace.
             s.before = {OutFrame::Make(0x01000008, "notice"), OutFrame::Make(0x08000009, "other reply")};
             return s;
         },
         nullptr,
         10000,
         L"http://a.test/",
         {kConnected, kSerialized, kSent, kParsed, L"0,url:http://a.test/"},
         Connection::ClosedAfterReply},
        {"LargestBody",
         [] { return Reply(0, LargestUrl()); },
         nullptr,
         10000,
         LargestAddress(),
         {kConnected, kSerialized, kSent, kParsed, L"0,url:http://x/"},
         Connection::ClosedAfterReply},
        {"OversizedBody",
         [] {
             LoginUrlScript s = Reply(0, "http://a.test/");
             // One more than the 1024000 bytes that LargestBody still gets through. The exchange
             // must end with -137 and never reach the parsing, so no "url:" line follows.
             s.announced = 1024001;
             return s;
         },
         nullptr,
         10000,
         L"",
         {kConnected, kSerialized, L"NetworkClient::SendAndRecvEvent failed. Err:-137"},
         Connection::EndedByError},
        {"ClosedWhileWaiting",
         [] {
             LoginUrlScript s;
             // The request is taken and the connection closed instead of answered: the wait ends
             // with -129, not with the timeout of the next row.
             s.mode = LoginUrlScript::Mode::Close;
             return s;
         },
         nullptr,
         10000,
         L"",
         {kConnected, kSerialized, L"NetworkClient::SendAndRecvEvent failed. Err:-129"},
         Connection::EndedByError},
        {"NoReply",
         [] {
             LoginUrlScript s;
             // No reply comes, so the 300 ms run out and the error is -397. Unlike the two rows
             // above, the connection must survive this.
             s.mode = LoginUrlScript::Mode::Withhold;
             return s;
         },
         nullptr,
         300,
         L"",
         {kConnected, kSerialized, L"NetworkClient::SendAndRecvEvent failed. Err:-397"},
         Connection::Kept},
        {"NothingListening",
         nullptr,
         nullptr,
         10000,
         L"",
         {kNotConnected, kSerialized, L"NetworkClient::SendAndRecvEvent failed. Err:-355"},
         Connection::None},
        {"PortZero",
         [] { return Reply(0, "http://a.test/"); },
         "0",
         10000,
         L"",
         {kNotConnected, kSerialized, L"NetworkClient::SendAndRecvEvent failed. Err:-355"},
         Connection::None},
        {"PortAboveRange",
         [] { return Reply(0, "http://a.test/"); },
         "70000",
         10000,
         L"",
         {kNotConnected, kSerialized, L"NetworkClient::SendAndRecvEvent failed. Err:-355"},
         Connection::None},
        {"PortNegative",
         [] { return Reply(0, "http://a.test/"); },
         "-1",
         10000,
         L"",
         {kNotConnected, kSerialized, L"NetworkClient::SendAndRecvEvent failed. Err:-355"},
         Connection::None},
    };
    return rows;
}

// The send-and-wait counter is the process's: each row's frame carries the number of frames this
// process sent before it (0 when the row runs alone, as CTest runs it).
uint32_t g_framesSent = 0;

class ExchangeTable : public ::testing::TestWithParam<Row> {};

// Runs one row: a scripted service, one FetchLoginUrl, then the returned address, the log and the
// request as the service saw it.
TEST_P(ExchangeTable, ReturnsLogsAndSends) {
    const Row& row = GetParam();
    TempFolder folder;
    const auto logPath = folder.Path() / "Vorozi.log";
    // Each row opens its log in a folder of its own, so the file holds the lines of this row
    // alone.
    OpenVoroziLog(logPath.c_str());

    // Declared outside the block below, so the service outlives the client and can still be asked
    // for frames and connections afterwards.
    std::unique_ptr<ExchangeService> service;
    if (row.script) {
        service = std::make_unique<ExchangeService>();
        service->SetLoginUrl(row.script());
    }
    // The row's own port text comes first, so "0", "70000" and "-1" reach the client unchanged
    // while a service runs elsewhere and must stay unused.
    const std::string port = row.port ? row.port : std::to_string(service ? service->Port() : ClosedPort());
    std::wstring address;
    {
        KQWebUrl exchange({kAccount, kDigest, kNickname, "127.0.0.1", port}, row.waitMs);
        address = exchange.FetchLoginUrl();
        // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both addresses, about
        // a million characters each in LargestBody. The message shows 80 at most.
        EXPECT_TRUE(address == row.address)
            << "returned " << address.size()
            << " characters: " << std::string(address.begin(), address.begin() + std::min<size_t>(80, address.size()));
        // Asked while the exchange object still lives, since its end could take the connection
        // with it. The wait of zero asks for the state at this moment.
        if (row.connection == Connection::Kept) {
            EXPECT_FALSE(service->Peer().WaitForConnection(0)->WaitClientGone(std::chrono::milliseconds(0)))
                << "the connection stays after a failed exchange";
        }
    }
    std::vector<std::wstring> expected{L"---------------------------------", L"----"};
    expected.insert(expected.end(), row.log.begin(), row.log.end());
    // The whole list is compared, so a line too many fails the row just as a missing one does.
    EXPECT_EQ(ReadLogTexts(logPath), expected);

    if (row.connection == Connection::None) {
        // NothingListening has no service to ask; the rows with a bad port have one, and it must
        // have received nothing. The return skips the request checks and leaves g_framesSent
        // alone.
        EXPECT_TRUE(!service || service->Peer().Frames().empty());
        return;
    }
    const auto request = service->WaitLoginUrl();
    ASSERT_TRUE(request);
    EXPECT_EQ(service->Peer().Frames().size(), 1u) << "one frame, id 8";
    // Counts this row's frame after comparing. With all rows run in order, ResultZero expects 0
    // and NoReply 9.
    EXPECT_EQ(request->sequence, g_framesSent++);
    EXPECT_TRUE(request->parsed);
    EXPECT_EQ(request->type, 1);
    EXPECT_EQ(request->username, kAccount);
    EXPECT_EQ(request->password, kDigest);
    EXPECT_EQ(request->nickname, kNickname);
    if (row.connection == Connection::ClosedAfterReply) {
        // The service may notice the close a little after the client returned, so this check
        // waits, unlike the one for the kept connection.
        EXPECT_TRUE(service->Peer().WaitForConnection(0)->WaitClientGone(kqpeer::kPeerWait))
            << "the connection is closed after the reply";
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ExchangeTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
