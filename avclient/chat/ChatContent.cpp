/*
 * Converts chat content between rich-text controls, (type, text) pieces and serialised protobuf
 * messages. On the way out, InputPieces reads the input and BuildText or BuildPicture writes the
 * pieces with sender, receiver, colour and size. On the way in, Decode or DecodeRich gives pieces
 * again and AddIncoming puts them into a row. The length limit and the check of picture names are
 * applied in AddIncoming, so pieces fresh from decoding are still unfiltered.
 */
#include "chat/ChatContent.h"

#include "PtInner.pb.h"
#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DRichEdit.h"

#include <cstdio>

namespace chat {

std::vector<Piece> InputPieces(Kite2DRichEdit* input, bool dropHeader) {
    std::vector<Piece> pieces;
    int type = 0;
    // A null return from GetContent ends the loop.
    for (int i = 0; const wchar_t* piece = input->GetContent(i, &type); ++i) {
        std::wstring text = piece;
        if (i == 0 && dropHeader) {
            // "bob：hi" becomes "hi". A first piece without the full-width colon stays whole, and
            // one with nothing after the colon is dropped.
            size_t colon = text.find(L'：');
            if (colon != std::wstring::npos) text.erase(0, colon + 1);
            if (text.empty()) continue;
        }
        pieces.emplace_back(type, std::move(text));
    }
    return pieces;
}

namespace {

// A template because ChatMsgContent and RichEditContent are separate message types that both have
// add_listmsg.
template <class Message>
void AddItems(const std::vector<Piece>& pieces, Message* message) {
    for (const Piece& piece : pieces) {
        PtInner::ChatMsgItem* item = message->add_listmsg();
        item->set_type(piece.first);
        std::string utf8;
        WideToUtf8(piece.second, &utf8);
        item->set_content(utf8);
    }
}

std::string Serialise(const std::string& from, const std::string& to, const std::string& color, int size,
                      const std::vector<Piece>& pieces) {
    PtInner::ChatMsgContent message;
    message.set_username_src(from);
    message.set_username_dst(to);
    message.set_fontcolor(color);
    message.set_fontsize(size);
    AddItems(pieces, &message);
    return message.SerializeAsString();
}

}  // namespace

std::string BuildText(const std::string& from, const std::string& to, uint32_t color, int size,
                      const std::vector<Piece>& pieces) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", color);
    return Serialise(from, to, hex, size, pieces);
}

std::string BuildPicture(const std::string& from, const std::string& to, const std::wstring& picture) {
    return Serialise(from, to, "0xFFFFFFFF", 0, {{1, picture}});
}

uint32_t ParseColor(const std::string& text) {
    unsigned value = 0;
    // %8x reads at most eight characters, so BuildPicture's "0xFFFFFFFF" comes back as 0x00FFFFFF,
    // without its alpha byte.
    if (std::sscanf(text.c_str(), "%8x", &value) != 1) return 0xFFFFFFFF;
    return value;
}

namespace {

template <class Items>
Pieces ItemPieces(const Items& items) {
    Pieces pieces;
    for (const PtInner::ChatMsgItem& item : items) {
        std::wstring text;
        Utf8ToWide(item.content(), &text);
        pieces.emplace_back(item.type(), std::move(text));
    }
    return pieces;
}

}  // namespace

bool Decode(const std::string& bytes, Decoded* out) {
    PtInner::ChatMsgContent message;
    if (!message.ParseFromString(bytes)) return false;
    out->pieces = ItemPieces(message.listmsg());
    out->color = ParseColor(message.fontcolor());
    out->size = message.fontsize();
    return true;
}

Pieces PiecesOf(const PtInner::RichEditContent& content) { return ItemPieces(content.listmsg()); }

void AppendItems(const Pieces& pieces, PtInner::RichEditContent* content) { AddItems(pieces, content); }

bool DecodeRich(const std::string& bytes, Pieces* out) {
    PtInner::RichEditContent message;
    if (!message.ParseFromString(bytes)) return false;
    *out = PiecesOf(message);
    return true;
}

// Characters and pictures draw on one budget, one unit each: after 150 characters and 10 pictures
// 40 units are left, and a run of 60 characters is cut to 40.
void AddIncoming(Kite2DRichEdit* text, const Pieces& pieces, const wchar_t* what) {
    Kite2DDevice* device = text->GetKite2DEV();
    size_t left = kMaxIncomingPieces;
    bool cut = false;
    for (const Piece& piece : pieces) {
        // Tested before the piece's type, so a piece of whatever kind after the last unit marks
        // the content as cut.
        if (left == 0) {
            cut = true;
            break;
        }
        if (piece.first == 0) {
            std::wstring run = piece.second;
            if (run.size() > left) {
                run.resize(left);
                cut = true;
            }
            left -= run.size();
            text->AddText(run.c_str());
        } else if (piece.first == 1 && device && device->Resource_Exists(piece.second.c_str())) {
            --left;
            text->AddImage(piece.second.c_str());
        }
    }
    if (cut) WriteLogLine(L"%s: 内容超过%d字，已截断", what, kMaxIncomingPieces);
}

}  // namespace chat
