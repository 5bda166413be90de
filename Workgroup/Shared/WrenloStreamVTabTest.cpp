#include "Workgroup/Shared/WrenloStreamVTab.h"

#include <gtest/gtest.h>

namespace {

void Read() {}
void Write() {}
void OtherRead() {}

class StreamVTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_boot = WrenloStart(0, 0, nullptr);
        ASSERT_NE(m_boot, nullptr);
        m_register = reinterpret_cast<WrenloRegisterProcAddressFn>(
            m_boot("Wrenlo", "WrenloRegisterProcAddress", "WrenloRegisterProcAddress"));
    }
    void TearDown() override { WrenloStop(); }

    void RegisterStream(const char* iface, WrenloProc read)
    {
        ASSERT_EQ(m_register(iface, "Read", "WrenloSimpleStreamReadProc", read), 1);
        ASSERT_EQ(m_register(iface, "Write", "WrenloSimpleStreamWriteProc", &Write), 1);
    }

    WrenloBootstrap m_boot = nullptr;
    WrenloRegisterProcAddressFn m_register = nullptr;
};

TEST_F(StreamVTab, InstancesOfOneSignatureShareATableThatFollowsTheBroker)
{
    RegisterStream("ProbeSimpleStream", &Read);
    static const char kSignature[] = "ProbeSimpleStream";
    WrenloInstance a{nullptr, kSignature, nullptr};
    WrenloInstance b{nullptr, kSignature, nullptr};

    const WrenloProc* table = WrenloSetStreamVTab(&a, WrenloStreamKind::Simple);
    EXPECT_EQ(a.methods, table);
    EXPECT_EQ(table[kWrenloStreamRead], &Read);
    EXPECT_EQ(table[kWrenloStreamWrite], &Write);
    EXPECT_EQ(WrenloSetStreamVTab(&b, WrenloStreamKind::Simple), table);
    EXPECT_EQ(b.methods, table);

    // The provider goes away: the next use looks up again and fails.
    WrenloUnregisterInterface("ProbeSimpleStream");
    try {
        WrenloSetStreamVTab(&a, WrenloStreamKind::Simple);
        FAIL();
    } catch (const JVRException& e) {
        EXPECT_STREQ(e.what(), "couldn't initialize v-table");
    }
    // ...and a new provider of the same name is found afresh.
    RegisterStream("ProbeSimpleStream", &OtherRead);
    EXPECT_EQ(WrenloSetStreamVTab(&a, WrenloStreamKind::Simple)[kWrenloStreamRead], &OtherRead);
    WrenloUnregisterInterface("ProbeSimpleStream");
}

TEST_F(StreamVTab, RefusesStreamsWithoutSignatureOrMethods)
{
    WrenloInstance unsigned_{nullptr, nullptr, nullptr};
    WrenloInstance unknown{nullptr, "NobodyServesThis", nullptr};
    struct Case {
        WrenloInstance* stream;
        WrenloStreamKind kind;
        const char* text;
    } cases[] = {
        {nullptr, WrenloStreamKind::Simple, "couldn't get signature"},
        {&unsigned_, WrenloStreamKind::Rewindable, "couldn't get signature"},
        {&unknown, WrenloStreamKind::Positionable, "couldn't initialize v-table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            WrenloSetStreamVTab(c.stream, c.kind);
            ADD_FAILURE() << "no exception";
        } catch (const JVRException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    EXPECT_EQ(unknown.methods, nullptr);
}

} // namespace
