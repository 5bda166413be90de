// Copying the HTML export options from one face (the options, the
// free-standing copy, a saved set of values) into another.
#pragma once

#include <cstdint>

namespace webberly {

// Copies everything of one options face into another, in the order that
// makes the images folder come out right: the sub-folder choice before the
// output file (which recomputes the folder), a set folder after it.
template <typename From, typename To>
void ApplyOptions(From& from, To& to, bool withPages)
{
    to.SetExportMode(from.GetExportMode());
    to.SetUseImagesSubFolder(from.GetUseImagesSubFolder());
    to.SetOutputFile(from.GetOutputFile());
    to.SetTitle(from.GetTitle());
    to.SetPositioningMode(from.GetPositioningMode());
    to.SetMaintainMargins(from.GetMaintainMargins());
    to.SetImageFormat(from.GetImageFormat());
    to.SetImagesFolder(from.GetImagesFolder());
    to.SetNavigationBar(from.GetNavigationBar());
    to.SetGIFPalette(from.GetGIFPalette());
    to.SetColorDepth(from.GetColorDepth());
    to.SetJPEGQuality(from.GetJPEGQuality());
    to.SetReservedChoice(from.GetReservedChoice());
    to.SetGIFInterlace(from.GetGIFInterlace());
    to.SetJPEGFormatMethod(from.GetJPEGFormatMethod());
    to.SetViewInBrowser(from.GetViewInBrowser());
    to.SetBrowser(from.GetBrowser());
    to.SetNonStandardText(from.GetNonStandardText());
    to.SetEncoding(from.GetEncoding());
    for (int32_t i = 0; i < 3; ++i)
        to.SetBrowserListEntry(i, from.GetBrowserListEntry(i));
    if (withPages) {
        const int32_t count = from.GetPageCount();
        to.SetPageCount(count);
        for (int32_t i = count - 1; i >= 0; --i)
            to.SetPage(i, from.GetPageExport(i), from.GetPageFile(i), from.GetPageTitle(i), from.GetBackgroundKind(i),
                       from.GetBackgroundColor(i), from.GetBackgroundImage(i), from.GetTextColorKind(i),
                       from.GetTextColor(i));
    }
}

} // namespace webberly
