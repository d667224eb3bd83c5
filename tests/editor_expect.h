#pragma once

// Checks of texts on a snapshot of the headless planner, shared by the title, help and
// editor scenario tests.

#include <gtest/gtest.h>

#include <string>

#include "tests/scenario.h"

namespace editor_expect {

// The text at (row, column) and, for every non-blank character, the attribute digit.
inline void text_at(const scenario::Snapshot& snap, int row, int column, const std::string& text,
                    char attribute) {
    SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
    // Count characters, not bytes: the arrows are three bytes each in the snapshot.
    size_t characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    EXPECT_EQ(snap.at(row, column, characters), text);
    const std::string attrs = snap.attr_at(row, column, characters);
    size_t index = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        if (index < attrs.size()) {
            if (c == ' ')
                EXPECT_EQ(attrs[index], '.') << "cell " << index << " should be blank";
            else
                EXPECT_EQ(attrs[index], attribute) << "cell " << index;
        }
        ++index;
    }
}

// The help page marker of a snapshot: "page N of 6", or the empty text.
inline std::string page_marker(const scenario::Snapshot& snap) { return snap.at(1, 68, 11); }

}  // namespace editor_expect
