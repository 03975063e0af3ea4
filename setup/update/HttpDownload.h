#pragma once
// One HTTP GET as the updater makes it: the agent "KQUpdateDlg", no proxy, never from a cache, up
// to six opens of the URL in a row. Only a whole 2xx answer counts. Every base is reached over
// HTTPS with the certificate and the host name checked; plain http only on loopback.

#include <functional>
#include <string>

struct DownloadResult {
    enum class Kind {
        Done,
        NoSession,   // the HTTP library could not be set up
        OpenFailed,  // six opens failed; `code` is the last HTTP status or system error
        ReadFailed,  // the answer was cut short
        Stopped,     // the body handler refused a piece
    };
    Kind kind = Kind::Done;
    int code = 0;
};

// The body arrives in order, in pieces; returning false ends the download (Stopped).
using BodyPiece = std::function<bool(const char* data, size_t size)>;

DownloadResult DownloadUrl(const std::string& url, const BodyPiece& piece);

// Whether the URL may be fetched at all: https anywhere, http only on loopback.
bool UrlAllowed(const std::string& url);
