/*
 * Fetches a URL through libcurl and hands the body to the caller piece by piece. DownloadUrl
 * checks the address, then lets TryOnce set up and run a transfer, up to six times on one handle.
 * Only a failed open is repeated: once a 2xx body has begun, pieces may already be with the
 * caller, and a new try would deliver them twice. OnBody and TryOnce share a Transfer, which tells
 * the caller's own stop from a network failure.
 */
#include "update/HttpDownload.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <strings.h>

#include <memory>
#include <mutex>

namespace {

constexpr const char* kAgent = "KQUpdateDlg";
constexpr int kOpens = 6;
constexpr long kConnectSeconds = 20;
constexpr long kStalledSeconds = 60;  // a transfer that moves no byte for this long has failed
constexpr long kMaxRedirects = 5;

// The system errors a failed open reports, with their WinINet numbers.
constexpr int kErrorTimeout = 12002;
constexpr int kErrorInvalidUrl = 12005;
constexpr int kErrorNameNotResolved = 12007;
constexpr int kErrorCannotConnect = 12029;
constexpr int kErrorInvalidResponse = 12152;
constexpr int kErrorSecureFailure = 12175;

// Used where no HTTP status explains a failure, or where a 2xx body broke off. Codes not listed
// fall under the invalid response number.
int SystemError(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return kErrorTimeout;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrorInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST: return kErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrorCannotConnect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return kErrorSecureFailure;
    default: return kErrorInvalidResponse;
    }
}

bool IsLoopback(std::string host) {
    // A URL writes an IPv6 host in brackets, as "[::1]", but inet_pton takes the bare address.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (strcasecmp(host.c_str(), "localhost") == 0) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Uses libcurl's own URL parser, so the check and the transfer do not read the address by
// different rules.
bool SplitUrl(const std::string& url, UrlParts* parts) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), curl_url_cleanup);
    // No flag asks for a guessed scheme, so "host/file" without one is refused.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    const bool ok = curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                    curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        parts->scheme = scheme;
        parts->host = host;
    }
    // Both pointers start as null, so this also holds when only the first part was obtained.
    curl_free(scheme);
    curl_free(host);
    return ok;
}

struct Transfer {
    CURL* curl;
    // A reference, so the caller's function must outlive the transfer.
    const BodyPiece& piece;
    bool stopped = false;
};

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    long status = 0;
    // The status is known by now, since the headers come before the body.
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (!IsSuccess(status)) return 0;  // an error page is never taken for the file
    if (!transfer->piece(data, size * count)) {
        // Returning 0 makes libcurl abort with a write error in both cases; this mark shows that
        // the caller asked for it.
        transfer->stopped = true;
        return 0;
    }
    return size * count;
}

void Configure(CURL* curl, const std::string& url, Transfer* transfer, curl_slist* headers) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // direct, whatever the environment says
    // libcurl keeps only the pointer, so DownloadUrl owns the list until the last try is over.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps libcurl from using signals for its timeouts, which matters when the program has
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only lead to another checked HTTPS server.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // This checks the certificate's chain; the 2 on the next line also requires it to name the
    // host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    // Under 1 byte per second for 60 seconds ends the transfer as a timeout, 12002. There is no
    // limit on the total time, so a slow but moving download can finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer);
}

// One open and, when it answers 2xx, the whole body.
DownloadResult TryOnce(CURL* curl, const std::string& url, const BodyPiece& piece, curl_slist* headers) {
    // Clears the options of the previous try but keeps open connections for reuse.
    curl_easy_reset(curl);
    Transfer transfer{curl, piece};
    Configure(curl, url, &transfer, headers);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Asked first: a stop happens under a 2xx status and would otherwise be reported as
    // ReadFailed.
    if (transfer.stopped) return {DownloadResult::Kind::Stopped, 0};
    if (IsSuccess(status)) {
        return code == CURLE_OK ? DownloadResult{}
                                : DownloadResult{DownloadResult::Kind::ReadFailed, SystemError(code)};
    }
    // A 404 answer gives 404; a refused connection has status 0 and gives 12029.
    return {DownloadResult::Kind::OpenFailed, status != 0 ? static_cast<int>(status) : SystemError(code)};
}

}  // namespace

// Plain http passes for a loopback host only, and an address that cannot be parsed is refused.
bool UrlAllowed(const std::string& url) {
    UrlParts parts;
    if (!SplitUrl(url, &parts)) return false;
    if (parts.scheme == "https") return true;
    return parts.scheme == "http" && IsLoopback(parts.host);
}

DownloadResult DownloadUrl(const std::string& url, const BodyPiece& piece) {
    static std::once_flag initialised;
    // libcurl's global set-up must not run twice at once, so call_once guards it against downloads
    // on several threads.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return {DownloadResult::Kind::NoSession, 0};
    // Refused as a server that refuses the connection would be, without connecting.
    if (!UrlAllowed(url)) return {DownloadResult::Kind::OpenFailed, kErrorCannotConnect};
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
        curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache"),
        curl_slist_free_all);
    DownloadResult result;
    // Tries follow each other without a pause, and after six failures the last one's result is
    // returned. An error status such as 404 is retried too.
    for (int open = 0; open < kOpens; ++open) {
        result = TryOnce(curl.get(), url, piece, headers.get());
        if (result.kind != DownloadResult::Kind::OpenFailed) break;
    }
    return result;
}
