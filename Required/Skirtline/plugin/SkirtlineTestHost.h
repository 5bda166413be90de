// The started host with the built module loaded, for the whole test binary:
// every test file includes this, and the environment is registered once.
#pragma once

#include "Platform/Host/Program/HostParts.h"

#include <gtest/gtest.h>

namespace skirtlinetest {

// The host with the module, for the whole test binary.
class SkirtlineHost : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_host = new host::PlugInHost;
        ASSERT_EQ(host::RegisterHostParts(*s_host), "");
        const host::LoadResult r = s_host->LoadPlugIn(SKIRTLINE_MODULE);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(s_host->StartUp(), "");
    }
    void TearDown() override
    {
        s_host->ShutDown();
        delete s_host;
        s_host = nullptr;
    }
    static inline host::PlugInHost* s_host = nullptr;
};

// Registered once for every test file of the binary.
inline const ::testing::Environment* const gSkirtlineHost = ::testing::AddGlobalTestEnvironment(new SkirtlineHost);

} // namespace skirtlinetest
