// The engine's global error code: set by a failing engine call, read after
// every call that can fail, cleared with (0, 0). One conversion runs at a
// time, so it is one process-wide pair (code, sub-code).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvelle {

// The codes the conversion acts on. Values never change; new ones go last.
enum OVErrorCode : int32_t {
    kOVNoError = 0,
    kOVCannotOpen = 5,          // unreadable, damaged, or a reader crashed or ran out of time
    kOVPasswordProtected = 8003,
    kOVInvalidPreferences = 8111,
    kOVUnsupportedVersion = 9001,
    // Reader warnings: the file was read, with losses the user is told of.
    kOVWarningFirst = 9050,
    kOVWarningSecond = 9051,
    kOVWarningThird = 9052,
};

struct OVErrorText {
    OVErrorCode code;
    std::string_view text;
};
// Every code with its text, in value order.
std::span<const OVErrorText> OVErrorTexts();
// The code's text; "unknown engine error" for a code not in the table.
std::string_view OVErrorString(int32_t code);

class OVErrorUtils {
public:
    static int32_t OVGetGlobalErrorCode();
    static int32_t OVGetGlobalSubErrorCode();
    static void OVSetGlobalErrorCode(int32_t code, int32_t subCode);
};

} // namespace orvelle
