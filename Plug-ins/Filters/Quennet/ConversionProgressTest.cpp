// Throttled progress over the host's headless bars on a fake clock, and the
// warning log.
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"

#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/System.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quennet {
namespace {

// Moves a hand-set millisecond clock past the throttling limits and reads what the host's recorded
// bars were told. The fixture starts a host in a temporary folder and puts the fake clock in
// place, and each progress test makes its own bar and passes it to ResetProgress before stepping.
// The warning log and the task texts need neither host nor clock and are tested without the
// fixture.
uint64_t g_now = 0;
uint64_t FakeTicks() { return g_now; }

class ConversionProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        // About 59999 ticks, far beyond both intervals, so with stamps still at 0 the first step
        // repaints and the first cancel test asks the bar.
        g_now = 1000000;
        win32::SetTickSource(&FakeTicks);
    }
    void TearDown() override
    {
        // The test's bar is already destroyed at this point; this drops the pointer to it before
        // other tests use the shared state.
        ResetProgress(nullptr);
        win32::SetTickSource(nullptr);
        m_host.ShutDown();
    }
    // The newest bar's record, so there must have been a bar before the call.
    const host::ProgressRecord& LastBar()
    {
        Utils<host::IProgressScript> progress;
        return progress->Script()->Bars().back();
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(ConversionProgressTest, StepsRepaintAtMostEveryTwoSecondsAndStopAt226)
{
    {
        RangeProgressBar bar("Converting", 0, 300);
        ResetProgress(&bar);
        // 300 steps inside one second: one repaint at most.
        for (int i = 0; i < 300; ++i) {
            StepProgress("Processing colors...", 1);
            // 300 steps of 3 ms make 900 ms, about 54 ticks and well under the 120 between
            // repaints.
            g_now += 3;
        }
        EXPECT_LE(LastBar().positions.size(), 1u);
        // The same text again sets the bar's text once.
        EXPECT_EQ(LastBar().statuses, (std::vector<std::string>{"Processing colors..."}));
    }
    {
        RangeProgressBar bar("Converting", 0, 300);
        ResetProgress(&bar);
        // A repaint per step when steps are far apart, never past 226; a
        // step with enable 0 does nothing.
        for (int i = 0; i < 300; ++i) {
            // 2100 ms are at least 125 whole ticks, more than 120, so no step is held back by the
            // clock.
            g_now += 2100;
            StepProgress("a", 1);
            StepProgress("b", 0);
        }
        const std::vector<int32_t>& positions = LastBar().positions;
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), kProgressStepLimit);
        // One position for each of the steps 1 to 226; the 74 steps after them reach the bar with
        // none.
        EXPECT_EQ(positions.size(), static_cast<size_t>(kProgressStepLimit));
        EXPECT_EQ(LastBar().statuses, (std::vector<std::string>{"a"}));
    }
}

TEST_F(ConversionProgressTest, CancelIsAskedAtMostEveryThreeSeconds)
{
    EXPECT_FALSE(ProgressCancelled()); // no bar
    StepProgress("x", 1);               // no bar: nothing to fail
    RangeProgressBar bar("Converting", 0, 300);
    ResetProgress(&bar);
    Utils<host::IProgressScript> progress;
    progress->Script()->CancelAt("Converting", 1);
    // The clock now gives 60239 ticks, and the question asked here stamps that tick.
    g_now += 4000;
    EXPECT_FALSE(ProgressCancelled()); // asked: not cancelled yet
    StepProgress("x", 1);               // the user cancels at step 1
    // 60479 ticks, 240 after the last question, so the bar is asked again.
    g_now += 4000;
    EXPECT_TRUE(ProgressCancelled());
    // Within 180 ticks (three seconds) of the last test the bar is not asked.
    g_now += 2900;
    // 60653 ticks are only 174 after the last question: the answer is false although the user has
    // cancelled.
    EXPECT_FALSE(ProgressCancelled());
    // 60665 ticks are 186 after the last question, just past the limit, so the cancel shows again.
    g_now += 200;
    EXPECT_TRUE(ProgressCancelled());
}

TEST(WarningLoggerTest, TextsAndMissingFontsAreListedOnce)
{
    // The logger is shared by the whole process, so texts left by an earlier test have to go
    // first.
    DeleteWarningLogger();
    WarningLogger* log = GetWarningLogger();
    EXPECT_EQ(GetWarningLogger(), log);
    log->LogWarning("Tables were not converted.");
    log->LogWarning("Tables were not converted.");
    log->AddMissingFont("Garamond");
    log->AddMissingFont("Garamond");
    log->AddMissingFont("Futura");
    log->LogWarning("Futura"); // already a warning: the flush does not double it
    log->FlushMissingFonts();
    // The second flush finds the heading and both names already listed and adds nothing.
    log->FlushMissingFonts();
    std::vector<std::string> texts;
    ZelString text;
    for (int32_t i = 0; i < log->CountWarnings(); ++i) {
        ASSERT_TRUE(log->GetNthString(i, text));
        texts.push_back(text.GetPlatformString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Tables were not converted.", "Futura",
                                               "The document uses the following fonts which are not currently "
                                               "available.",
                                               "Garamond"}));
    // A recognisable text shows that a refused index leaves the caller's string alone.
    text = "kept";
    EXPECT_FALSE(log->GetNthString(-1, text));
    EXPECT_FALSE(log->GetNthString(log->CountWarnings(), text));
    EXPECT_EQ(text, ZelString("kept"));
    DeleteWarningLogger();
    EXPECT_EQ(GetWarningLogger()->CountWarnings(), 0);
    DeleteWarningLogger();
}

TEST(ListTaskTextTest, OnlyTheFourListsHaveATaskText)
{
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {orvelle::EL::kORVCharacterStyleList, "Processing character styles..."},
        {orvelle::EL::kORVColorList, "Processing colors..."},
        {orvelle::EL::kORVFontList, "Processing fonts..."},
        {orvelle::EL::kORVParagraphStyleList, "Processing paragraph styles..."},
        {orvelle::EL::kORVStoryList, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The start value tells a code without a text, which must not write, from one that would
        // clear the string.
        ZelString text("untouched");
        EXPECT_EQ(GetListTaskText(c.code, text), c.text != nullptr);
        EXPECT_EQ(text, ZelString(c.text ? c.text : "untouched"));
    }
}

} // namespace
} // namespace quennet
