#pragma once

#include <cstdint>

#include "MString.h"

// H.264 in Annex-B form: NAL units separated by 00 00 00 01 or 00 00 01 start codes.
namespace VH264Nal {

enum Type : uint8_t { Idr = 5, Sei = 6, Sps = 7, Pps = 8 };

// The NAL units in order, header byte first, start codes removed.
MStringList split(const MString& annexB);
// The unit's type; 0 for an empty unit.
uint8_t type(const MString& unit);

// A key frame as the encoder gives it carries its parameter sets: `header` becomes
// 00 00 00 01 SPS 00 00 00 01 PPS and `rest` the other units, each followed by 00 00 01.
// False, with both left alone, unless the access unit holds an SPS, a PPS and something else.
bool splitKeyFrame(const MString& accessUnit, MString* header, MString* rest);

}  // namespace VH264Nal
