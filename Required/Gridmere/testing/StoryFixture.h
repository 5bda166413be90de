// The ground of the tests that put a table into text: a host with the table
// plug-in loaded, a document, and a story in it holding "0123456789abc" and
// its paragraph end, so index 10 lies between "9" and "a".
#pragma once

#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace gridmere::testing {

class StoryFixture : public ::testing::Test {
protected:
    explicit StoryFixture(std::vector<GridmereTestHost::Part> parts = {}) : m_host(std::move(parts)) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(u"0123456789abc"));
    }

    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UID m_story = kInvalidUID;
    InterfacePtr<ITextModel> m_model;
};

} // namespace gridmere::testing
