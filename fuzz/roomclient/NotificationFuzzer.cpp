// Arbitrary bodies for every notification id the room core's dispatcher knows, handled into the
// real root panel on an offscreen device with the product's packs, its timers ticking: nothing may
// crash or index out of range, and no chat row or fly-screen lane shows a picture that the packs
// do not hold, whatever the body names.
#include "ChatPictures.h"
#include "RoomInputHarness.h"

#include "chat/PanelChatMsg.h"
#include "core/worker/MessageDispatch.h"
#include "kite2d/Kite2DDevice.h"
#include "ui/AVClientMainDlg.h"
#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the panels post goes nowhere: only what the notifications do is looked at.
class DroppedCommands : public MessageDispatch {
public:
    void PostCommand(uint32_t, const std::string&) override {}
};

class Room {
public:
    Room() {
        setenv("FONTCONFIG_FILE", KQ_PRODUCT_BIN "/fonts.conf", 1);
        m_device.System_Initialize(nullptr, 1024, 738);
        for (const char* pack :
             {"Btn",       "CJ",         "Pic",       "Skin",          "Vip",    "ScrollBar", "Animation",
              "FaceSmall", "Gift",       "Poker",     "Molekins",      "GameCQ", "GameGB",    "RedPacket",
              "PayTable",  "BossErrand", "SysNotice", "TransportTaxi", "Card",   "Motoring",  "Volume"}) {
            const std::string path = std::string(KQ_PRODUCT_BIN "/Resources/") + pack + ".pk";
            m_device.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str());
        }
        m_root = CreateRoomRootPanel(&m_device, &m_master, &m_commands);
        m_root->ShowRoom(0, 0, 0, 0);
        m_harness = std::make_unique<RoomInputHarness>(*m_root);
    }

    void Feed(uint32_t selector, const std::string& body) {
        m_harness->Feed(selector, body);
        Kite2DRenderLock lock(m_root.get());
        for (unsigned timer : {50u, static_cast<unsigned>(FlyScreenItem::kTimer), 1000u}) m_root->Delivery_Timer(timer);
        CheckPictures();
    }

private:
    // The newest row of each list and every lane.
    void CheckPictures() {
        std::vector<std::wstring> pictures;
        PanelChatMsg& chat = *m_root->Chat();
        for (Kite2DListBox* list : {&chat.PublicList(), &chat.PrivateList()})
            if (!list->Items().empty()) AddInlinePictures(IncomingText(list->Items().back()), &pictures);
        AddLanePictures(*m_root->Video()->Display()->FlyScreen(), &pictures);
        for (const std::wstring& picture : pictures)
            if (!m_device.Resource_Exists(picture.c_str())) std::abort();
    }

    Kite2DDevice m_device;
    int m_master = 0;
    DroppedCommands m_commands;
    std::unique_ptr<AVClientMainDlg> m_root;
    std::unique_ptr<RoomInputHarness> m_harness;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Room room;
    if (size < 1) {
        return 0;
    }
    room.Feed(data[0], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
