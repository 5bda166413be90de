// The warnings text and file.
#include "Plug-ins/Filters/Quennet/warnings/WarningsFile.h"

#include "Platform/Host/Database/FileReplacement.h"

namespace quennet {

// Joins the logged warnings into text, turns that text into the bytes of the file and puts them in
// the target's place.
ZelString WarningsText(const WarningLogger& log)
{
    std::string text;
    ZelString warning;
    for (int32_t i = 0; log.GetNthString(i, warning); ++i) {
        text += warning.GetPlatformString();
        text += '\n';
    }
    return ZelString(text);
}

std::string WarningsFileBytes(const ZelString& text)
{
    const std::string& in = text.GetPlatformString();
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    for (size_t i = 0; i < in.size(); ++i) {
        // Looks back in the input, not the output: "a\r\nb\n" gains a single CR, before its last
        // line feed.
        if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))
            out += '\r';
        out += in[i];
    }
    return out;
}

bool SaveWarningsFile(const std::string& path, const ZelString& text)
{
    const std::string bytes = WarningsFileBytes(text);
    host::FileReplacement file(path);
    // Commit is reached only after a complete write.
    return file.Descriptor() >= 0 && file.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) &&
           file.Commit();
}

} // namespace quennet
