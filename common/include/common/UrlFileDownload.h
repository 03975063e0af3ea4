#pragma once
// Fetches pictures over HTTP on a thread of its own into a cache folder, names each file after
// the MD5 digest of its address, and reports the saved file to the receiver. An address fetched
// before in this run is answered from the cache at once. Only a whole answer with a 2xx status
// is kept: a failed, refused or oversized fetch leaves no file and reports nothing.

#include "common/PictureQueue.h"

#include <condition_variable>
#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct DownloadResult {
    std::wstring key;
    std::wstring path;
};

// Receives finished pictures on the download thread (the room window forwards them to its own
// thread with SendMessageW(WM_DOWNLOAD_DONE)).
class DownloadSink {
public:
    virtual void OnDownloadDone(int type, const DownloadResult& result) = 0;
    virtual ~DownloadSink() = default;
};

class UrlFileDownload : public PictureQueue {
public:
    static constexpr size_t kMaxPictureBytes = 8u << 20;

    // `resourcesFolder` ends with a separator; the cache folder is made inside it. A null sink
    // fetches and caches without reporting.
    UrlFileDownload(DownloadSink* sink, std::wstring resourcesFolder);
    ~UrlFileDownload() override;

    // Creates the cache folder, empties it and starts the download thread; 1.
    int Start(const std::wstring& folderName) override;
    void AddTask(int type, const std::wstring& key, const std::wstring& url) override;
    void Stop();
    // Drops every task not yet fetched (the hall, when it saves its accounts at an exit).
    void Clear();

    // The cache file's name for an address: 32 upper-case hex digits and the address's
    // extension when it is a short alphanumeric one.
    static std::wstring CacheFileName(const std::wstring& url);

private:
    struct Task {
        int type;
        std::wstring key;
        std::wstring url;
    };

    void DownLoadImage();
    bool Fetch(const std::string& url, const std::wstring& path);

    DownloadSink* m_sink;
    std::wstring m_resourcesFolder;
    std::wstring m_folder;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_queued;
    std::list<Task> m_tasks;
    bool m_stopping = false;
    std::map<std::wstring, std::wstring> m_cache;  // download thread only
};
