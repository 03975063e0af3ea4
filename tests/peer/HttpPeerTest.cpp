/*
 * Checks the HTTP peer over real loopback sockets. Each test builds its own HttpPeer, gives it a
 * folder, fixed pages or a handler where it needs them, and sends hand-written request bytes, so
 * recorded requests and pages never carry over between tests. Exchange uses one connection per
 * request and splits the raw answer into status, head, body and the way the stream ended. What the
 * peer understood of a request is read back separately, through WaitForRequest and Requests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "TestClient.h"
#include "peer/HttpPeer.h"

using kqpeer::HttpPeer;
using kqpeer::HttpRequest;
using kqpeer::HttpResponse;

namespace {

// A status of 0 means no usable answer: connecting or sending failed, or the bytes held no
// complete head. The last two members have no initializer, so an Answer has to be created with {}
// to start as Open and false.
struct Answer {
    int status = 0;
    std::string head;  // status line and headers
    std::string body;
    TestClient::End end;
    bool interim;  // a "100 Continue" came first
};

// Sends raw request bytes and reads the whole answer up to the server's close.
Answer Exchange(const HttpPeer& peer, const std::string& request) {
    TestClient client(peer.Port());
    Answer a{};
    if (!client.Connected() || !client.Send(request)) return a;
    // This returns once the server closes. A peer that kept the connection open would cost the
    // full receive time-out and show up as End::Open.
    auto got = client.ReadToEnd();
    a.end = got.end;
    const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    a.interim = got.bytes.starts_with(kContinue);
    // The interim answer ends in a blank line of its own. Left in place, it would be taken for the
    // head, giving status 100 and the real answer as the body.
    if (a.interim) got.bytes.erase(0, kContinue.size());
    size_t split = got.bytes.find("\r\n\r\n");
    // Twelve bytes are the shortest text with a status code: "HTTP/1.1 " fills offsets 0 to 8 and
    // the three digits follow from offset 9.
    if (got.bytes.size() < 12 || split == std::string::npos) return a;
    a.status = std::atoi(got.bytes.substr(9, 3).c_str());
    a.head = got.bytes.substr(0, split);
    a.body = got.bytes.substr(split + 4);
    return a;
}

TEST(HttpPeer, ServesFilesOfAFolderToHttp10And11Clients) {
    TempFolder temp;
    // The explicit length keeps the two zero bytes, at which a plain C string would end; it also
    // makes the 16 expected in Content-Length below.
    const std::string picture("\x89PNG\r\n\x1a\n\0\0binary", 16);
    temp.Write("root/pics/a b.png", picture);
    // Lies beside the served root, so the climbing requests below aim at a file that really
    // exists. The escaped one decodes to /pics/../../secret.txt: one step up reaches the root, the
    // second leaves it.
    temp.Write("secret.txt", "outside");
    HttpPeer peer;
    peer.ServeFolder(temp.Path() / "root");

    struct Case {
        const char* request;
        int status;
        std::string body;
    } cases[] = {
        {"GET /pics/a%20b.png HTTP/1.0\r\n\r\n", 200, picture},
        {"GET /pics/a%20b.png?v=2 HTTP/1.1\r\nHost: x\r\n\r\n", 200, picture},
        {"HEAD /pics/a%20b.png HTTP/1.1\r\nHost: x\r\n\r\n", 200, ""},
        {"GET /pics/missing.png HTTP/1.1\r\nHost: x\r\n\r\n", 404, "404\n"},
        {"GET /../secret.txt HTTP/1.1\r\nHost: x\r\n\r\n", 404, "404\n"},
        {"GET /pics/%2e%2e/%2e%2e/secret.txt HTTP/1.1\r\nHost: x\r\n\r\n", 404, "404\n"},
        {"GET /pics HTTP/1.1\r\nHost: x\r\n\r\n", 404, "404\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Answer a = Exchange(peer, c.request);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.body, c.body);
        EXPECT_EQ(a.end, TestClient::End::Fin);
    }
    Answer png = Exchange(peer, "GET /pics/a%20b.png HTTP/1.1\r\n\r\n");
    EXPECT_NE(png.head.find("Content-Type: image/png\r\n"), std::string::npos);
    EXPECT_NE(png.head.find("Content-Length: 16\r\n"), std::string::npos);
}

// An update base names every file of the product, programs of over 64 MB among them.
TEST(HttpPeer, ServesALargeFileWhole) {
    TempFolder temp;
    const std::filesystem::path big = temp.Path() / "root/Bin/big.so";
    std::filesystem::create_directories(big.parent_path());
    // The odd size, 67108867 bytes, is no multiple of any power-of-two block, so a sender working
    // in such blocks must also get a short last piece right.
    const uintmax_t size = (64u << 20) + 3;  // past 64 MB
    {
        // The inner scope flushes and closes the stream before the file is resized.
        std::ofstream out(big, std::ios::binary);
        out << "head";
    }
    // Growing the file fills the remainder with zero bytes, so the test need not write 64 MB
    // itself.
    std::filesystem::resize_file(big, size);
    HttpPeer peer;
    peer.ServeFolder(temp.Path() / "root");
    const Answer a = Exchange(peer, "GET /Bin/big.so HTTP/1.1\r\n\r\n");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body.size(), size);
    EXPECT_EQ(a.body.substr(0, 4), "head");
}

TEST(HttpPeer, RecordsRequestsAndPostBodies) {
    HttpPeer peer;
    peer.Page("/report", HttpResponse::Page("thanks", "text/plain"));
    const std::string big(5000, 'p');
    // The same POST body framed in different ways. In the chunked case the sizes 5 and 7 give
    // "hello" and ", world", 12 bytes in all; the chunk extension and the trailer must not leak
    // into the body. The "expect continue" case sends its body at once, without waiting for the
    // interim answer, which must come all the same.
    struct Case {
        const char* name;
        std::string request;
        std::string body;
    } cases[] = {
        {"content-length", "POST /report?id=7&x=%41 HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"expect continue", "POST /report HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5000\r\n\r\n" + big, big},
        {"chunked",
         "POST /report HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\nX-T: "
         "1\r\n\r\n",
         "hello, world"},
        {"http/1.0", "POST /report HTTP/1.0\r\ncontent-length: 2\r\n\r\nhi", "hi"},
    };
    size_t nth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer a = Exchange(peer, c.request);
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, "thanks");
        EXPECT_EQ(a.interim, std::string(c.name) == "expect continue");
        // All cases post to the same path of the same peer, so the count runs on: the first case
        // waits for request 1, the chunked one for request 3.
        auto recorded = peer.WaitForRequest("/report", ++nth);
        ASSERT_TRUE(recorded);
        EXPECT_EQ(recorded->method, "POST");
        EXPECT_EQ(recorded->body, c.body);
    }
    // The oldest record belongs to the content-length case. Its query is kept undecoded, %41 and
    // all, and its headers are found by lower-case names although they were sent capitalised.
    auto first = peer.Requests().front();
    EXPECT_EQ(first.query, "id=7&x=%41");
    EXPECT_EQ(first.version, "HTTP/1.1");
    EXPECT_EQ(first.Header("host"), "a");
    EXPECT_EQ(first.Header("content-length"), "5");
}

TEST(HttpPeer, AnswersWithErrorsTruncationAndDelay) {
    HttpPeer peer;
    peer.Page("/missing", HttpResponse::Status(404));
    peer.Page("/broken", HttpResponse::Status(500));
    // Announces 100 bytes but sends 40 before closing, which is how a client sees a download break
    // off.
    peer.Page("/cut", HttpResponse::Page(std::string(100, 'c')).Truncate(40));
    peer.Page("/slow", HttpResponse::Page("late").Delay(std::chrono::milliseconds(20)));
    // Pages are matched without the query: /echo?q=1 arrives here and yields "GET q=1", the 7
    // bytes its case expects.
    peer.On("/echo", [](const HttpRequest& r) { return HttpResponse::Page(r.method + " " + r.query); });

    struct Case {
        const char* path;
        int status;
        std::string body;
        const char* lengthHeader;
    } cases[] = {
        {"/missing", 404, "404\n", "Content-Length: 4\r\n"},
        {"/broken", 500, "500\n", "Content-Length: 4\r\n"},
        {"/cut", 200, std::string(40, 'c'), "Content-Length: 100\r\n"},
        {"/slow", 200, "late", "Content-Length: 4\r\n"},
        {"/echo?q=1", 200, "GET q=1", "Content-Length: 7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Answer a = Exchange(peer, std::string("GET ") + c.path + " HTTP/1.1\r\nHost: h\r\n\r\n");
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.body, c.body);
        // Exchange cuts the head just before its final line break, so one is added back; otherwise
        // a length header in last place would not match.
        EXPECT_NE((a.head + "\r\n").find(c.lengthHeader), std::string::npos) << a.head;
        EXPECT_EQ(a.end, TestClient::End::Fin);
    }
}

TEST(HttpPeer, RejectsMalformedRequestsWithoutRecordingThem) {
    HttpPeer peer;
    // Each entry breaks one rule: request line, version, path, header syntax, negative or huge
    // length, chunk size, header size. The huge length comes without a body, so the peer has to
    // refuse it from the header alone.
    const std::string cases[] = {
        "NONSENSE\r\n\r\n",
        "GET /x HTTP/2.0\r\n\r\n",
        "GET x HTTP/1.1\r\n\r\n",
        "GET /x HTTP/1.1\r\nno colon\r\n\r\n",
        "POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
        "POST /x HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n",
        "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "GET /x HTTP/1.1\r\nX: " + std::string(70000, 'a') + "\r\n\r\n",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 40));
        EXPECT_EQ(Exchange(peer, c).status, 400);
    }
    EXPECT_TRUE(peer.Requests().empty());
}

TEST(HttpPeer, DestructionInterruptsAWithheldAnswer) {
    {
        HttpPeer peer;
        peer.Page("/hang", HttpResponse::Page("x").Delay(std::chrono::hours(1)));
        // Declared after the peer, so destroyed before it: the client's socket is already closed
        // when the peer's destructor starts.
        TestClient client(peer.Port());
        ASSERT_TRUE(client.Send("GET /hang HTTP/1.1\r\n\r\n"));
        // Makes sure the peer has taken the request; without this wait it could be destroyed
        // before there was any answer to withhold.
        ASSERT_TRUE(peer.WaitForRequest("/hang"));
    }  // must return although the answer is an hour away
}

}  // namespace
