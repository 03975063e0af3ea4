#pragma once
// The room's notice that sends the whack-a-mole plug-in to a game server on this machine.
#include "KQPRoom2Client_Dishu.pb.h"
#include "kqprotocol/MessageIds.h"
#include "peer/FramePeer.h"

#include <cstdint>
#include <string>

inline kqpeer::OutFrame MoleStartNotice(uint16_t port, uint32_t sessionId, const std::string& tableSeq) {
    KQRoom_Dishu::KQDishuStartNtf start;
    start.set_ipaddr("127.0.0.1");
    start.set_port(port);
    start.set_sessid(sessionId);
    start.set_guid(tableSeq);
    return kqpeer::OutFrame::Make(kqid::KQDishuStartNtf, start.SerializeAsString());
}
