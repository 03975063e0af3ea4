#pragma once
// Stand-ins for the room core's neighbours: the media library, the picture downloader and the
// hall. Each records what it was asked, safely across threads.

#include "core/state/ClientState.h"
#include "core/net/HallReport.h"
#include "core/media/MediaClient.h"
#include "core/media/MediaLibrary.h"
#include "core/session/PictureQueue.h"

#include "common/Utilities.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class CallLog {
public:
    // Notifies under the lock: a test may destroy the log as soon as its wait returns.
    void Add(std::string entry) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(std::move(entry));
        m_added.notify_all();
    }
    // Waits until the log holds at least `count` entries.
    bool WaitForCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_added.wait_for(guard, timeout, [&] { return m_entries.size() >= count; });
    }
    std::vector<std::string> Entries() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_added;
    std::vector<std::string> m_entries;
};

// Finds one camera and two microphones, as a media library on a small desk would.
class FakeMedia : public MediaClient {
public:
    explicit FakeMedia(ClientState& state) : m_state(state) {}
    int GetCameraList() override {
        log.Add("GetCameraList");
        m_state.cameras = {{0, L"Camera A"}};
        return 1;
    }
    int GetAudioInputList() override {
        log.Add("GetAudioInputList");
        m_state.microphones = {{0, L"自动选择"}, {1, L"Mic A"}, {2, L"Mic B"}};
        return 1;
    }
    int StartVideoShare() override { return Note("StartVideoShare"); }
    int StopVideoShare() override { return Note("StopVideoShare"); }
    int StartVideoRecv() override { return Note("StartVideoRecv"); }
    int StopVideoRecv() override { return Note("StopVideoRecv"); }
    int SetPlaybackVolume(int volume) override { return Note("SetPlaybackVolume " + std::to_string(volume)); }

    CallLog log;

private:
    int Note(std::string name) {
        log.Add(std::move(name));
        return 1;
    }
    ClientState& m_state;
};

class FakePictures : public PictureQueue {
public:
    int Start(const std::wstring& folderName) override {
        log.Add("Start " + Utf8(folderName));
        return 1;
    }
    void AddTask(int type, const std::wstring& key, const std::wstring& url) override {
        log.Add(std::to_string(type) + " " + Utf8(key) + " " + Utf8(url));
    }

    CallLog log;

private:
    static std::string Utf8(const std::wstring& text) {
        std::string out;
        WideToUtf8(text, &out);
        return out;
    }
};

class FakeHall : public HallReport {
public:
    explicit FakeHall(const ClientState& state) : m_state(state) {}
    int Hall_ChipsUpdate() override {
        log.Add(std::to_string(m_state.coins));
        return 1;
    }

    CallLog log;

private:
    const ClientState& m_state;
};

// A media library without devices that accepts everything.
class SilentMediaLibrary : public MediaLibrary {
public:
    int GetCAMList(int, char*) override { return 0; }
    int GetMICList(int, char*) override { return 0; }
    int VSendStart(const char*, const char*, int, int, int) override { return 1; }
    int VSendStop() override { return 1; }
    int VRecvStart(const char*) override { return 1; }
    int VRecvStop() override { return 1; }
    int SetVolume(int) override { return 1; }
};
