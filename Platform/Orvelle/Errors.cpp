// The global error pair and the code table.
#include "Platform/Orvelle/Errors.h"

namespace orvelle {

namespace {
// Keeps the last engine error as a process-wide pair of plain integers and finds a code's text by
// scanning a small constant table. Setting the pair does not check the code against the table, so
// a lookup can fall through to the unknown text.
constexpr OVErrorText kTexts[] = {
    {kOVNoError, "no error"},
    {kOVCannotOpen, "the file cannot be opened"},
    {kOVPasswordProtected, "the file is password protected"},
    {kOVInvalidPreferences, "the reader's preferences are invalid"},
    {kOVUnsupportedVersion, "the file's version is not supported"},
    {kOVWarningFirst, "the file was read with losses"},
    {kOVWarningSecond, "the file was read with losses"},
    {kOVWarningThird, "the file was read with losses"},
};

int32_t g_code = 0;
int32_t g_subCode = 0;
} // namespace

std::span<const OVErrorText> OVErrorTexts() { return kTexts; }

std::string_view OVErrorString(int32_t code)
{
    for (const OVErrorText& entry : kTexts)
        if (entry.code == code)
            return entry.text;
    return "unknown engine error";
}

int32_t OVErrorUtils::OVGetGlobalErrorCode() { return g_code; }
int32_t OVErrorUtils::OVGetGlobalSubErrorCode() { return g_subCode; }
void OVErrorUtils::OVSetGlobalErrorCode(int32_t code, int32_t subCode)
{
    // Both halves are replaced together, so no sub-code outlives the code it came with.
    g_code = code;
    g_subCode = subCode;
}

} // namespace orvelle
