// The holders and cached callback tables the replica manager uses, against a
// stand-in provider of the callback interfaces registered with our broker.
#include "Workgroup/Kestrum/broker/KestrumRef.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using kestrum::Handle32;

// Net references per handle: operator[] starts an unseen handle at 0, so a release without an
// addref would show as -1.
std::map<Handle32, int> gCounts;
std::vector<std::string> gCalls;
// Prefix of the log entries, read when a call happens; a test changes it between registrations to
// tell earlier calls from later ones.
const char* gGeneration = "first";

Handle32 FakeAddRef(Handle32 h)
{
    ++gCounts[h];
    gCalls.push_back(std::string(gGeneration) + " addref " + std::to_string(h));
    return h;
}
void FakeRelease(Handle32 h)
{
    --gCounts[h];
    gCalls.push_back(std::string(gGeneration) + " release " + std::to_string(h));
}
// Answers 0 because an empty or unconnected holder answers 1: a 0 proves that the call reached the
// provider.
int32_t FakeUpdate(Handle32, const void*) { return 0; }

class KestrumRefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCounts.clear();
        gCalls.clear();
        gGeneration = "first";
        ASSERT_NE(WrenloStart(0, 0, nullptr), nullptr);
        RegisterProgress();
    }
    void TearDown() override
    {
        WrenloUnregisterInterface(kestrum::kKestrumProgressInterface);
        WrenloStop();
    }
    static void RegisterProgress()
    {
        // The order must follow kKestrumProgressMethods, since KestrumProgressRef calls by
        // position: 2 is Update, 3 AddRef, 4 Release. Slots 0 and 1, the two factories, are not
        // called here and just need some function.
        const WrenloProc procs[] = {reinterpret_cast<WrenloProc>(&FakeAddRef), reinterpret_cast<WrenloProc>(&FakeAddRef),
                                    reinterpret_cast<WrenloProc>(&FakeUpdate), reinterpret_cast<WrenloProc>(&FakeAddRef),
                                    reinterpret_cast<WrenloProc>(&FakeRelease)};
        std::vector<WrenloMethodTriple> triples;
        for (size_t i = 0; i < std::size(kestrum::kKestrumProgressMethods); ++i)
            triples.push_back({kestrum::kKestrumProgressMethods[i].methodName,
                               kestrum::kKestrumProgressMethods[i].procName, procs[i]});
        ASSERT_TRUE(WrenloRegisterMethods(triples.data(), triples.size(), kestrum::kKestrumProgressInterface));
    }
};

TEST_F(KestrumRefs, HoldingAHandleHoldsOneReference)
{
    {
        kestrum::KestrumProgressRef a(7);
        EXPECT_EQ(gCounts[7], 1);
        kestrum::KestrumProgressRef b = a;
        EXPECT_EQ(gCounts[7], 2);
        b.Set(9);
        EXPECT_EQ(gCounts[7], 1);
        EXPECT_EQ(gCounts[9], 1);
        b.Set(9); // the same handle again stays alive throughout
        // Set adds before it releases, so the count of 9 goes 1, 2, 1 and the release is the last
        // entry in the log. The other order would pass through 0.
        EXPECT_EQ(gCalls.back(), "first release 9");
        EXPECT_EQ(gCounts[9], 1);
        EXPECT_EQ(a.Update(nullptr), 0);
        EXPECT_EQ(kestrum::KestrumProgressRef().Update(nullptr), 1) << "an empty holder lets transfers go on";
    }
    EXPECT_EQ(gCounts[7], 0);
    EXPECT_EQ(gCounts[9], 0);
}

TEST_F(KestrumRefs, TablesFollowTheProviderAndGoQuietWhenItLeaves)
{
    kestrum::KestrumProgressRef a(3);
    // A new provider of the interface: the count moves and the next call finds it.
    WrenloUnregisterInterface(kestrum::kKestrumProgressInterface);
    gGeneration = "second";
    RegisterProgress();
    a.Set(4);
    // Handle 3 is released through the table looked up after the change, although its reference
    // was added through the earlier one.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first addref 3", "second addref 4", "second release 3"}));

    // Without a provider the holder does nothing, and the absent interface is
    // no error.
    WrenloUnregisterInterface(kestrum::kKestrumProgressInterface);
    gCalls.clear();
    a.Set(5);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(a.Update(nullptr), 1);
    // Nothing has registered these two interfaces, so the holders' fallbacks answer: 0 refuses the
    // certificate, 2 declines to give credentials.
    EXPECT_EQ(kestrum::KestrumCertErrorRef(6).Report(nullptr), 0);
    EXPECT_EQ(kestrum::KestrumAuthenticatorRef(6).Authenticate("s", "/", "r", 0, nullptr, nullptr, nullptr), 2);
    // TearDown unregisters the interface, so the test puts back the one it took away.
    RegisterProgress();
}

} // namespace
