#pragma once
// The pictures that chat rows and fly-screen lanes show inline, for checking that whatever the
// network sends, only pictures of the opened packs are ever shown.

#include "chat/ChatRows.h"
#include "chat/FlyScreenDisp.h"

#include <string>
#include <vector>

// The rich text of a row that carries content from the network; none for the other rows.
inline Kite2DRichEdit* IncomingText(Kite2DListItem* row) {
    if (auto* r = dynamic_cast<ChatMsgPublic*>(row)) return &r->Text();
    if (auto* r = dynamic_cast<ChatMsgErrand*>(row)) return &r->Text();
    if (auto* r = dynamic_cast<ChatMsgPresent*>(row)) return &r->Text();
    if (auto* r = dynamic_cast<ChatMsgAppNtf*>(row)) return &r->Text();
    return nullptr;
}

// Appends the names of the text's picture pieces.
inline void AddInlinePictures(Kite2DRichEdit* text, std::vector<std::wstring>* pictures) {
    if (!text) return;
    int type = -1;
    for (int piece = 0; const wchar_t* content = text->GetContent(piece, &type); ++piece)
        if (type == 1) pictures->emplace_back(content);
}

// Every lane's pictures.
inline void AddLanePictures(FlyScreenDisp& lanes, std::vector<std::wstring>* pictures) {
    for (int i = 0; i < FlyScreenDisp::kItems; ++i) AddInlinePictures(&lanes.Item(i).Content(), pictures);
}
