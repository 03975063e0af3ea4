// The machine's identity: the UUID from the machine id, the first adapter's hardware address.

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace platform::shell {

// Tries both places in turn and takes the first id of exactly 32 hex digits, put in upper case and
// split 8-4-4-4-12: 0123456789abcdef0123456789abcdef gives 01234567-89AB-CDEF-0123-456789ABCDEF.
// With neither usable the result is empty.
std::wstring MachineUuid() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string id;
        std::ifstream(file) >> id;
        if (id.size() != 32) continue;
        bool hex = true;
        for (char& c : id) {
            hex = hex && isxdigit(static_cast<unsigned char>(c));
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
        if (!hex) continue;
        return ToWide(id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" +
                      id.substr(20));
    }
    return {};
}

bool FirstAdapterMac(BYTE address[6]) {
    ifaddrs* list = nullptr;
    if (!address || getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // Only link-layer entries carry a hardware address, and an interface may have no address
        // at all, so null is tested first.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        if (link->sll_halen != 6) continue;
        static const BYTE zero[6] = {};
        // Some interfaces report all zeros, which identify nothing.
        if (memcmp(link->sll_addr, zero, 6) == 0) continue;
        memcpy(address, link->sll_addr, 6);
        found = true;
    }
    // The list is freed on both outcomes; address is written only on success.
    freeifaddrs(list);
    return found;
}

}  // namespace platform::shell
