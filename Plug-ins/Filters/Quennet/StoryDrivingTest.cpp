// Story drivers: each child story's runs reach its story driver, whose
// finish runs their later passes in the story's order.
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/StoryDrivers.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingMapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quennet {
namespace {

using orvelle::Element;

// The run codes a child story may hold, in an order unlike the passes'.
constexpr int32_t kRunCodes[] = {174, 162, 61, 10, 99, 129, 84, 65, 156, 172, 169};

TEST(StoryDrivingTest, AFinishedStoryRunsItsRunsSecondPassesInTheStorysOrder)
{
    struct Case {
        const char* name;
        bool characterRun;
        std::vector<std::string> pass2; // the pass-2 lines, in order
    };
    const Case kCases[] = {
        {"with a character run",
         true,
         {"84", "10", "129", "65", "99", "156", "162", "174", "172", "169", "61", "106"}},
        {"without one the child story's own mapper runs after the tabs",
         false,
         {"84", "129", "105", "65", "99", "156", "162", "174", "172", "169", "61", "106"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> trace;
        std::vector<std::unique_ptr<ScopedMapperRow>> rows;
        for (int32_t code : {105, 106})
            rows.push_back(std::make_unique<ScopedMapperRow>(code, test::RecordingRow(std::to_string(code), trace)));
        for (int32_t code : kRunCodes)
            rows.push_back(std::make_unique<ScopedMapperRow>(code, test::RecordingRow(std::to_string(code), trace)));

        // root(2) > parent story(106) > child story(105) > runs; the element
        // ID of each run is its code.
        Element root(2);
        root.SetId(1);
        auto parent = std::make_unique<Element>(106);
        parent->SetId(106);
        auto story = std::make_unique<Element>(105);
        story->SetId(105);
        for (int32_t code : kRunCodes) {
            if (code == 10 && !c.characterRun)
                continue;
            auto run = std::make_unique<Element>(code);
            run->SetId(static_cast<uint32_t>(code));
            story->AddChild(std::move(run));
        }
        parent->AddChild(std::move(story));
        root.AddChild(std::move(parent));
        {
            OrvelleDriver driver;
            driver.DriveRoot(&root);
            driver.FinishDriving();
        }
        std::vector<std::string> pass2;
        for (const std::string& line : trace)
            if (line.size() > 7 && line.compare(line.size() - 7, 7, " pass 2") == 0)
                pass2.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(pass2, c.pass2);
        ResetConversionMaps();
    }
}

// Source pieces appended in order: where each position's encoding run is
// and how much of it is left.
TEST(StoryDrivingTest, EncodingRunsAnswerTheirEncodingAndTheUnitsLeft)
{
    OrvelleDriver engine;
    StoryDriver story(engine, nullptr, nullptr, kStoryDriver);
    story.AppendSource("ab", 0);
    story.AppendSource("", 1); // nothing: no run
    story.AppendSource("xxxxxx", -2);
    story.AppendSource("\x93\xfa", 1);
    const struct {
        int32_t position;
        int32_t encoding;
        int32_t left;
    } kCases[] = {
        {0, 0, 2}, {1, 0, 1}, {2, -2, 6}, {7, -2, 1}, {8, 1, 2}, {9, 1, 1}, {10, -1, 0}, {1000, -1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.position);
        const EncodingRun run = story.FindEncodingRun(c.position);
        EXPECT_EQ(run.encoding, c.encoding);
        EXPECT_EQ(run.length, c.left);
    }
    EXPECT_EQ(story.GetCursor().bytes.size(), 10u);
}

} // namespace
} // namespace quennet
