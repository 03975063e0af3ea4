#pragma once

#include <map>
#include <vector>

#include "MString.h"

// One camera: the device node it is opened through and the name it is shown and chosen by.
struct VCameraInfo {
    MString devicePath;
    MString name;
};

// The video capture devices in the order the system numbers them, then the stand-in camera that
// $KQ_STAND_IN_CAMERA names ("lavfi:<filter graph>", a development setting) when it is set; empty
// when there are none.
std::vector<VCameraInfo> BuildCameraList();
// Sound devices that can record, by device number, ascending.
std::map<int, MString> BuildMicrophoneList();
