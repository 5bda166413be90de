// The readers built into the engine, in the order the manager asks them:
// RTF before text, as any RTF file is text too; the older page-layout
// documents last (their reader runs in the helper, so a text or RTF file
// starts no helper to be recognised, and a layout document, binary, is
// never text). Reader 4's format has no reader here.
#include "Platform/Orvelle/ReaderManager.h"

#include "Platform/Orvelle/QxpReader.h"
#include "Platform/Orvelle/RtfReader.h"
#include "Platform/Orvelle/TextReader.h"

namespace orvelle {

std::vector<const ReaderKind*> BuiltInReaderKinds()
{
    static const ReaderKind kRtf{kReaderRTF, OVString("RTF Import Filter"), {Format("rtf", 0x52544620, 0)}, 1, 0,
                                 [] { return std::unique_ptr<OVReader>(std::make_unique<RtfReader>()); }};
    static const ReaderKind kText{kReaderText, OVString("Text Import Filter"), {Format("txt", 0x54455854, 0)}, 1, 0,
                                  [] { return std::unique_ptr<OVReader>(std::make_unique<TextReader>()); }};
    static const ReaderKind kLayout{kReaderQXP33,
                                    OVString("QuarkXPress 3.3-4.1x"),
                                    {Format("qxd", 0, 0), Format("qxt", 0, 0)},
                                    1,
                                    0,
                                    [] { return std::unique_ptr<OVReader>(std::make_unique<QxpReader>()); },
                                    true};
    return {&kRtf, &kText, &kLayout};
}

} // namespace orvelle
