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
    RoomSession(ClientState& state, RootPanel& panel, WndNetClient& net, NetEventTarget* target, PictureQueue& pictures,
                MediaClient& media);
    RoomSession(const RoomSession&) = delete;
    RoomSession& operator=(const RoomSession&) = delete;

    RoomConnection& Connection() { return m_connection; }
    // The web pages the panels open, and the web server the entry builds addresses from.
    WebLinks& Links() { return m_links; }

    // The areas the worker and the room window start themselves.
    RoomEntry& Entry() { return m_entry; }
    RoomHeartBeat& HeartBeat() { return m_heartBeat; }
    RoomChat& Chat() { return m_chat; }
    RoomGifts& Gifts() { return m_gifts; }
    RoomAnchors& Anchors() { return m_anchors; }
    RoomFlyScreen& FlyScreen() { return m_flyScreen; }
    RoomTimedGift& TimedGift() { return m_timedGift; }
    RoomCards& Cards() { return m_cards; }
    RoomCars& Cars() { return m_cars; }
    RoomRedPackets& RedPackets() { return m_redPackets; }
    RoomSeats& Seats() { return m_seats; }
    RoomTableGame& TableGame() { return m_tableGame; }
    AnchorSelection& Selection() { return m_selection; }

    // Puts every area's operations into the dispatch tables.
    void RegisterNotifications(NotificationDispatch& dispatch);
    void RegisterCommands(CommandDispatch& dispatch);

private:
    RoomConnection m_connection;
    RoomContext m_context;
    WebLinks m_links;
    RoomHeartBeat m_heartBeat;
    RoomChat m_chat;
    RoomLiveVideo m_liveVideo;
    RoomGifts m_gifts;
    RoomTimedGift m_timedGift;
    RoomSeats m_seats;
    RoomCars m_cars;
    RoomCards m_cards;
    RoomRedPackets m_redPackets;
    RoomPk m_pk;
    RoomRankings m_rankings;
    RoomFlyScreen m_flyScreen;
    RoomAnchors m_anchors;
    RoomAnchorNotices m_anchorNotices;
    RoomTableGame m_tableGame;
    RoomEntry m_entry;
    AnchorSelection m_selection;
    RoomCarSeats m_carSeats;
};
