#pragma once
// The root panel as the core sees the chat: its rows and its settings.
// Its operations are listed in core/view/ChatOperations.def; the root panel's lock rules hold
// for each (core/view/RootPanel.h).

#include <cstdint>
#include <string>

class ChatView {
public:
    virtual ~ChatView() = default;

#define ROOT_OP(name, params, args) virtual void name params = 0;
#include "core/view/ChatOperations.def"
#undef ROOT_OP
};
