/*
 * Finds the content type for a file by looking up its extension in one table, scanned from the
 * top. GetMIMETypeOfFile and GetMIMETypeOfName cut off the extension in different ways and leave
 * the lookup and its fallback to GetMIMETypeOfExtension. A name without a dot therefore gives
 * "text/plain" by name but "application/octet-stream" by file. IsLayoutDocumentMIMEType works from
 * the type instead and doesn't use the table.
 */
#include "Plug-ins/Workflow/Lumerin/MimeTypes.h"

#include <strings.h>

#include <filesystem>

namespace lumerin {

namespace {

// Unused extension slots are null, so the scan must test for that; the JPEG row fills all four and
// has no terminator.
struct MimeRow {
    const char* extensions[4];
    const char* type;
};

constexpr const char* kLayoutDocument = "application/x-marrowby";
constexpr const char* kStory = "application/x-scrivle";
constexpr const char* kDesignUpdate = "application/x-scrivle-dud";
// What a server that does not know the type names a layout document.
constexpr const char* kUnknownLayoutDocument = "application/x-unknown-content-type-Marrowby.Document";

// First match wins, in this order.
constexpr MimeRow kMimeTypes[] = {
    {{"mrbd", "mrbt"}, kLayoutDocument},
    {{"skvd"}, kStory},
    {{"skwd"}, kDesignUpdate},
    {{"xdoc"}, "application/x-quark-express"},
    {{"kzv", "8bim"}, "application/x-pixmere"},
    {{"eps", "epsf"}, "image/epsf"},
    {{"pdf"}, "application/pdf"},
    {{"xml"}, "text/xml"},
    {{"html", "htm"}, "text/html"},
    {{"sgml", "sgm"}, "text/x-sgml"},
    {{"tsv", "tab"}, "text/tab-separated-values"},
    {{"csv", "comma"}, "text/comma-separated-values"},
    {{"rtx"}, "text/richtext"},
    {{"rtf"}, "text/rtf"},
    {{"jpeg", "jfif", "jpg", "jff"}, "image/jpeg"},
    {{"tiff", "tif"}, "image/tiff"},
    {{"giff", "gif"}, "image/gif"},
    {{"text", "txt"}, "text/plain"},
};

} // namespace

void GetMIMETypeOfExtension(const ZelString& extension, ZelString* type)
{
    if (!type)
        return;
    for (const MimeRow& row : kMimeTypes)
        for (const char* e : row.extensions)
            if (e && ::strcasecmp(e, extension.GrabCString()) == 0) {
                *type = ZelString(row.type);
                return;
            }
    *type = ZelString("application/octet-stream");
}

void GetMIMETypeOfName(const ZelString& name, ZelString* type)
{
    // "a.b.pdf" gives "pdf"; "name." gives an empty extension and so the fallback type.
    const std::string& n = name.GetPlatformString();
    const size_t dot = n.rfind('.');
    if (dot == std::string::npos) {
        if (type)
            *type = ZelString("text/plain");
        return;
    }
    GetMIMETypeOfExtension(ZelString(n.substr(dot + 1)), type);
}

ZelString LayoutDocumentMIMEType() { return ZelString(kLayoutDocument); }

// An exact comparison, case included; a type with parameters after it doesn't match.
bool16 IsLayoutDocumentMIMEType(const ZelString& type)
{
    for (const char* t : {kLayoutDocument, kUnknownLayoutDocument, kStory, kDesignUpdate})
        if (type.GetPlatformString() == t)
            return kTrue;
    return kFalse;
}

ZelString* GetMIMETypeOfFile(const SysFile& file)
{
    auto* type = new ZelString();
    std::string extension = std::filesystem::path(file.GetPath()).extension().string();
    // extension() keeps the dot, which the table's entries lack. For a file named just ".pdf" it
    // is empty, so the fallback type results.
    if (!extension.empty())
        extension.erase(0, 1); // the "."
    GetMIMETypeOfExtension(ZelString(extension), type);
    return type;
}

} // namespace lumerin
