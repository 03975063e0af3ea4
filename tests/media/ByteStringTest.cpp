/*
 * Checks that MString treats its content as counted bytes, not as text ending at a zero, and that
 * MStringList keeps its order. The pieces helper turns a list into standard strings, so that whole
 * lists are compared at once and printed on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MString.h"

namespace {

std::vector<std::string> pieces(const MStringList& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).bytes());
    return out;
}

TEST(MStringTest, SplitLeavesOutEmptyPieces) {
    using namespace std::string_literals;
    struct Case {
        std::string content;
        std::string separator;
        std::vector<std::string> pieces;
    };
    // The s suffix keeps zero bytes in the literals. The first row splits at 00 00 00 01 and drops
    // the empty piece before the first separator. An empty separator gives no pieces, not the
    // whole content.
    const Case cases[] = {
        {"\0\0\0\x01\x67\xAA\0\0\0\x01\x68\xBB"s, "\0\0\0\x01"s, {"\x67\xAA"s, "\x68\xBB"s}},
        {"a,,b,", ",", {"a", "b"}},
        {",,,", ",", {}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"abc", "", {}},
        {"x--y----z", "--", {"x", "y", "z"}},
        {"\0a\0b"s, "\0"s, {"a", "b"}},
    };
    for (const Case& c : cases) {
        MString content(c.content.data(), c.content.size());
        MString separator(c.separator.data(), c.separator.size());
        EXPECT_EQ(pieces(content.split(separator)), c.pieces) << c.content;
    }
}

TEST(MStringTest, KeepsZeroBytes) {
    const char bytes[] = {0, 0, 'a', 0};
    MString s(bytes, sizeof bytes);
    EXPECT_EQ(s.length(), 4u);
    EXPECT_FALSE(s.isEmpty());
    EXPECT_TRUE(s.contains(MString("a")));
    EXPECT_TRUE(s.contains(MString(bytes, 2)));
    EXPECT_FALSE(s.contains(MString("b")));
    MString copy = s;
    EXPECT_EQ(copy.bytes(), std::string(bytes, 4));
    EXPECT_TRUE(MString().isEmpty());
    // A null pointer is accepted and gives an empty string.
    EXPECT_TRUE(MString(static_cast<const char*>(nullptr)).isEmpty());
}

TEST(MStringTest, FormatAppendsAndCutsAtItsBuffer) {
    MString s("v");
    s.format("%s.%d", "log", 7);
    EXPECT_EQ(s.bytes(), "vlog.7");

    MString longText;
    // Of the 5000 characters 1023 remain; the rest is cut without an error.
    longText.format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(longText.length(), 1023u);
}

TEST(MStringListTest, AppendsInOrderAndWalksByIndex) {
    MStringList first;
    first.append("a");
    first.append("b");
    MStringList second;
    second.append("c");
    first.appendAll(second);
    first.appendAll(MStringList());
    EXPECT_EQ(pieces(first), (std::vector<std::string>{"a", "b", "c"}));
    // Index 3 is one past the end: at() answers with an empty string.
    EXPECT_TRUE(first.at(3).isEmpty());
    EXPECT_EQ(second.size(), 1u);
}

}  // namespace
