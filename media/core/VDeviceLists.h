#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MString.h"

// One camera: the device node it is opened through and the name it is shown and chosen by.
struct VCameraInfo {
    MString devicePath;
    MString name;
};

// What the kernel tells of a video node (VIDIOC_QUERYCAP): the capabilities of the whole device
// and, when `capabilities` holds V4L2_CAP_DEVICE_CAPS, those of this node alone.
struct VVideoNodeCaps {
    uint32_t capabilities = 0;
    uint32_t deviceCaps = 0;
};

// Asks the node at `devicePath`; false when it cannot be opened or does not answer.
using VVideoCapsQuery = std::function<bool(const std::string& devicePath, VVideoNodeCaps* caps)>;
bool QueryVideoNodeCaps(const std::string& devicePath, VVideoNodeCaps* caps);

// Whether the node itself captures pictures that the camera input can read. A webcam has further
// nodes of its own name (its metadata, for one), and other devices have nodes that only output,
// convert between memory buffers or carry no pictures at all: none of them can be opened as a camera.
bool CapturesVideo(const VVideoNodeCaps& caps);

// Where the camera list finds the video nodes: the kernel's class folder (a sub-folder "videoN"
// with a "name" file per node), the folder of the device files, and the question each node is asked.
struct VVideoNodeSource {
    std::string classFolder = "/sys/class/video4linux";
    std::string deviceFolder = "/dev";
    VVideoCapsQuery query = QueryVideoNodeCaps;
};

// The video nodes that capture pictures, in the order the system numbers them, then the stand-in
// camera that $KQ_STAND_IN_CAMERA names ("lavfi:<filter graph>", a development setting) when it is
// set; empty when there are none.
std::vector<VCameraInfo> BuildCameraList(const VVideoNodeSource& source = {});
// Sound devices that can record, by device number, ascending.
std::map<int, MString> BuildMicrophoneList();
