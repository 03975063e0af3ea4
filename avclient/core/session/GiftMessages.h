#pragma once
// What the gift requests share: a request filled from the gift dialog's payload, and the replies'
// level entries, of which only type 1 is the own level.

#include "core/view/RootPanel.h"

#include "PtInner.pb.h"

template <typename Request>
Request GiftRequestOf(const PtInner::PresentGift& gift) {
    Request request;
    request.set_to_username(gift.username_dst());
    request.set_to_nickname(gift.nickname_dst());
    request.set_giftid(gift.propid());
    request.set_giftcount(gift.number());
    return request;
}

template <typename Reply>
void ShowSelfLevels(const Reply& reply, RootPanel& panel) {
    for (const auto& info : reply.levelinfo()) {
        if (info.type() == 1) {
            panel.SetSelfLevel(static_cast<int>(info.level()), info.next_level_value(), info.next_level_need());
        }
    }
}
