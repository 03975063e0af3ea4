#pragma once
// Where the room operations queue picture downloads; the finished file comes back to the room
// window as WM_DOWNLOAD_DONE with the task's type and key.

#include <string>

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

class PictureQueue {
public:
    // Starts the download thread with its cache folder (a folder name under the resources).
    virtual int Start(const std::wstring& folderName) = 0;
    virtual void AddTask(int type, const std::wstring& key, const std::wstring& url) = 0;
    virtual ~PictureQueue() = default;
};
