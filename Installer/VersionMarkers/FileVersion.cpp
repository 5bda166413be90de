/*
 * Exports the marker reader for files whose marker depends on their name; MarkerFor picks it and
 * the shared reader does the rest.
 */
#include "Installer/VersionMarkers/FileVersion.h"
#include "Installer/VersionMarkers/VersionMarker.h"

#include <strings.h>

#include <string>

using namespace versionmarker;

namespace {

std::string MarkerFor(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return "/cmapversion";
    const char* ext = path.c_str() + dot;
    if (strcasecmp(ext, ".db") == 0)
        return "version=";
    if (strcasecmp(ext, ".txt") == 0)
        return "##veltrane file version:";
    // An empty marker is found in no line, so ReadMarker reads to the end and answers kNoMarker.
    return {};
}

} // namespace

VERSIONMARKER_API int32_t GetVer(const char* path, char* text)
{
    if (!path || !text)
        return kCannotOpen;
    Reading r;
    int32_t rc = ReadMarker(path, MarkerFor(path), ValueRule::AfterMarkerSkip1, &r);
    if (rc == kDelivered)
        CopyText(r, text);
    return rc;
}

VERSIONMARKER_API int32_t CompFileVers(const char* first, const char* second)
{
    if (!first || !second)
        return kCannotOpen;
    // Each path picks its own marker, so a ".db" file can be compared with a ".txt" one.
    return Compare(first, second, MarkerFor(first), MarkerFor(second), ValueRule::AfterMarkerSkip1);
}
