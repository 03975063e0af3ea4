/*
 * Checks how the client fetches the anchor list page by page, and what it does with anchor
 * updates. For the paging, the peer answers each request with the page number and count its case
 * dictates, and the pages asked for are compared with those expected. The last test pushes updates
 * to an entered room and compares what the panel received with what the log holds.
 */
#include "RoomRequestFixture.h"

#include "core/session/RoomAnchors.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace id = kqid;
using namespace KQAVRProtocol;

struct PagingCase {
    const char* name;
    // The page number and page count a reply names for the page asked.
    std::function<std::pair<uint32_t, uint32_t>(uint32_t asked)> reply;
    std::vector<uint32_t> expectedPages;
    const char* logLine;  // null: nothing to look for
};

// Both ends are included: Pages(1, 3) gives 1, 2, 3.
std::vector<uint32_t> Pages(uint32_t first, uint32_t last) {
    std::vector<uint32_t> pages;
    for (uint32_t page = first; page <= last; ++page) {
        pages.push_back(page);
    }
    return pages;
}

class AnchorPagingTest : public RoomRequestFixture, public testing::WithParamInterface<PagingCase> {};

TEST_P(AnchorPagingTest, TheListStopsWhenThePageNumberStallsOrThePagesRunTooLong) {
    const PagingCase& paging = GetParam();
    Enter(
        0,
        [&] {
            // The handler keeps a reference to the case, which lives as long as the test, and
            // works out each answer from the page asked.
            m_peer.On(id::KQAVRoomGetAnchorListReq, [&paging](kqpeer::PeerConnection& connection,
                                                              const kqpeer::Frame& frame) {
                KQAVRoomGetAnchorListReq request;
                request.ParseFromString(frame.body);
                const auto [pageNo, pageCount] = paging.reply(request.pageno());
                KQAVRoomGetAnchorListAck reply;
                reply.set_result(0);
                reply.set_pageno(pageNo);
                // A count of 0 stands for a reply without the field; the client then treats the
                // first page as the whole list.
                if (pageCount != 0) {
                    reply.set_pagecount(pageCount);
                }
                connection.Send(kqpeer::OutFrame::ReplyTo(id::KQAVRoomGetAnchorListReq, reply.SerializeAsString()));
            });
        },
        false);
    // The client sends this request only after the list, so all page requests have arrived by now
    // and the comparison cannot see a partial set.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomCollectAnchorReq));  // the list is over
    std::vector<uint32_t> asked;
    for (const std::string& body : Bodies(id::KQAVRoomGetAnchorListReq)) {
        KQAVRoomGetAnchorListReq request;
        ASSERT_TRUE(request.ParseFromString(body));
        EXPECT_EQ(50u, request.pagesize());
        asked.push_back(request.pageno());
    }
    EXPECT_EQ(paging.expectedPages, asked);
    if (paging.logLine != nullptr) {
        EXPECT_NE(std::string::npos, Log().find(paging.logLine)) << Log();
    }
}

// The next page asked is the replied number plus one, until the count is reached. RepeatedPageOne:
// page 1 is answered as 1, page 2 as 1 again, which is no progress, so it stops after two.
// SkippingAhead: page 1 is answered as 4 of 9, so 5 is next; that is answered as 20, past 9, and
// the list ends. EndlessPages is ended only by the client's own page limit.
INSTANTIATE_TEST_SUITE_P(
    Replies, AnchorPagingTest,
    testing::Values(
        PagingCase{"ThreePages", [](uint32_t asked) { return std::make_pair(asked, 3u); }, Pages(1, 3), nullptr},
        PagingCase{"NoPageCount", [](uint32_t asked) { return std::make_pair(asked, 0u); }, Pages(1, 1), nullptr},
        PagingCase{"RepeatedPageOne", [](uint32_t) { return std::make_pair(1u, 3u); }, Pages(1, 2),
                   "主播列表页码未前进:1"},
        PagingCase{"SkippingAhead", [](uint32_t asked) { return std::make_pair(asked * 4, 9u); },
                   (std::vector<uint32_t>{1, 5}), nullptr},
        PagingCase{"EndlessPages", [](uint32_t asked) { return std::make_pair(asked, 0xFFFFFFFFu); },
                   Pages(1, RoomAnchors::kMaxAnchorPages), "主播列表页数过多"}),
    [](const testing::TestParamInfo<PagingCase>& info) { return info.param.name; });

}  // namespace

namespace {

// The anchor page of an update carries the password digest because the page expects it; the log
// must never hold it.
TEST_F(RoomRequestFixture, AnAnchorUpdateHandsThePageAddressOnButNeverLogsTheDigest) {
    const std::wstring digest = L"0123456789ABCDEF0123456789ABCDEF";
    // The digest has to be in the state before the updates arrive, since the page address is built
    // from it.
    Enter(0, [&] { m_rig.state.passwordDigest = digest; });
    for (const int32_t type : {1, 3}) {
        KQAVRProtocol::KQAVRoomAnchorUptNtf notice;
        notice.set_type(type);
        KQAVRProtocol::KQAVAnchorBaseInfo* info = notice.add_anchors();
        info->set_username("anchor00" + std::to_string(type));
        info->set_nickname("新主播");
        info->set_picture("");
        info->set_tableseq("T7");
        info->set_bcurrent(false);
        info->set_startime("");
        info->set_endtime("");
        info->set_bonline(true);
        info->set_anchortype(1);
        info->set_wealth_level(2);
        info->set_next_level_wealth(100);
        info->set_next_level_need(10);
        ASSERT_TRUE(m_peer.Push(kqpeer::OutFrame::Make(id::KQAVRoomAnchorUptNtf, notice.SerializeAsString())));
    }
    ASSERT_TRUE(m_rig.panel.WaitFor("SetAnchorInfoText", 5));  // three from the list, two from the updates
    // The last call belongs to the second update, of type 3. Its address must carry the digest as
    // the s2 value.
    EXPECT_NE(std::string::npos, m_rig.panel.ArgsOf("SetAnchorInfoText").back().find("&s2=0123456789ABCDEF"));
    const std::string log = Log();
    // Finding this line first proves that the log did record the updates, so the missing digest is
    // not just an empty log.
    EXPECT_NE(std::string::npos, log.find("[通知]主播列表操作:3"));
    // Searches for the first 16 of the 32 digits, so a digest cut short in the log would be found
    // as well.
    EXPECT_EQ(std::string::npos, log.find("0123456789ABCDEF")) << log;
}

}  // namespace
