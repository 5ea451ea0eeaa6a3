/*
 * Checks that the fake clipboard gives each format name one lasting id, starting at
 * FirstRegisteredFormat.
 */
#include "TestSupport.h"

using namespace tansy;

TEST(FakeClipboard, RegisteredNamesGetStableIdsFromC000)
{
    platform::fake::FakeClipboard cb;
    auto a = cb.registerFormat("TansyV6");
    auto b = cb.registerFormat("Hopdrop");
    EXPECT_EQ(a, platform::FirstRegisteredFormat);
    EXPECT_EQ(cb.registerFormat("TansyV6"), a);
    EXPECT_NE(a, b);
}
