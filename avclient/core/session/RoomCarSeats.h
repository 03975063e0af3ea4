#pragma once
// Car seats: the owner opens and closes the seats of a parked car, users take a seat over for a
// price, and the notifications keep the car park, the own-seat flag and the chat rows current;
// when the owner of the car the own user sits in moves on, the client follows to that table.

#include "core/session/RoomContext.h"

#include <cstdint>
#include <string>

class AnchorSelection;
class CommandDispatch;
class NotificationDispatch;

class RoomCarSeats {
public:
    // The seats a car carries at most.
    static constexpr int kCarSeats = 8;

    RoomCarSeats(RoomContext context, AnchorSelection& selection) : m_c(context), m_selection(selection) {}

    int Room_TransportTaxiOpenReq(const std::string& payload);
    int Room_TransportTaxiCloseReq(const std::string& payload);
    int Room_TransportTaxiTableKickReq(const std::string& payload);
    int Room_TransportTaxiOpenNtf(const std::string& body);
    int Room_TransportTaxiCloseNtf(const std::string& body);
    int Room_TransportTaxiStateNtf(const std::string& body);
    int Room_TransportTaxiJoinNtf(const std::string& body);
    int Room_TransportTaxiTableKickNtf(const std::string& body);
    int Room_TransportTaxiTableStandupNtf(const std::string& body);
    void Room_TransportTaxiLeaveNtf(const std::string& body);
    void Room_TransportTaxiSwitchTable(const std::string& body);

    void RegisterCommands(CommandDispatch& dispatch);
    void RegisterNotifications(NotificationDispatch& dispatch);

private:
    void QueueCarSeatAvatar(int32_t mountsId, int32_t seat, const std::wstring& holder, const std::string& avatarUtf8);
    // Puts a car of a state or join notification into the park; the list of its seat holders,
    // each followed by a comma.
    template <typename Car>
    std::wstring ParkCar(const Car& car, const wchar_t* operation);

    RoomContext m_c;
    AnchorSelection& m_selection;
};
