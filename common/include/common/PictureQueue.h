#pragma once
// Where a program queues picture downloads. Each task carries a type the program defines and a
// key; the finished file comes back with both.

#include <string>

class PictureQueue {
public:
    // Starts the download thread with its cache folder (a folder name under the resources).
    virtual int Start(const std::wstring& folderName) = 0;
    virtual void AddTask(int type, const std::wstring& key, const std::wstring& url) = 0;
    virtual ~PictureQueue() = default;
};
