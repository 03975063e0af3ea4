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
