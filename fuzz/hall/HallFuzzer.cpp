// The hall's outside input. The first byte picks what the rest is:
//   0: the bytes of "maintain.xml", "hallconfig.xml" and "userinfo.xml", each read by its reader,
//      and the accounts read saved and read again;
//   1: a body of every id the hall's drain handles, parsed as its message;
//   2: a record of any size through every reader of the hall link;
//   3: texts and numbers from the hall service into the start-up blocks and the notice, each
//      taken back by the room client's reader with every text within its field.
#include "HallConfigFiles.h"
#include "HallGlobalState.h"

#include "common/HallRecords.h"

#include "kqprotocol/Schemas.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The replies and notifications the drain dispatches.
constexpr uint32_t kDrainIds[] = {0x08051001, 0x08051003, 0x0805100C, 0x0805100D, 0x0805100F, 0x0805100E,
                                  0x08051010, 0x08051011, 0x08051014, 0x01051010, 0x01051012, 0x01051013};

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/hall-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

std::string WriteFile(const char* name, const std::string& bytes) {
    const std::string path = Folder() + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

void ReadFiles(const std::string& bytes) {
    std::wstring tips;
    ReadMaintainNotice(WriteFile("maintain.xml", bytes), &tips);
    HallGlobalState state;
    LoadCommConfig(WriteFile("hallconfig.xml", bytes), state);
    LoadUserInfo(WriteFile("userinfo.xml", bytes), state);
    if (state.rememberedCount < 0 || state.rememberedCount > kMaxRememberedAccounts) std::abort();
    state.loggedIn = 1;
    const std::string saved = Folder() + "saved.xml";
    SaveUserInfo(saved, state);
    HallGlobalState again;
    LoadUserInfo(saved, again);
    if (again.rememberedCount > kMaxRememberedAccounts) std::abort();
}

void ParseBodies(const std::string& body) {
    for (const uint32_t id : kDrainIds) {
        std::unique_ptr<google::protobuf::Message> message = kqprotocol::NewMessageForId(id);
        if (!message) std::abort();
        message->ParseFromString(body);
    }
}

void ReadRecord(const std::string& record) {
    HallStartupInfo member;
    GuestStartupInfo guest;
    BroadcastNoticeInfo notice;
    int32_t show = 0;
    int64_t coins = 0;
    DecodeHallStartupBlock(record.data(), record.size(), &member);
    DecodeGuestStartupBlock(record.data(), record.size(), &guest);
    DecodeBroadcastNotice(record.data(), record.size(), &notice);
    DecodeShowWindowRecord(record.data(), record.size(), &show);
    DecodeCoinBalanceRecord(record.data(), record.size(), &coins);
}

// A text taken back must be what went in, or a cut of it.
void SameOrCut(const std::string& in, const std::string& out) {
    if (out.size() > in.size() || in.compare(0, out.size(), out) != 0) std::abort();
}

HallFamilyInfo Family(FuzzedDataProvider& in) {
    HallFamilyInfo family;
    family.roomId = in.ConsumeIntegral<int32_t>();
    family.name = in.ConsumeRandomLengthString(400);
    family.brokerId = in.ConsumeIntegral<int32_t>();
    family.manager = in.ConsumeRandomLengthString(400);
    family.createTime = in.ConsumeRandomLengthString(400);
    family.picture = in.ConsumeRandomLengthString(400);
    family.intro = in.ConsumeRandomLengthString(3000);
    family.recommendTime = in.ConsumeRandomLengthString(400);
    return family;
}

void WriteRecords(FuzzedDataProvider& in) {
    HallStartupInfo member;
    member.account = in.ConsumeRandomLengthString(400);
    member.certificate = in.ConsumeRandomLengthString(600);
    member.roomAddress = in.ConsumeRandomLengthString(400);
    member.roomPort = in.ConsumeIntegral<int32_t>();
    member.roomType = in.ConsumeIntegral<int32_t>();
    member.passwordDigest = in.ConsumeRandomLengthString(64);
    if (in.ConsumeBool()) member.family = Family(in);
    const std::string block = EncodeHallStartupBlock(member);
    HallStartupInfo memberBack;
    if (block.size() != kHallStartupBlockSize || !DecodeHallStartupBlock(block.data(), block.size(), &memberBack)) {
        std::abort();
    }
    SameOrCut(member.account, memberBack.account);
    SameOrCut(member.roomAddress, memberBack.roomAddress);
    if (memberBack.certificate.size() > kMaxCertificateBytes) std::abort();

    GuestStartupInfo guest;
    guest.account = in.ConsumeRandomLengthString(400);
    guest.nicknameUtf8 = in.ConsumeRandomLengthString(400);
    guest.roomAddress = in.ConsumeRandomLengthString(400);
    guest.roomPort = in.ConsumeIntegral<int32_t>();
    const std::string guestBlock = EncodeGuestStartupBlock(guest);
    GuestStartupInfo guestBack;
    if (guestBlock.size() != kGuestStartupBlockSize ||
        !DecodeGuestStartupBlock(guestBlock.data(), guestBlock.size(), &guestBack)) {
        std::abort();
    }
    SameOrCut(guest.account, guestBack.account);
    SameOrCut(guest.nicknameUtf8, guestBack.nicknameUtf8);

    BroadcastNoticeInfo notice;
    notice.seconds = in.ConsumeIntegral<int32_t>();
    notice.text = in.ConsumeRemainingBytesAsString();
    const std::string noticeRecord = EncodeBroadcastNotice(notice);
    BroadcastNoticeInfo noticeBack;
    if (noticeRecord.size() != kBroadcastNoticeSize ||
        !DecodeBroadcastNotice(noticeRecord.data(), noticeRecord.size(), &noticeBack)) {
        std::abort();
    }
    SameOrCut(notice.text, noticeBack.text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bodies that miss required fields are the common case here, not news.
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: ReadFiles(rest); break;
    case 1: ParseBodies(rest); break;
    case 2: ReadRecord(rest); break;
    default: {
        FuzzedDataProvider in(data + 1, size - 1);
        WriteRecords(in);
        break;
    }
    }
    return 0;
}
