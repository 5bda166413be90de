#include "Workgroup/Carrowick/ui/CRunTextCtrl.h"

namespace {

constexpr std::string_view kEllipsis = "...";

} // namespace

std::string EllipsizeText(const std::string& text, size_t width, bool pathEllipsis)
{
    if (text.size() <= width)
        return text;
    if (width <= kEllipsis.size())
        return std::string(kEllipsis.substr(0, width));
    if (pathEllipsis) {
        size_t sep = text.find_last_of("\\/");
        if (sep != std::string::npos && sep > 0) {
            std::string last = text.substr(sep);
            if (last.size() + kEllipsis.size() < width) {
                size_t keep = width - kEllipsis.size() - last.size();
                return text.substr(0, keep) + std::string(kEllipsis) + last;
            }
            // The last component alone is too long: the end goes instead.
        }
    }
    return text.substr(0, width - kEllipsis.size()) + std::string(kEllipsis);
}
