// Any bytes through the built-in readers (the layout documents' too): the first byte picks the text
// reader's character set and the RTF reader's options, the rest is the
// file. A refused read sets engine error 5 or 8111 and hands out nothing; a
// read gives a root and a story whose text stream holds whole two-byte
// units and whose runs lie inside it, in order, each freed once.
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/GroupPreference.h"
#include "Platform/Orvelle/QxpReader.h"
#include "Platform/Orvelle/ReaderManager.h"
#include "Platform/Orvelle/RtfReader.h"
#include "Platform/Orvelle/TextReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace orvelle;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int32_t Position(const Element& run, bool end)
{
    const ElementGetterInfo* getter =
        run.GetClassInfo()->FindGetter(end ? "GetEndCharacterPosition" : "GetStartCharacterPosition");
    Check(getter != nullptr);
    const auto* number = dynamic_cast<const ValueInteger32*>(run.PeekSlot(getter->slot));
    Check(number != nullptr);
    return number->Get();
}

// The story's runs: inside the stream, start before end, each kind in order
// and the paragraph runs without gaps.
void CheckStory(const Element& parent)
{
    const auto* child = dynamic_cast<const ORVChildStory*>(parent.GetChild(EL::kORVChildStory));
    Check(child != nullptr);
    const auto* stream = dynamic_cast<const ValueString*>(child->PeekSlot(2));
    Check(stream != nullptr);
    const int32_t length = stream->GetString().Length();
    Check(length % 2 == 0);
    int32_t nextParagraph = 0;
    int32_t nextCharacter = 0;
    for (int32_t i = 0; i < child->GetChildCount(); ++i) {
        const Element& run = *child->GetNthChild(i);
        const bool paragraph = run.GetElementType() == EL::kORVParagraphRun;
        Check(paragraph || run.GetElementType() == EL::kORVCharacterRun);
        const int32_t start = Position(run, false);
        const int32_t end = Position(run, true);
        Check(start % 2 == 0 && end % 2 == 1 && start < end && end < length);
        if (paragraph) {
            Check(start == nextParagraph);
            nextParagraph = end + 1;
        } else {
            Check(start >= nextCharacter);
            nextCharacter = end + 1;
        }
    }
}

// With storyRequired a read must give a story (the text readers always do;
// a layout document may have no text at all).
void ReadOnce(OVReader& reader, COVStreamRead& stream, const OVPreferenceList& prefs, bool storyRequired = true)
{
    const bool16 ok = reader.Read(stream, prefs);
    const int32_t error = OVErrorUtils::OVGetGlobalErrorCode();
    std::unique_ptr<Element> root = reader.GetRootElement();
    bool story = false;
    while (std::unique_ptr<Element> chunk = reader.GetNextChunkElement()) {
        Check(ok);
        if (chunk->GetElementType() == EL::kORVParentStory) {
            CheckStory(*chunk);
            story = true;
        }
        Check(chunk->Clone() != nullptr);
    }
    if (ok) {
        Check(error == kOVNoError && root && (story || !storyRequired));
    } else {
        Check((error == kOVCannotOpen || error == kOVInvalidPreferences) && !root);
    }
    reader.Close();
    OVErrorUtils::OVSetGlobalErrorCode(0, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kSets[] = {"ANSI", "ASCII", "Unicode", "ShiftJIS", "GB2312", "ChineseBig5",
                                        "MacintoshCE", "WindowsGreek"};
    const uint8_t pick = data[0];
    OVMemXferBytes bytes;
    bytes.Write(data + 1, size - 1);
    OVMemStreamRead stream(bytes);

    TextReader text;
    OVPreferenceList textPrefs;
    text.FillDefaultPrefs(textPrefs, stream);
    textPrefs.GetNthPreference(0)->SetValue(ValueString(OVString(kSets[pick % 8])));
    textPrefs.GetNthPreference(1)->SetValue(ValueString(OVString(pick & 8 ? "Macintosh" : "PC")));
    GetConstituent(&textPrefs, 3, 0)->SetValue(ValueBool16(bool16(pick & 16 ? 1 : 0)));
    GetConstituent(&textPrefs, 3, 1)->SetValue(ValueBool16(bool16(pick & 32 ? 1 : 0)));
    GetConstituent(&textPrefs, 4, 0)->SetValue(ValueBool16(bool16(pick & 64 ? 1 : 0)));
    ReadOnce(text, stream, textPrefs);

    RtfReader rtf;
    OVPreferenceList rtfPrefs;
    rtf.FillDefaultPrefs(rtfPrefs, stream);
    for (int32_t i = 0; i < 5; ++i)
        GetConstituent(&rtfPrefs, 0, i)->SetValue(ValueBool16(bool16((pick >> i) & 1)));
    GetConstituent(&rtfPrefs, 1, 1)->SetValue(ValueString(OVString(pick & 128 ? "Column Break" : "No Break")));
    ReadOnce(rtf, stream, rtfPrefs);

    // The layout documents' parser, here in process so that the fuzzer sees
    // into it (the engine runs it in its helper only).
    QxpReader layout;
    layout.CanReadStream(stream);
    ReadOnce(layout, stream, {}, false);

    // Whoever recognises the stream leaves it at its start.
    ReaderManager manager(OVString("/readers"));
    manager.DetectReaders();
    manager.LoadAllReaders();
    bool16 answer = 0;
    manager.CanImportThis(stream, answer);
    Check(stream.Tell() == 0 || !answer);
    return 0;
}
