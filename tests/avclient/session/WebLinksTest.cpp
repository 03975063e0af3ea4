/*
 * Checks the web addresses that the panel commands open, with a recorder standing in for the
 * browser. The first test sends the commands through the worker; the other two call the links
 * object directly and need no room entry. Pages are built on the web server's address, while the
 * shared picture comes from the files server, and both can be replaced by the configuration file.
 * RecordOpenedPages has to run before a link is opened, or the address would not reach m_opened.
 */
#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "core/session/WebLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The panels' web links open through a recorder in place of the browser.
class WebLinksTest : public RoomRequestFixture {
protected:
    void RecordOpenedPages() {
        m_rig.session.Links().SetOpener([this](const std::wstring& address) { m_opened.Add(Utf8FromWide(address)); });
    }

    CallLog m_opened;
};

struct LinkCase {
    uint32_t code;
    std::string address;  // whole, or the start of a share address
    bool share;
};

// Percent-encoded form of a whole address, where ":" becomes %3A and "/" becomes %2F. The name
// "url" is part of this text as the four share pages agree on it; the picture's name differs,
// "pic" or "pics", and so stands in the table.
const std::string kPage = "url=http%3A%2F%2F127.0.0.1%2Fpc%2Fshow.action";
const std::string kPicture = "http%3A%2F%2F127.0.0.1%2Fimg%2Fspreads%2Fanchor_share.jpg";

// Built from kPage and kPicture, which must stay above it in this file to be initialized first.
// The test below also picks rows 1, 2 and 3 by index, so a new row belongs after the share rows.
const LinkCase kLinks[] = {
    {PanelCommand::TiebaShare,
     "https://tieba.baidu.com/f/commit/share/openShareApi?" + kPage + "&pic=" + kPicture + "&title=", true},
    {PanelCommand::WeiboShare,
     "https://service.weibo.com/share/share.php?" + kPage + "&pic=" + kPicture + "&title=", true},
    {PanelCommand::QzoneShare,
     "https://sns.qzone.qq.com/cgi-bin/qzshare/cgi_qzshare_onekey?" + kPage + "&pics=" + kPicture + "&title=", true},
    {PanelCommand::QQShare,
     "https://connect.qq.com/widget/shareqq/index.html?" + kPage + "&pics=" + kPicture + "&title=", true},
    {PanelCommand::RegisterPage, "http://127.0.0.1/usercenter/regist.action", false},
    {PanelCommand::FamilyPage, "http://127.0.0.1/family/family-home.action", false},
    {PanelCommand::CardComposePage, "http://127.0.0.1/kq/vicard/cards-compose.action", false},
    {PanelCommand::HelpPage, "http://127.0.0.1/help.action", false},
};

TEST_F(WebLinksTest, EachCommandOpensItsFixedAddressEveryTimeWithNothingOfTheUser) {
    RecordOpenedPages();
    Enter();
    for (int round = 0; round < 2; ++round) {
        for (const LinkCase& link : kLinks) {
            m_rig.queue.PostCommand(link.code, "ignored payload");
        }
    }
    const size_t links = std::size(kLinks);
    // Eight links in two rounds give 16 addresses, in the order posted, so entry i and entry i + 8
    // come from the same command.
    ASSERT_TRUE(m_opened.WaitForCount(2 * links));
    const std::vector<std::string> addresses = m_opened.Entries();
    for (size_t i = 0; i < links; ++i) {
        const LinkCase& link = kLinks[i];
        SCOPED_TRACE(link.code);
        EXPECT_EQ(addresses[i], addresses[i + links]);  // the same address on every call
        if (link.share) {
            // Position 0 means the address starts with the expected text; the title that follows
            // it is checked by its characters alone.
            EXPECT_EQ(0u, addresses[i].find(link.address)) << addresses[i];
            // The sentence goes out as percent-encoded UTF-8 only.
            EXPECT_TRUE(std::all_of(addresses[i].begin(), addresses[i].end(),
                                    [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x80; }));
        } else {
            EXPECT_EQ(link.address, addresses[i]);
        }
        // Neither the user's account and nickname nor an anchor's account may go out to the opened
        // sites.
        for (const std::string& own : {m_room.account, m_room.nickname, std::string("anchor001")}) {
            EXPECT_FALSE(Contains(addresses[i], own)) << own;
        }
    }
    EXPECT_TRUE(Contains(addresses[1], "&appkey="));
    EXPECT_TRUE(Contains(addresses[2], "&summary=&site="));
    EXPECT_TRUE(Contains(addresses[3], "&site=virlo"));
}

TEST_F(WebLinksTest, AnAddressThatIsNotHttpOrHttpsIsNeverOpened) {
    RecordOpenedPages();
    // An empty server, two other schemes, and a scheme with no host after it. The calls still
    // return 1, so the result does not tell whether a page was opened; the recorder does.
    for (const std::wstring server : {L"", L"file:///etc", L"javascript:alert(1)//", L"http://"}) {
        SCOPED_TRACE(Utf8FromWide(server));
        m_rig.session.Links().SetWebServer(server);
        EXPECT_EQ(1, m_rig.session.Links().OpenHelpPage());
        EXPECT_EQ(1, m_rig.session.Links().OpenRegisterPage());
    }
    // The scheme is matched without regard to case, and the address is opened as it was written.
    m_rig.session.Links().SetWebServer(L"HTTPS://web.example");
    m_rig.session.Links().OpenFamilyPage();
    // A single entry proves that the eight calls before it opened nothing.
    EXPECT_EQ((std::vector<std::string>{"HTTPS://web.example/family/family-home.action"}), m_opened.Entries());
    EXPECT_TRUE(Contains(Log(), "KQAVClientDlg::OpenHelpPage"));
}

// The two servers come from "config.xml"; a file naming none leaves the defaults.
TEST_F(WebLinksTest, ServersComeFromTheConfigurationFile) {
    RecordOpenedPages();
    const std::string path = m_rig.folder.Narrow() + "config.xml";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // LoadServers reads it.
    std::ofstream(path) << "<config><handsel ipaddr=\"127.0.0.1\" port=\"1\"/></config>";
    EXPECT_FALSE(m_rig.session.Links().LoadServers(path));
    EXPECT_FALSE(m_rig.session.Links().LoadServers(m_rig.folder.Narrow() + "missing.xml"));
    EXPECT_EQ(L"http://127.0.0.1", m_rig.session.Links().WebServer());

    // Opening the same path again replaces the earlier content.
    std::ofstream(path) << "<config><web server=\"https://www.example\" files=\"https://files.example\"/></config>";
    ASSERT_TRUE(m_rig.session.Links().LoadServers(path));
    m_rig.session.Links().OpenHelpPage();
    m_rig.session.Links().OpenQQShare();
    const std::vector<std::string> addresses = m_opened.Entries();
    ASSERT_EQ(2u, addresses.size());
    EXPECT_EQ("https://www.example/help.action", addresses[0]);
    // The page address follows the "server" attribute and the picture follows "files", each
    // percent-encoded.
    EXPECT_TRUE(Contains(addresses[1], "url=https%3A%2F%2Fwww.example%2Fpc%2Fshow.action"));
    EXPECT_TRUE(Contains(addresses[1], "pics=https%3A%2F%2Ffiles.example%2Fimg%2Fspreads%2Fanchor_share.jpg"));
}

}  // namespace
