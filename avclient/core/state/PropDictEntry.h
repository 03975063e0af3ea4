#pragma once
// One prop of the prop dictionary, built from one entry of the props configuration reply.

#include <cstdint>
#include <string>

struct PropDictEntry {
    int32_t goodsId = 0;
    int32_t goodsType = 0;
    int32_t heldCount = 0;  // the own count; 0 until the held-props reply
    int32_t display = 0;
    int32_t expireTime = 0;
    int32_t unitPrice = 0;  // 0: given from the own stock (free gift request)
    std::wstring name;
    std::wstring unit;
    std::wstring pictureUrl;
    std::wstring detail;
};

// Goods ids with a fixed meaning.
inline constexpr int32_t kGoodsIdGameCoin = 1;
inline constexpr int32_t kGoodsIdTimedGift = 3333;
