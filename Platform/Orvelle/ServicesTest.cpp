// The services the engine takes from its host: the font service is kept as
// a copy of the record installed, an unset entry answers the not-set value
// without calling anything, and memory goes through the installed record
// (the runtime's allocator before one is, and again after null).
#include "Platform/Orvelle/Services.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvelle {
namespace {

std::vector<OVWord>& Calls()
{
    static std::vector<OVWord> calls;
    return calls;
}
OVWord First(const OVWord* args, int32_t count)
{
    Calls().push_back(count > 0 ? args[0] : -100);
    return 1;
}
OVWord Second(const OVWord*, int32_t) { return 2; }

TEST(OrvelleServicesTest, TheEngineKeepsACopyOfTheFontServiceInstalled)
{
    Calls().clear();
    int server = 0;
    OVCTService record(&server);
    record.SetfpFindFont(First);
    OVCTHandler::SetCTService(record);
    record.SetfpFindFont(Second); // the host's record changes after installing
    const OVCTService* installed = OVCTHandler::GetCTService();
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->FontServer(), &server);
    EXPECT_EQ(installed->Call(OVCTEntryID::FindFont, {7, 8}), 1);
    EXPECT_EQ(Calls(), std::vector<OVWord>{7});
    EXPECT_EQ(installed->Call(OVCTEntryID::GetMenuName, {7}), kOVCTNotSet);
    EXPECT_EQ(Calls().size(), 1u);
    OVCTHandler::SetCTService(record);
    EXPECT_EQ(OVCTHandler::GetCTService()->Call(OVCTEntryID::FindFont, {}), 2);
    OVCTHandler::ClearCTService();
    EXPECT_EQ(OVCTHandler::GetCTService(), nullptr);
}

int g_allocated = 0;
int g_freed = 0;
void* CountingAllocate(size_t size)
{
    ++g_allocated;
    return ::operator new(size);
}
void CountingFree(void* block)
{
    ++g_freed;
    ::operator delete(block);
}

TEST(OrvelleServicesTest, MemoryGoesThroughTheInstalledService)
{
    const OVMemoryService counting = {CountingAllocate, CountingFree, CountingAllocate, CountingFree};
    ASSERT_NE(OVMemoryHandler::GetMemoryService(), nullptr);
    OVMemoryHandler::SetMemoryService(&counting);
    OVMemoryHandler::Free(OVMemoryHandler::Allocate(8));
    OVMemoryHandler::FreeBuffer(OVMemoryHandler::AllocateBuffer(64));
    EXPECT_EQ(g_allocated, 2);
    EXPECT_EQ(g_freed, 2);
    OVMemoryHandler::SetMemoryService(nullptr); // back to the runtime's
    EXPECT_NE(OVMemoryHandler::GetMemoryService(), &counting);
    OVMemoryHandler::Free(OVMemoryHandler::Allocate(8));
    EXPECT_EQ(g_allocated, 2);
}

} // namespace
} // namespace orvelle
