// The code table, expanded from the one list in TiffErrors.h.
#include "Required/Tagwell/tiff/TiffErrors.h"

namespace tagwell::tiff {

namespace {
constexpr ErrorInfo kErrors[] = {
#define TAGWELL_TIFF_ROW(name, value, text) {value, #name, text},
    TAGWELL_TIFF_ERRORS(TAGWELL_TIFF_ROW)
#undef TAGWELL_TIFF_ROW
};
} // namespace

const ErrorInfo* ErrorTable(unsigned* count)
{
    *count = sizeof(kErrors) / sizeof(kErrors[0]);
    return kErrors;
}

const char* ErrorText(uint16_t code)
{
    if (code == kImOk)
        return "success";
    for (const ErrorInfo& e : kErrors)
        if (e.code == code)
            return e.text;
    return "unknown error";
}

} // namespace tagwell::tiff
