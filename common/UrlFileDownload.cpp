/*
 * Downloads pictures on one worker thread and reports each finished one to a sink. AddTask queues
 * work under m_lock; the thread started by Start takes the whole queue at once, fetches what it
 * has not fetched before, and calls the sink with the local path. File names derive from the
 * address, so tasks with the same address share one file. Start comes once, and Stop, also run by
 * the destructor, ends the thread for good.
 */
#include "common/UrlFileDownload.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

constexpr size_t kMaxExtensionChars = 5;
constexpr long kConnectTimeoutSeconds = 20;
constexpr long kTransferTimeoutSeconds = 120;

struct Sink {
    FILE* file;
    size_t written;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Tested before writing, so the file cannot grow beyond the limit; exactly the limit is still
    // accepted.
    if (sink->written + bytes > UrlFileDownload::kMaxPictureBytes) {
        return 0;  // ends the transfer with an error
    }
    sink->written += bytes;
    // A short write returns fewer bytes than were offered, which also makes curl end the transfer.
    return std::fwrite(data, 1, bytes, sink->file);
}

// The address's extension with its dot, or nothing when it is not a short run of letters and digits.
std::string ExtensionOf(const std::string& url) {
    // Only the part after the last slash is searched, so a dot in the host or a folder is not
    // taken for an extension. "a/cat.jpg" gives ".jpg", while "a/cat.jpg?w=20" leaves "jpg?w=20",
    // 8 characters, and gives nothing.
    const size_t slash = url.rfind('/');
    const std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
    const size_t dot = last.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    const std::string extension = last.substr(dot + 1);
    if (extension.empty() || extension.size() > kMaxExtensionChars) {
        return std::string();
    }
    for (const unsigned char c : extension) {
        if (!std::isalnum(c)) {
            return std::string();
        }
    }
    return "." + extension;
}

}  // namespace

UrlFileDownload::UrlFileDownload(DownloadSink* sink, std::wstring resourcesFolder)
    : m_sink(sink), m_resourcesFolder(std::move(resourcesFolder)) {}

UrlFileDownload::~UrlFileDownload() { Stop(); }

std::wstring UrlFileDownload::CacheFileName(const std::wstring& url) {
    std::string ansi;
    WideToAnsi(url, &ansi);
    // Zero-filled, so it still reads as an empty text if Md5HexUpper fails and writes nothing.
    wchar_t digest[33] = {};
    Md5HexUpper(ansi.data(), static_cast<int>(ansi.size()), digest);
    std::wstring extension;
    AnsiToWide(ExtensionOf(ansi), &extension);
    return std::wstring(digest) + extension;
}

int UrlFileDownload::Start(const std::wstring& folderName) {
    // The parts are joined as they stand, here and when a file name is added, so folderName must
    // bring its own closing separator.
    m_folder = m_resourcesFolder + folderName;
    std::string folderText;
    WideToAnsi(m_folder, &folderText);
    const std::filesystem::path folder(folderText);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Files left in the folder are deleted, since m_cache does not know them; subfolders stay.
    // Nothing else should keep files there.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
    m_thread = std::thread(&UrlFileDownload::DownLoadImage, this);
    return 1;
}

void UrlFileDownload::AddTask(int type, const std::wstring& key, const std::wstring& url) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_tasks.push_back(Task{type, key, url});
    }
    m_queued.notify_one();
}

// Drops only tasks still queued; a batch the worker has already taken runs on.
void UrlFileDownload::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_tasks.clear();
    m_queued.notify_all();
}

void UrlFileDownload::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        m_stopping = true;
    }
    m_queued.notify_all();
    if (m_thread.joinable()) {
        // The worker looks at m_stopping only between batches, so this waits for the current batch
        // to finish. It must not be reached from OnDownloadDone, where the thread would join
        // itself.
        m_thread.join();
    }
}

void UrlFileDownload::DownLoadImage() {
    WriteLogLine(L"网络资源获取线程启动完毕");
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_queued.wait(guard, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_stopping) {
            WriteLogLine(L"DownLoadImage Exit.");
            return;
        }
        std::list<Task> taken;
        taken.swap(m_tasks);
        // Downloads and sink calls run without the lock, so AddTask does not wait for them and the
        // sink may queue more tasks. m_cache needs no lock because only this thread uses it.
        guard.unlock();
        for (const Task& task : taken) {
            const std::wstring name = CacheFileName(task.url);
            auto cached = m_cache.find(name);
            if (cached == m_cache.end()) {
                const std::wstring path = m_folder + name;
                std::string url;
                WideToAnsi(task.url, &url);
                if (!Fetch(url, path)) {
                    // A failed address is neither cached nor reported, so a later task for it
                    // tries again.
                    continue;
                }
                cached = m_cache.emplace(name, path).first;
            }
            if (m_sink != nullptr) {
                m_sink->OnDownloadDone(task.type, DownloadResult{task.key, cached->second});
            }
        }
        guard.lock();
    }
}

bool UrlFileDownload::Fetch(const std::string& url, const std::wstring& path) {
    std::string file;
    WideToAnsi(path, &file);
    FILE* out = std::fopen(file.c_str(), "wb+e");
    if (out == nullptr) {
        WriteLogLineTagged(L"UrlFileDownload", __LINE__, L"fopen %S Error!", file.c_str());
        return false;
    }
    CURL* curl = curl_easy_init();
    Sink sink{out, 0};
    long status = 0;
    // Stays a failure if no curl handle could be made, which leads to the clean-up below.
    CURLcode result = CURLE_FAILED_INIT;
    if (curl != nullptr) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "DownLoadImageFromUrl Download.");
        // The star matches all hosts, so proxies set in the environment are not used.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        // Keeps curl from using signals for its time-outs, which is needed outside the main
        // thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        result = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
    const bool written = std::fclose(out) == 0;
    // Redirects are not followed by default, so a 302 also counts as a failure.
    if (result != CURLE_OK || status < 200 || status > 299 || !written) {
        // Never keep or report part of a picture, nor a server's error page.
        std::remove(file.c_str());
        return false;
    }
    return true;
}
