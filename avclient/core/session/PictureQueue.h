#pragma once
// Where the room operations queue picture downloads; the finished file comes back to the room
// window as WM_DOWNLOAD_DONE with the task's type and key.

#include "common/PictureQueue.h"

// Task types, each with the panel setter that receives the picture.
enum PictureTaskType {
    kPictureAnchor = 0,
    kPictureProp = 1,
    kPictureSelfAvatar = 2,
    kPictureGameCQ = 3,
    kPicturePaySeat = 4,
    kPictureFlyScreen = 5,
    kPictureTaxiSeat = 6,
};
