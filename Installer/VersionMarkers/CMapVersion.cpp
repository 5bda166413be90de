/*
 * Exports the marker reader for character-map files, fixing one marker and one value rule so that
 * reading and comparing agree.
 */
#include "Installer/VersionMarkers/CMapVersion.h"
#include "Installer/VersionMarkers/VersionMarker.h"

using namespace versionmarker;

namespace {
// Must stay in lower case, because ReadMarker lowers the line before searching it.
constexpr const char* kCMapMarker = "/cmapversion";
}

VERSIONMARKER_API int32_t GetCMapVer(const char* path, char* text)
{
    if (!path || !text)
        return kCannotOpen;
    Reading r;
    int32_t rc = ReadMarker(path, kCMapMarker, ValueRule::FromColumn14, &r);
    if (rc == kDelivered)
        CopyText(r, text);
    return rc;
}

VERSIONMARKER_API int32_t CompCMapVers(const char* first, const char* second)
{
    if (!first || !second)
        return kCannotOpen;
    return Compare(first, second, kCMapMarker, kCMapMarker, ValueRule::FromColumn14);
}
