/*
 * Formats a byte count either with a unit from the installed loader or in a shorter style with
 * fixed units. Fractions pass through one helper that applies the user's locale for that single
 * conversion. The loader is shared by all threads through an atomic pointer.
 */
#include "Workgroup/Shared/ByteSizeText.h"

#include "Workgroup/Shared/NoCaseText.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>

namespace {

std::atomic<StringResourceLoader> gLoader{nullptr};

constexpr uint32_t kGigabytes = 7149, kMegabytes = 7150, kKilobytes = 7151;

std::string Unit(uint32_t id, const char* english)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // installs a new loader in between.
    StringResourceLoader loader = gLoader.load();
    std::string text = loader ? loader(id) : std::string();
    return text.empty() ? english : text;
}

// "%.1f" of value in the user's locale.
std::string OneDecimal(double value)
{
    // uselocale changes the calling thread only; the old locale must come back before returning,
    // or the thread's later formatting would follow the user's.
    locale_t previous = uselocale(UserLocale());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    uselocale(previous);
    return buf;
}

} // namespace

void SetStringResourceLoader(StringResourceLoader loader) { gLoader.store(loader); }

std::string FormatByteSize(uint64_t bytes)
{
    double v = static_cast<double>(bytes);
    std::string text;
    if (v / 1073741824.0 >= 1)
        text = OneDecimal(v / 1073741824.0) + " " + Unit(kGigabytes, "GB");
    else if (v / 1048576.0 >= 1)
        text = OneDecimal(v / 1048576.0) + " " + Unit(kMegabytes, "MB");
    else if (v / 1024.0 >= 1)
        text = OneDecimal(v / 1024.0) + " " + Unit(kKilobytes, "KB");
    else
        text = std::to_string(bytes) + "   ";
    // Every language's units are two characters, so ".0" sits 5th and 4th
    // from the end.
    size_t n = text.size();
    // For "12.0 GB", n is 7: index 2 is the point and index 3 the zero, which leaves "12 GB". The
    // length test keeps n - 5 from wrapping on short texts.
    if (n > 5 && text[n - 5] == '.' && text[n - 4] == '0')
        text.erase(n - 5, 2);
    return text;
}

std::string FormatByteSizeShort(uint64_t bytes)
{
    char buf[64];
    if (bytes == 0)
        return "0K";
    if (bytes < 1024)
        std::snprintf(buf, sizeof buf, "%" PRIu64 "b", bytes);
    else if (bytes < 0x100000)
        std::snprintf(buf, sizeof buf, "%" PRIu64 "KB", bytes / 1024);
    else if (bytes < 0xA00000)
        return OneDecimal(static_cast<double>(bytes) / 1048576.0) + "MB";
    else
        std::snprintf(buf, sizeof buf, "%" PRIu64 "MB", bytes / 1048576);
    return buf;
}
