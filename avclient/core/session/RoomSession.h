#pragma once
// The room window's operations with the room service, one class an area: entry, heart-beat,
// anchors, chat, live video, gifts and props, timed gift, pay seats, cars and car seats, cards,
// red packets, PK, rankings, fly-screen, the table's game and moving between tables. The session
// owns the areas, their shared connection and context, and puts each area's operations into the
// two dispatch tables. Everything here runs on the worker thread, one exchange at a time.

#include "core/session/AnchorSelection.h"
#include "core/session/RoomAnchorNotices.h"
#include "core/session/RoomAnchors.h"
#include "core/session/RoomCarSeats.h"
#include "core/session/RoomCards.h"
#include "core/session/RoomCars.h"
#include "core/session/RoomChat.h"
#include "core/session/RoomConnection.h"
#include "core/session/RoomContext.h"
#include "core/session/RoomEntry.h"
#include "core/session/RoomFlyScreen.h"
#include "core/session/RoomGifts.h"
#include "core/session/RoomHeartBeat.h"
#include "core/session/RoomLiveVideo.h"
#include "core/session/RoomPk.h"
#include "core/session/RoomRankings.h"
#include "core/session/RoomRedPackets.h"
#include "core/session/RoomSeats.h"
#include "core/session/RoomTableGame.h"
#include "core/session/RoomTimedGift.h"
#include "core/session/WebLinks.h"

struct ClientState;
class CommandDispatch;
class MediaClient;
class NetEventTarget;
class NotificationDispatch;
class PictureQueue;
class RootPanel;
class WndNetClient;

class RoomSession {
public:
    RoomSession(ClientState& state, RootPanel& panel, WndNetClient& net, NetEventTarget* target,
                PictureQueue& pictures, MediaClient& media);
    RoomSession(const RoomSession&) = delete;
    RoomSession& operator=(const RoomSession&) = delete;

    RoomConnection& Connection() { return connection_; }
    // The web pages the panels open, and the web server the entry builds addresses from.
    WebLinks& Links() { return links_; }

    // The areas the worker and the room window start themselves.
    RoomEntry& Entry() { return entry_; }
    RoomHeartBeat& HeartBeat() { return heartBeat_; }
    RoomGifts& Gifts() { return gifts_; }
    RoomAnchors& Anchors() { return anchors_; }
    RoomFlyScreen& FlyScreen() { return flyScreen_; }
    RoomTimedGift& TimedGift() { return timedGift_; }
    RoomCards& Cards() { return cards_; }
    RoomCars& Cars() { return cars_; }
    RoomRedPackets& RedPackets() { return redPackets_; }
    RoomSeats& Seats() { return seats_; }
    RoomTableGame& TableGame() { return tableGame_; }
    AnchorSelection& Selection() { return selection_; }

    // Puts every area's operations into the dispatch tables.
    void RegisterNotifications(NotificationDispatch& dispatch);
    void RegisterCommands(CommandDispatch& dispatch);

private:
    RoomConnection connection_;
    RoomContext context_;
    WebLinks links_;
    RoomHeartBeat heartBeat_;
    RoomChat chat_;
    RoomLiveVideo liveVideo_;
    RoomGifts gifts_;
    RoomTimedGift timedGift_;
    RoomSeats seats_;
    RoomCars cars_;
    RoomCards cards_;
    RoomRedPackets redPackets_;
    RoomPk pk_;
    RoomRankings rankings_;
    RoomFlyScreen flyScreen_;
    RoomAnchors anchors_;
    RoomAnchorNotices anchorNotices_;
    RoomTableGame tableGame_;
    RoomEntry entry_;
    AnchorSelection selection_;
    RoomCarSeats carSeats_;
};
