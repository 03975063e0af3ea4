#pragma once
// Chat text as it travels: a ChatMsgContent built from a rich-text input and read back into
// (type, text) pieces for a row. Pieces from the network are shown only as far as they are safe:
// a picture only when it names one in the opened packs, and at most kMaxIncomingPieces of them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Kite2DRichEdit;
namespace PtInner {
class RichEditContent;
}

namespace chat {

using Piece = std::pair<int, std::wstring>;  // type 0 text, 1 picture name
using Pieces = std::vector<Piece>;

// Characters and pictures of incoming content shown at most: twice what the chat input allows.
constexpr int kMaxIncomingPieces = 200;

// The input's pieces as items; `dropHeader` removes everything up to and including the first "："
// of the first piece (the private input's receiver). Empty when the input yields no item.
std::vector<Piece> InputPieces(Kite2DRichEdit* input, bool dropHeader);
// The serialised ChatMsgContent of those pieces; colour as "%08X".
std::string BuildText(const std::string& from, const std::string& to, uint32_t color, int size,
                      const std::vector<Piece>& pieces);
// A message of one picture ("0xFFFFFFFF", size 0).
std::string BuildPicture(const std::string& from, const std::string& to, const std::wstring& picture);

struct Decoded {
    Pieces pieces;
    uint32_t color = 0xFFFFFFFF;
    int size = 0;
};
// False when the bytes are no ChatMsgContent.
bool Decode(const std::string& bytes, Decoded* out);
Pieces PiecesOf(const PtInner::RichEditContent& content);
// Appends the pieces to `content` as items, text in UTF-8.
void AppendItems(const Pieces& pieces, PtInner::RichEditContent* content);
// The pieces of a serialised RichEditContent; false when the bytes are none.
bool DecodeRich(const std::string& bytes, Pieces* out);
// "%08X" read back: at most eight characters, a leading "0x" among them; 0xFFFFFFFF when unreadable.
uint32_t ParseColor(const std::string& text);

// Adds incoming pieces to a row's rich text: text, then pictures that name one in the opened packs;
// other types are skipped; beyond kMaxIncomingPieces characters and pictures the rest is cut, with
// a log line naming `what`.
void AddIncoming(Kite2DRichEdit* text, const Pieces& pieces, const wchar_t* what);

}  // namespace chat
