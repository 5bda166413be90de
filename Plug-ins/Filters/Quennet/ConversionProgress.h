// Conversion-wide progress and warnings. The bar moves one step per call but
// is repainted at most every 120 ticks (sixtieths of a second) and asked for
// a cancel at most every 180, so a file of a million elements costs a
// handful of host calls; the step counter stops at 226, below the bar's
// 300. Tick intervals are unsigned differences: a clock that wraps gives one
// early repaint, never a stuck bar. One conversion runs at a time.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/RangeProgressBar.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

namespace quennet {

inline constexpr int32_t kProgressStepLimit = 226;
inline constexpr uint32_t kRepaintTicks = 120;
inline constexpr uint32_t kCancelTestTicks = 180;

// GetTickCount in sixtieths of a second.
uint32_t ProgressTicks();

// Makes the bar the active one (null: none) from step 0 with no task text.
void ResetProgress(RangeProgressBar* bar);
// One step with the task text; nothing without a bar or with enable 0.
void StepProgress(const ZelString& taskText, int32_t enable);
// Whether the user cancelled, asked at most every 180 ticks; callers throw
// ProgressBarCancelled on true.
bool ProgressCancelled();

// The task text of a list element's type code; false (text untouched) for
// other codes.
bool GetListTaskText(int32_t typeCode, ZelString& text);

// The texts for the Conversion Warnings dialog and the fonts found missing,
// each listed once in the order first given.
class WarningLogger {
public:
    virtual ~WarningLogger() = default;
    virtual void LogWarning(const ZelString& text);
    virtual void AddMissingFont(const ZelString& fontName);
    // Adds the missing-fonts warning and each name as warnings (the list of
    // names stays).
    virtual void FlushMissingFonts();
    // False for an index outside [0, CountWarnings()).
    virtual bool16 GetNthString(int32_t index, ZelString& text) const;
    virtual int32_t CountWarnings() const { return static_cast<int32_t>(m_warnings.size()); }

private:
    std::vector<ZelString> m_warnings;
    std::vector<ZelString> m_missingFonts;
};

// The command that opens the Conversion Warnings dialog on the text of its
// string data (IStringData 0x1007); the Quennet module's.
inline constexpr ClassID kOpenWarningsDlgCmdBoss{0x12207};

// The logger, made empty on first use.
WarningLogger* GetWarningLogger();
void DeleteWarningLogger();

} // namespace quennet
