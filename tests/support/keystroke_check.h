// The check every keyboard table's tests make of one key press.
#pragma once
#include <gtest/gtest.h>

#include "platform/pc/keyscript.h"

// `gives` and `k` are what a table answered for a press; `ascii` < 0 means
// the press must give nothing, else the keystroke (ascii, scan).
inline void expect_keystroke(bool gives, const keystroke& k, int ascii, int scan)
{
    if (ascii < 0) {
        EXPECT_FALSE(gives);
        return;
    }
    ASSERT_TRUE(gives);
    EXPECT_EQ(k.ascii, ascii);
    EXPECT_EQ(k.scan, scan);
}
