/*
 * Checks the text helpers for letter case and blankness.
 */
#include "host/Strings.h"

#include <gtest/gtest.h>

TEST(Strings, UpperChangesOnlyAsciiLetters)
{
    EXPECT_EQ(host::upper("All"), "ALL");
    // The two bytes of the UTF-8 letter must pass unchanged.
    EXPECT_EQ(host::upper("a\xc3\xa9z-1"), "A\xc3\xa9Z-1");
}

TEST(Strings, BlankIsEmptyOrSpaces)
{
    EXPECT_TRUE(host::isBlank(""));
    EXPECT_TRUE(host::isBlank("   "));
    EXPECT_FALSE(host::isBlank(" x "));
}
