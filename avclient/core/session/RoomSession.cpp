/*
 * Wires the room's areas together and enters their handlers into the two dispatch tables. The
 * constructor builds the connection first, makes one context from it and the caller's objects, and
 * gives that context to each area, so they work on the same client state, panel and exchange. The
 * two register methods then only pass the table on to the areas that have something to enter.
 */
#include "core/session/RoomSession.h"

// Members are built in the order the header declares them, not in the order of this list. An area
// that takes another one must therefore be declared after it: m_selection after m_entry and
// m_tableGame, m_carSeats after m_selection.
RoomSession::RoomSession(ClientState& state, RootPanel& panel, WndNetClient& net, NetEventTarget* target,
                         PictureQueue& pictures, MediaClient& media)
    : m_connection(net, target),
      m_context{state, panel, m_connection.Exchange(), pictures},
      m_heartBeat(m_context),
      m_chat(m_context),
      m_liveVideo(m_context, media, m_heartBeat),
      m_gifts(m_context),
      m_timedGift(m_context),
      m_seats(m_context),
      m_cars(m_context),
      m_cards(m_context),
      m_redPackets(m_context),
      m_pk(m_context),
      m_rankings(m_context),
      m_flyScreen(m_context),
      m_anchors(m_context),
      m_anchorNotices(m_context),
      m_tableGame(m_context),
      m_entry(m_context, RoomEntryParts{m_connection, m_links, media, m_cards, m_cars, m_redPackets, m_seats,
                                        m_timedGift, m_tableGame}),
      m_selection(m_context, m_entry, m_tableGame, media),
      m_carSeats(m_context, m_selection) {}

// Areas without panel commands, such as m_entry, m_cards and m_rankings, are absent here.
void RoomSession::RegisterCommands(CommandDispatch& dispatch) {
    m_chat.RegisterCommands(dispatch);
    m_liveVideo.RegisterCommands(dispatch);
    m_selection.RegisterCommands(dispatch);
    m_anchors.RegisterCommands(dispatch);
    m_tableGame.RegisterCommands(dispatch);
    m_pk.RegisterCommands(dispatch);
    m_redPackets.RegisterCommands(dispatch);
    m_seats.RegisterCommands(dispatch);
    m_gifts.RegisterCommands(dispatch);
    m_timedGift.RegisterCommands(dispatch);
    m_flyScreen.RegisterCommands(dispatch);
    m_cars.RegisterCommands(dispatch);
    m_carSeats.RegisterCommands(dispatch);
    m_links.RegisterCommands(dispatch);
}

// m_selection and m_links take commands only, so they do not appear here.
void RoomSession::RegisterNotifications(NotificationDispatch& dispatch) {
    m_chat.RegisterNotifications(dispatch);
    m_entry.RegisterNotifications(dispatch);
    m_anchors.RegisterNotifications(dispatch);
    m_liveVideo.RegisterNotifications(dispatch);
    m_pk.RegisterNotifications(dispatch);
    m_redPackets.RegisterNotifications(dispatch);
    m_seats.RegisterNotifications(dispatch);
    m_gifts.RegisterNotifications(dispatch);
    m_timedGift.RegisterNotifications(dispatch);
    m_cards.RegisterNotifications(dispatch);
    m_rankings.RegisterNotifications(dispatch);
    m_flyScreen.RegisterNotifications(dispatch);
    m_tableGame.RegisterNotifications(dispatch);
    m_anchorNotices.RegisterNotifications(dispatch);
    m_cars.RegisterNotifications(dispatch);
    m_carSeats.RegisterNotifications(dispatch);
}
