#pragma once
// Publishes the tags of an FLV file to an RTMP server as they stand, each as one message of its
// type at its time, over and over at the pace of their times until the object goes: what an
// encoder made, or what a hostile publisher put together, reaches the server's players byte for
// byte (the ffmpeg command would remux it, and mend or drop what it does not like).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TagPublisher {
public:
    TagPublisher() = default;
    ~TagPublisher();
    TagPublisher(const TagPublisher&) = delete;
    TagPublisher& operator=(const TagPublisher&) = delete;

    // Connects and starts publishing the file's tags; false when the file has none or the server
    // does not take the stream.
    bool start(const std::string& url, const std::filesystem::path& flvFile);

private:
    struct Tag {
        uint8_t type;
        uint32_t time;
        std::string body;
    };

    void run(struct RTMP* rtmp);
    // Waits until `until`; false when the publisher is to stop.
    bool waitUntil(std::chrono::steady_clock::time_point until);

    std::vector<Tag> m_tags;
    std::string m_url;  // librtmp keeps pointers into it
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::thread m_thread;
};
