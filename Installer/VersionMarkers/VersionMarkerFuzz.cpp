// Any bytes as a file holding a version marker, read by both rules.
#include "Installer/VersionMarkers/VersionMarker.h"

#include "Platform/Win32/TempFolder.h"

#include <fstream>

// A run fails only when a successful read returns a text longer than kTextLimit; negative codes
// are expected for most inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One folder serves every run in the process, and its single file is truncated and rewritten
    // each time.
    static win32::TempFolder folder;
    std::string path = folder / "marker";
    // The temporary stream is closed at the end of this statement, so ReadMarker finds the
    // complete bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    using versionmarker::ValueRule;
    for (auto [marker, rule] : {std::pair{"/cmapversion", ValueRule::FromColumn14},
                                std::pair{"version=", ValueRule::AfterMarkerSkip1}}) {
        versionmarker::Reading r;
        if (versionmarker::ReadMarker(path, marker, rule, &r) == 0 && r.text.size() > versionmarker::kTextLimit)
            __builtin_trap();
    }
    return 0;
}
