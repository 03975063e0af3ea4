#include "VH264Nal.h"

namespace VH264Nal {

namespace {
const MString kLongStartCode("\0\0\0\1", 4);
const MString kShortStartCode("\0\0\1", 3);
}  // namespace

MStringList split(const MString& annexB) {
    MStringList units;
    MStringList pieces = annexB.split(kLongStartCode);
    for (size_t i = 0; i < pieces.size(); ++i) units.appendAll(pieces.at(i).split(kShortStartCode));
    return units;
}

uint8_t type(const MString& unit) { return unit.isEmpty() ? 0 : uint8_t(unit.data()[0]) & 0x1F; }

// Sorted by type rather than by position: the encoder puts each parameter set behind a start
// code of its own, and supplemental information may sit between them and the slice.
bool splitKeyFrame(const MString& accessUnit, MString* header, MString* rest) {
    MStringList units = split(accessUnit);
    std::string sps;
    std::string pps;
    std::string others;
    for (size_t i = 0; i < units.size(); ++i) {
        const MString& unit = units.at(i);
        if (type(unit) == Sps && sps.empty())
            sps = unit.bytes();
        else if (type(unit) == Pps && pps.empty())
            pps = unit.bytes();
        else if (type(unit) != Sps && type(unit) != Pps)
            others += unit.bytes() + kShortStartCode.bytes();
    }
    if (sps.empty() || pps.empty() || others.empty()) return false;
    *header = MString(kLongStartCode.bytes() + sps + kLongStartCode.bytes() + pps);
    *rest = MString(std::move(others));
    return true;
}

}  // namespace VH264Nal
