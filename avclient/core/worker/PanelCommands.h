#pragma once
// The command codes a panel posts through MessageDispatch::PostCommand, one per room operation the
// worker runs for it. The payload named after each is the serialised PtInner message it carries;
// "none" means the body is ignored. The mini-games' codes (0x8001 on) pass the room table to the
// games' own dispatchers.

#include <cstdint>

namespace PanelCommand {

enum : uint32_t {
    PublicChat = 1,              // a public chat line (ChatMsgContent)
    PrivateChat = 2,             // a private chat line (ChatMsgContent)
    PresentGift = 3,             // send a gift from the gift dialog (PresentGift)
    AnchorSelect = 4,            // move to an anchor's table (AnchorSelect)
    VIPEnter = 5,                // enter a VIP anchor's room with tickets (VIPAnchorEnter)
    LiveStart = 6,               // start broadcasting with the chosen devices (LiveStart)
    LiveStop = 7,                // end the broadcast (none)
    ChatBan = 8,                 // ban or unban a user's chat (PlayerChatBanned)
    VIPCheck = 9,                // ask whether a VIP anchor's room may be entered (VIPAnchorEnterCheck)
    PkStart = 10,                // start a PK contest (PKAnchorPrepareStart)
    PkPause = 11,                // pause the PK contest (none)
    PkContinue = 12,             // continue the PK contest (none)
    PkPrepareStop = 13,          // start the PK contest's countdown to its end (none)
    GameCreate = 14,             // open a mini-game at the own table (CreateGame)
    GameDestroy = 15,            // close the table's mini-game (none)
    GameChips = 16,              // a mini-game's own coin balance (GameChipUpdate)
    Favourites = 17,             // add or remove a favourite anchor (FavoritesAnchor)
    GoFromTips = 18,             // the went-live tip's "go": close the tips, move to the table (AnchorSelect)
    CloseTips = 19,              // close the went-live tips (none)
    RedPacketMake = 20,          // wrap a red packet for the table (RedPacketMake)
    RedPacketGrab = 21,          // grab a red packet (RedPacketGrab)
    GiftBoxGrab = 22,            // grab a system gift box (RedPacketGrab)
    PaySeatKick = 24,            // take a pay seat over (PaySeatKick)
    FlyScreen = 25,              // a fly-screen message (ChatMsg4FlyScreenPub)
    FollowerChat = 26,           // a follower message (ChatMsg4BossErrandPub)
    DefaultCar = 27,             // make a car the default one (MonotingSetDefault)
    RefreshAnchors = 28,         // refresh the anchors' states (none)
    Volume = 29,                 // the playback volume (VolumeSetValue)
    CarSeatsOpen = 30,           // open the seats of the own parked car (TransportTaxiOpt)
    CarSeatsClose = 31,          // close the seats of the own parked car (TransportTaxiOpt)
    CarSeatKick = 32,            // take a car seat over (TransportTaxiTableKick)
    LiveRestart = 0x1001,        // stop and start the broadcast again (LiveStart)
    PlayAgain = 0x1002,          // play the table's stream again (none)
    TiebaShare = 0x2001,         // open the Tieba share page (none)
    WeiboShare = 0x2002,         // open the Weibo share page (none)
    QzoneShare = 0x2003,         // open the Qzone share page (none)
    QQShare = 0x2004,            // open the QQ share page (none)
    RegisterPage = 0x2005,       // open the registration page (none)
    FamilyPage = 0x2006,         // open the family page (none)
    CardComposePage = 0x2007,    // open the card-composition page (none)
    HelpPage = 0x2008,           // open the help page (none)
    GameDSStart = 0x8001,        // odd/even dice: start a round (none)
    GameDSBet = 0x8002,          // odd/even dice: a stake on the chosen side (GameDSBetAdd)
    GameYJDStart = 0x8003,       // nine points: start a round (none)
    GameYJDBet = 0x8004,         // nine points: a stake on the chosen stack (GameYJDBetAdd)
    GameFullRules = 0x8101,      // gift accumulation: fetch the rule list (none)
    GameFullStart = 0x8102,      // gift accumulation: start with a rule (GameFullStart)
    GameFullStop = 0x8103,       // gift accumulation: stop (none)
    GopherbashStart = 0x8201,    // whack-a-mole: open the sign-up (none)
    GopherbashSignUp = 0x8202,   // whack-a-mole: sign up (none)
    GopherbashCancel = 0x8203,   // whack-a-mole: cancel the sign-up (none)
    FingerGuessStart = 0x8301,   // finger guessing: start a match of the two chosen players (GameCQStartSelf)
    FingerGuessHook = 0x8302,    // finger guessing: the own finger (GameCQHook)
    FingerGuessKeyUp = 0x8303,   // finger guessing: accepted, does nothing (none)
    GiveCoinsList = 0x8401,      // coin-giving tool: list the receivers of a game (GameGBListReq)
    GiveCoinsGive = 0x8402,      // coin-giving tool: pay one receiver (GameGBDoGiveReq)
    GiveCoinsOver = 0x8403,      // coin-giving tool: end the payout (GameGBGiveOverReq)
    GiveCoinsPlayer = 0x8404,    // the coin-giving tool's chosen receiver (GameGBSelPlayer)
    TimedGiftPresent = 0x8405,   // give the timed gift to an anchor (PresentGift)
    FingerGuessPlayer = 0x8888,  // the finger-guess game's chosen opponent (GameCQSelectPlayer)
};

}  // namespace PanelCommand
