// The built module in a started host: its resources load, its classes and
// add-ins are in place, and Load needs the broker.
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Public/IGRUser.h"

namespace {

using namespace xptest;

TEST(TransparencyPlugIn, LoadsAndStartsWithTheBroker)
{
    XPHost host;
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    EXPECT_TRUE(XPHost::XP());
}

TEST(TransparencyPlugIn, LoadFailsWithoutTheBrokersCookie)
{
    XPHost host({.broker = false});
    EXPECT_FALSE(host.Loaded());
    EXPECT_NE(host.LoadError(), "");
}

} // namespace
