#pragma once
// Content bytes as the room service carries them, for the chat tests.

#include "PtInner.pb.h"

#include <string>

// A serialised RichEditContent of one text item.
inline std::string Rich(const std::string& text) {
    PtInner::RichEditContent content;
    auto* item = content.add_listmsg();
    item->set_type(0);
    item->set_content(text);
    return content.SerializeAsString();
}

// A serialised ChatMsgContent of one text item from `from` to `to` (empty: the room), in white.
inline std::string ChatLine(const std::string& from, const std::string& to, const std::string& text) {
    PtInner::ChatMsgContent line;
    line.set_username_src(from);
    line.set_username_dst(to);
    line.set_fontcolor("FFFFFFFF");
    line.set_fontsize(20);
    auto* item = line.add_listmsg();
    item->set_type(0);
    item->set_content(text);
    return line.SerializeAsString();
}
