// kq_make_installer <installer program> <product folder> <CompanyID> <output>: writes one
// installer file that carries the product folder.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "install/package/InstallerPackage.h"

// Exits with 2 for wrong arguments, 1 when the installer cannot be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <installer program> <product folder> <CompanyID> <output>\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long long companyId = std::strtoll(argv[3], &end, 10);
    // Refuses an empty argument and trailing characters such as "12x". A number too large for
    // strtoll comes back as the limit of long long, which the range check then refuses.
    if (*argv[3] == '\0' || *end != '\0' || companyId < INT32_MIN || companyId > INT32_MAX) {
        std::fprintf(stderr, "%s: the CompanyID must be a signed 32-bit number\n", argv[0]);
        return 2;
    }
    if (!WriteInstaller(argv[1], argv[2], static_cast<int32_t>(companyId), argv[4])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[4]);
        return 1;
    }
    return 0;
}
