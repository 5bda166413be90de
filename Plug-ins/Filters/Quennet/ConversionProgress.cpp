// The progress state and the warning log of the running conversion.
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Win32/System.h"

#include <algorithm>
#include <memory>

namespace quennet {

namespace {

// Keeps one static progress state and one static warning logger for the running conversion.
// ResetProgress hands in the bar, which stays the caller's; StepProgress and ProgressCancelled
// then work on it and do nothing while there is none, so the pointer must be reset before the bar
// goes and either is called again. The two tick stamps outlive a reset, so throttling runs on
// across bars.
struct ProgressState {
    RangeProgressBar* bar = nullptr;
    uint8_t steps = 0;
    ZelString lastTaskText;
    uint32_t lastRepaint = 0;
    uint32_t lastCancelTest = 0;
};

ProgressState& State()
{
    static ProgressState state;
    return state;
}

std::unique_ptr<WarningLogger>& Logger()
{
    static std::unique_ptr<WarningLogger> logger;
    return logger;
}

void AddOnce(std::vector<ZelString>& list, const ZelString& text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

} // namespace

// Whole ticks only, the rest is cut off: 1000 ms give 59.99988 and so 59.
uint32_t ProgressTicks() { return static_cast<uint32_t>(win32::GetTickCount() * 0.05999988000024); }

void ResetProgress(RangeProgressBar* bar)
{
    ProgressState& state = State();
    state.bar = bar;
    state.steps = 0;
    state.lastTaskText.Clear();
}

void StepProgress(const ZelString& taskText, int32_t enable)
{
    ProgressState& state = State();
    if (!state.bar || enable == 0)
        return;
    // A count of 225 still steps to 226; after that the bar stands still, but the task text below
    // goes on changing.
    if (state.steps <= kProgressStepLimit - 1) {
        ++state.steps;
        const uint32_t now = ProgressTicks();
        // A skipped repaint loses nothing, since the next one passes the full count.
        if (now - state.lastRepaint > kRepaintTicks) {
            state.bar->SetPosition(state.steps);
            state.lastRepaint = now;
        }
    }
    if (!(taskText == state.lastTaskText)) {
        state.lastTaskText = taskText;
        state.bar->SetTaskText(taskText);
    }
}

bool ProgressCancelled()
{
    ProgressState& state = State();
    if (!state.bar)
        return false;
    const uint32_t now = ProgressTicks();
    // False here means not asked: even a cancel already reported is not repeated until the
    // interval has passed.
    if (now - state.lastCancelTest <= kCancelTestTicks)
        return false;
    const bool cancelled = state.bar->WasCancelled(kTrue) != kFalse;
    state.lastCancelTest = now;
    return cancelled;
}

bool GetListTaskText(int32_t typeCode, ZelString& text)
{
    switch (typeCode) {
    case orvelle::EL::kORVCharacterStyleList: text = ZelString("Processing character styles..."); return true;
    case orvelle::EL::kORVColorList: text = ZelString("Processing colors..."); return true;
    case orvelle::EL::kORVFontList: text = ZelString("Processing fonts..."); return true;
    case orvelle::EL::kORVParagraphStyleList: text = ZelString("Processing paragraph styles..."); return true;
    default: return false;
    }
}

void WarningLogger::LogWarning(const ZelString& text) { AddOnce(m_warnings, text); }

void WarningLogger::AddMissingFont(const ZelString& fontName) { AddOnce(m_missingFonts, fontName); }

void WarningLogger::FlushMissingFonts()
{
    if (m_missingFonts.empty())
        return;
    ZelString heading("The document uses the following fonts which are not currently available.");
    heading.Translate();
    LogWarning(heading);
    // Names already among the warnings are not added again, and since the list of names stays, a
    // second flush changes nothing.
    for (const ZelString& name : m_missingFonts)
        LogWarning(name);
}

bool16 WarningLogger::GetNthString(int32_t index, ZelString& text) const
{
    if (index < 0 || index >= CountWarnings())
        return kFalse; // "Invalid index passed to WarningLogger::GetNthString"
    text = m_warnings[static_cast<size_t>(index)];
    return kTrue;
}

// The pointer is good until DeleteWarningLogger; the next call after that makes a new, empty
// logger.
WarningLogger* GetWarningLogger()
{
    if (!Logger())
        Logger() = std::make_unique<WarningLogger>();
    return Logger().get();
}

void DeleteWarningLogger() { Logger().reset(); }

} // namespace quennet
