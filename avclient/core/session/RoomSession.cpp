#include "core/session/RoomSession.h"

RoomSession::RoomSession(ClientState& state, RootPanel& panel, WndNetClient& net, NetEventTarget* target,
                         PictureQueue& pictures, MediaClient& media)
    : connection_(net, target),
      context_{state, panel, connection_.Exchange(), pictures},
      heartBeat_(context_),
      chat_(context_),
      liveVideo_(context_, media, heartBeat_),
      gifts_(context_),
      timedGift_(context_),
      seats_(context_),
      cars_(context_),
      cards_(context_),
      redPackets_(context_),
      pk_(context_),
      rankings_(context_),
      flyScreen_(context_),
      anchors_(context_),
      anchorNotices_(context_),
      tableGame_(context_),
      entry_(context_, RoomEntryParts{connection_, links_, media, cards_, cars_, redPackets_, seats_, timedGift_,
                                      tableGame_}),
      selection_(context_, entry_, tableGame_, media),
      carSeats_(context_, selection_) {}

void RoomSession::RegisterCommands(CommandDispatch& dispatch) {
    chat_.RegisterCommands(dispatch);
    liveVideo_.RegisterCommands(dispatch);
    selection_.RegisterCommands(dispatch);
    anchors_.RegisterCommands(dispatch);
    tableGame_.RegisterCommands(dispatch);
    pk_.RegisterCommands(dispatch);
    redPackets_.RegisterCommands(dispatch);
    seats_.RegisterCommands(dispatch);
    gifts_.RegisterCommands(dispatch);
    timedGift_.RegisterCommands(dispatch);
    flyScreen_.RegisterCommands(dispatch);
    cars_.RegisterCommands(dispatch);
    carSeats_.RegisterCommands(dispatch);
    links_.RegisterCommands(dispatch);
}

void RoomSession::RegisterNotifications(NotificationDispatch& dispatch) {
    chat_.RegisterNotifications(dispatch);
    entry_.RegisterNotifications(dispatch);
    anchors_.RegisterNotifications(dispatch);
    liveVideo_.RegisterNotifications(dispatch);
    pk_.RegisterNotifications(dispatch);
    redPackets_.RegisterNotifications(dispatch);
    seats_.RegisterNotifications(dispatch);
    gifts_.RegisterNotifications(dispatch);
    timedGift_.RegisterNotifications(dispatch);
    cards_.RegisterNotifications(dispatch);
    rankings_.RegisterNotifications(dispatch);
    flyScreen_.RegisterNotifications(dispatch);
    tableGame_.RegisterNotifications(dispatch);
    anchorNotices_.RegisterNotifications(dispatch);
    cars_.RegisterNotifications(dispatch);
    carSeats_.RegisterNotifications(dispatch);
}
