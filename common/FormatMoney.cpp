#include "common/Utilities.h"

#include "platform/Win32.h"

#include <cwchar>

namespace {

constexpr int64_t kWan = 10000;
constexpr int64_t kYi = 100000000;

// Formats a non-negative amount; `sign` is "" or "-".
void FormatUnsigned(wchar_t* out, size_t size, const wchar_t* sign, int64_t amount) {
    const int64_t units = amount % kWan;
    if (amount < kWan) {
        _snwprintf(out, size, L"%s%I64d", sign, amount);
    } else if (amount < kYi) {
        if (units != 0) {
            _snwprintf(out, size, L"%s%I64d万%04I64d", sign, amount / kWan, units);
        } else {
            _snwprintf(out, size, L"%s%I64d万", sign, amount / kWan);
        }
    } else {
        const int64_t wan = amount % kYi / kWan;
        if (units != 0) {
            _snwprintf(out, size, L"%s%I64d亿%I64d万%04I64d", sign, amount / kYi, wan, units);
        } else if (wan != 0) {
            _snwprintf(out, size, L"%s%I64d亿%I64d万", sign, amount / kYi, wan);
        } else {
            _snwprintf(out, size, L"%s%I64d亿", sign, amount / kYi);
        }
    }
}

}  // namespace

const wchar_t* FormatMoney(int64_t amount) {
    // One buffer per thread: callers on different threads never see each other's text.
    thread_local wchar_t text[64];
    std::wmemset(text, 0, 64);
    if (amount == INT64_MIN) {
        _snwprintf(text, 63, L"%I64d", amount);  // no positive counterpart to split into units
    } else if (amount < 0) {
        FormatUnsigned(text, 63, L"-", -amount);
    } else {
        FormatUnsigned(text, 63, L"", amount);
    }
    return text;
}
