// Readers run in the helper process: what travels between the engine and
// the helper, what the engine refuses, and readers that crash, loop, sleep
// or allocate past their limits.
#include "Platform/Orvelle/ReaderHelper.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/GroupPreference.h"
#include "Platform/Orvelle/RtfReader.h"
#include "Platform/Orvelle/TextReader.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace orvelle {
namespace {

using namespace helper;

// Little-endian fields, for answers built by hand.
struct Bytes {
    std::string out;
    template <class T>
    Bytes& Put(T value)
    {
        // Lowest byte first, whatever the machine: Put<uint16_t>(0x1234) appends 0x34, then 0x12.
        // The widening to 64 bits extends the sign, so an int32_t of -1 becomes four 0xff bytes.
        for (size_t i = 0; i < sizeof(T); ++i)
            out += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xff);
        return *this;
    }
    Bytes& Raw(std::string_view bytes)
    {
        out += bytes;
        return *this;
    }
};

// A bare element head: no class, the code, ID 1, no slots, the children.
std::string BareElement(int32_t type, uint32_t children)
{
    // Five fields of four bytes, 20 in all. The children's bytes come straight after the head, so
    // a head that counts one child, followed by another head, makes a nested element without any
    // closing bytes.
    return Bytes().Put<int32_t>(-1).Put(type).Put<uint32_t>(1).Put<uint32_t>(0).Put(children).out;
}

std::string Frame(FrameTag tag, std::string_view payload = {}) { return EncodeFrame(tag, payload); }

// The tail of a well-formed answer: the error frame has to come before the end frame, or the
// collector refuses the end.
std::string Ended() { return Frame(FrameTag::kError, EncodeError(0, 0)) + Frame(FrameTag::kEnd); }

std::unique_ptr<Element> EveryValueKind()
{
    auto root = std::make_unique<ORVParentStory>();
    root->SetId(7);
    std::vector<std::unique_ptr<Value>> values;
    values.push_back(std::make_unique<ValueInteger32>(-5));
    values.push_back(std::make_unique<ValueUnInteger32>(0xfffffffeu));
    values.push_back(std::make_unique<ValueOVID>(42));
    values.push_back(std::make_unique<ValueAlignmentEnum>(3));
    values.push_back(std::make_unique<ValueBool16>(1));
    values.push_back(std::make_unique<ValueChar>(0x20ac));
    values.push_back(std::make_unique<ValueInteger16>(-2));
    values.push_back(std::make_unique<ValueOVReal>(-0.125));
    values.push_back(std::make_unique<ValueAngle>(33.5, 2));
    values.push_back(std::make_unique<ValueLength>(12.25, 3, 4, 1));
    values.push_back(std::make_unique<ValuePercent>(55.5, 1, 99, 1));
    values.push_back(std::make_unique<ValuePoint>(1.5, -2.5, 6));
    values.push_back(std::make_unique<ValueRectangle>(OVRect(1, 2, 3, 4), 5));
    values.push_back(std::make_unique<ValueMatrix>(OVMatrix(1, 2, 3, 4, 5, 6)));
    // The zero byte inside and the 0xff at the end need the explicit length 4; a copy that stopped
    // at the zero would come back as the single letter a.
    values.push_back(std::make_unique<ValueString>(OVString(std::string("a\0b\xff", 4), -3)));
    values.push_back(std::make_unique<ValueSysFile>(OVString("/a/b")));
    values.push_back(std::make_unique<ValueFileSpec>(OVString("c:x"), 9, -1));
    values.push_back(std::make_unique<ValueDateTime>(1999, 12, 31, 23, 59, 58));
    values.push_back(std::make_unique<ValueGradientStopList>(std::vector<OVGradientStop>{{10, 3, 40}, {90, 4, 50}}));
    values.push_back(std::make_unique<ValueVertexList>(std::vector<OVPoint>{{1, 2}, {3, 4}}));
    values.push_back(std::make_unique<ValuePathPointList>(std::vector<OVPathPoint>{{{1, 1}, {2, 2}, {3, 3}}}));
    values.push_back(std::make_unique<ValueIdRefList>(std::vector<uint32_t>{5, 6, 7}));
    values.push_back(std::make_unique<ValueStringList>(std::vector<OVString>{OVString("x"), OVString("yz", 1)}));
    values.push_back(std::make_unique<ValueRangeList>(std::vector<OVRange>{{0, 4}, {9, 12}}));
    values.push_back(std::make_unique<ValueInteger32>()); // never set: travels unset
    auto bare = std::make_unique<Element>(9999);
    int32_t slot = 0;
    // The slot number goes up by two before each use, so the values sit in slots 2, 4, 6 and so on
    // up to 50, and the odd ones stay empty. The test finds a value by its place in the list: the
    // length is the tenth, so it is in slot 20. A value inserted in the middle shifts the later
    // numbers.
    for (auto& value : values)
        bare->SetSlot(slot += 2, std::move(value));
    auto child = std::make_unique<ORVChildStory>();
    child->AddChild(std::move(bare));
    child->AddChild(std::make_unique<ORVCharacterRun>());
    root->AddChild(std::move(child));
    root->AddChild(std::make_unique<ORVParagraphRun>());
    return root;
}

TEST(HelperFramesTest, ElementsAndPreferencesTravelWhole)
{
    const std::unique_ptr<Element> sent = EveryValueKind();
    const std::string bytes = EncodeElement(*sent);
    std::string error;
    const std::unique_ptr<Element> got = DecodeElement(bytes, error);
    ASSERT_TRUE(got) << error;
    // Encoding the decoded tree again and comparing the bytes covers the value kinds that have no
    // check of their own below. It cannot show a mistake that encoding and decoding make alike, so
    // some fields are also read directly.
    EXPECT_EQ(EncodeElement(*got), bytes);
    ASSERT_TRUE(dynamic_cast<ORVParentStory*>(got.get()));
    EXPECT_EQ(got->GetId(), 7u);
    ASSERT_EQ(got->GetChildCount(), 2);
    EXPECT_TRUE(dynamic_cast<ORVParagraphRun*>(got->GetNthChild(1))) << "children keep their order and class";
    const Element* bare = got->GetNthChild(0)->GetNthChild(0);
    ASSERT_EQ(bare->GetElementType(), 9999);
    EXPECT_EQ(bare->GetClassInfo(), nullptr);
    const auto* length = dynamic_cast<const ValueLength*>(bare->PeekSlot(20));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->GetLength(), 12.25);
    EXPECT_EQ(length->GetBase(), 4);
    EXPECT_EQ(length->IsRelative(), 1);
    const auto* text = dynamic_cast<const ValueString*>(bare->PeekSlot(30));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetString().Text(), std::string("a\0b\xff", 4));
    EXPECT_EQ(text->GetString().GetScript(), -3);
    const auto* ranges = dynamic_cast<const ValueRangeList*>(bare->PeekSlot(48));
    ASSERT_TRUE(ranges);
    EXPECT_EQ(ranges->Nth(1)->end, 12);
    ASSERT_TRUE(bare->PeekSlot(50));
    EXPECT_EQ(bare->PeekSlot(50)->IsInitialized(), 0);
    EXPECT_EQ(bare->PeekSlot(1), nullptr) << "slots never set stay unset";

    OVPreferenceList prefs;
    prefs.AddPreference(std::make_unique<OVValuePreference>(VT::kString, 3, OVString("Set"),
                                                            std::make_unique<ValueString>(OVString("ANSI"))));
    auto group = std::make_unique<OVGroupPreference>(4, OVString("Returns"));
    group->GetConstituents().AddPreference(
        std::make_unique<OVValuePreference>(VT::kBoolean, 0, OVString("Extra"), std::make_unique<ValueBool16>(1)));
    prefs.AddPreference(std::move(group));
    prefs.AddPreference(std::make_unique<OVValuePreference>(VT::kInteger, 5, OVString("Unset"), nullptr));
    OVPreferenceList back;
    ASSERT_TRUE(DecodePreferences(EncodePreferences(prefs), back, error)) << error;
    EXPECT_EQ(EncodePreferences(back), EncodePreferences(prefs));
    // The arguments are places in the lists, not IDs: the group with ID 4 stands at place 1, and
    // its first constituent at place 0.
    const auto* extra = dynamic_cast<const ValueBool16*>(GetConstituent(&back, 1, 0)->GetValue());
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->Get(), 1);
    EXPECT_EQ(back.GetNthPreference(2)->GetValue(), nullptr);
}

// Most cases take the good pieces below and spoil one thing, so that the rule under test is what
// refuses them; the text of the error then shows which rule it was.
TEST(HelperFramesTest, MalformedAnswersAreRefusedWhole)
{
    const std::string answer = Frame(FrameTag::kAnswer, EncodeAnswer(1, 0, 0));
    const std::string root = Frame(FrameTag::kRoot, BareElement(500, 0));
    const std::string good = answer + root + Frame(FrameTag::kChunk, EncodeChunk(1, ORVParentStory())) +
                             Frame(FrameTag::kWarning, EncodeInteger(9050)) +
                             Frame(FrameTag::kFormat, EncodeFormat(1, Format("txt", 1, 2))) + Ended();
    std::string deep;
    // kMaxElementDepth heads with one child each, plus the leaf, are one level more than the bound
    // allows. The second string, with one head fewer, is exactly at the bound and must be taken.
    // Together they pin the limit down to a single level.
    for (int i = 0; i < kMaxElementDepth; ++i)
        deep += BareElement(500, 1);
    deep += BareElement(500, 0);
    std::string nested;
    for (int i = 0; i < kMaxElementDepth - 1; ++i)
        nested += BareElement(500, 1);
    nested += BareElement(500, 0);
    const std::string slotted =
        Bytes().Put<int32_t>(-1).Put<int32_t>(500).Put<uint32_t>(1).Put<uint32_t>(1).Put<uint32_t>(3).out;
    // A list of two IDs whose count then says 2^28.
    Element listed(500);
    listed.SetSlot(0, std::make_unique<ValueIdRefList>(std::vector<uint32_t>{1, 2}));
    std::string longList = EncodeElement(listed);
    // The count 2 and the IDs 1 and 2 are searched for as 12 bytes in a row, since the count alone
    // could match elsewhere. Only the first four bytes are replaced, so the list claims 2^28
    // entries but still has the bytes of two.
    const std::string two = Bytes().Put<uint32_t>(2).Put<uint32_t>(1).Put<uint32_t>(2).out;
    ASSERT_NE(longList.find(two), std::string::npos);
    longList.replace(longList.find(two), 4, Bytes().Put<uint32_t>(1u << 28).out);
    struct Case {
        const char* name;
        Operation operation;
        std::string bytes;
        const char* refusal; // null: taken
    };
    // An end frame is a bare 8-byte header, so taking three bytes off good leaves five of it, a
    // header cut short. Taking one off root leaves a full header whose payload lacks a byte.
    // BareElement(0, 0).substr(8) drops the class and the code so that others can be put in front.
    // The format string has 11 characters and says so, which leaves its bound as the reason to
    // refuse it.
    const Case cases[] = {
        {"a whole read", Operation::kRead, good, nullptr},
        {"nesting at its bound", Operation::kRead, answer + Frame(FrameTag::kRoot, nested) + Ended(), nullptr},
        {"a failed read without a root", Operation::kRead,
         Frame(FrameTag::kAnswer, EncodeAnswer(0, 5, 0)) + Frame(FrameTag::kError, EncodeError(5, 0)) +
             Frame(FrameTag::kEnd),
         nullptr},
        {"an unknown frame", Operation::kRead, "X" + std::string(7, '\0') + good, "an unknown frame"},
        {"reserved bytes", Operation::kRead, std::string("A\1\0\0\0\0\0\0", 8), "reserved"},
        {"a length past the bound", Operation::kRead,
         Bytes().Put<uint8_t>('R').Put<uint8_t>(0).Put<uint16_t>(0).Put<uint32_t>(kMaxFrameBytes + 1).out,
         "size bound"},
        {"a header cut short", Operation::kRead, good.substr(0, good.size() - 3), "cut short"},
        {"a payload cut short", Operation::kRead, answer + root.substr(0, root.size() - 1), "cut short"},
        {"no end", Operation::kRead, answer + root + Frame(FrameTag::kError, EncodeError(0, 0)),
         "ended before its end frame"},
        {"nothing at all", Operation::kRead, "", "ended before its end frame"},
        {"a frame after the end", Operation::kRead, good + Frame(FrameTag::kWarning, EncodeInteger(1)),
         "after the end"},
        {"an end with no error code", Operation::kRecognise, answer + Frame(FrameTag::kEnd), "before the error code"},
        {"a recognition without its answer", Operation::kRecognise, Ended(), "without the answer"},
        {"a root before the answer", Operation::kRead, root + answer + Ended(), "root out of place"},
        {"a second root", Operation::kRead, answer + root + root + Ended(), "root out of place"},
        {"preferences in a read", Operation::kRead,
         answer + Frame(FrameTag::kPreferences, EncodePreferences({})) + Ended(), "out of place"},
        {"a root in a recognition", Operation::kRecognise, answer + root + Ended(), "out of place"},
        {"a second error code", Operation::kRead, answer + Frame(FrameTag::kError, EncodeError(0, 0)) + Ended(),
         "second error"},
        {"a request from the helper", Operation::kRead, answer + Frame(FrameTag::kRequest, "") + Ended(),
         "does not take"},
        {"a class that is not its code", Operation::kRead,
         answer + Frame(FrameTag::kRoot, Bytes().Put<int32_t>(0).Put<int32_t>(9999).Raw(BareElement(0, 0).substr(8)).out) +
             Ended(),
         "does not match"},
        {"a class index past the table", Operation::kRead,
         answer + Frame(FrameTag::kRoot, Bytes().Put<int32_t>(100000).Put<int32_t>(1).Raw(BareElement(0, 0).substr(8)).out) +
             Ended(),
         "does not match"},
        {"an unknown value kind", Operation::kRead,
         answer + Frame(FrameTag::kRoot, Bytes().Raw(slotted).Put<uint16_t>(999).Put<int16_t>(1).Put<uint32_t>(0).out) +
             Ended(),
         "unknown value kind"},
        {"a slot past its bound", Operation::kRead,
         answer +
             Frame(FrameTag::kRoot, Bytes()
                                        .Put<int32_t>(-1)
                                        .Put<int32_t>(500)
                                        .Put<uint32_t>(1)
                                        .Put<uint32_t>(1)
                                        .Put<uint32_t>(1u << 20)
                                        .Put<uint16_t>(0)
                                        .Put<int16_t>(1)
                                        .Put<int32_t>(1)
                                        .Put<uint32_t>(0)
                                        .out) +
             Ended(),
         "past its bound"},
        {"a list longer than its bytes", Operation::kRead, answer + Frame(FrameTag::kRoot, longList) + Ended(),
         "count past"},
        {"nesting past the bound", Operation::kRead, answer + Frame(FrameTag::kRoot, deep) + Ended(), "too deep"},
        {"more children than bytes", Operation::kRead, answer + Frame(FrameTag::kRoot, BareElement(500, 100000)) + Ended(),
         "count past"},
        {"bytes after the element", Operation::kRead,
         answer + Frame(FrameTag::kRoot, BareElement(500, 0) + "x") + Ended(), "bytes after the element"},
        {"a chunk without its depth", Operation::kRead, answer + Frame(FrameTag::kChunk, "ab") + Ended(),
         "without its depth"},
        {"a chunk deeper than the bound", Operation::kRead,
         answer + Frame(FrameTag::kChunk, EncodeChunk(kMaxElementDepth + 1, ORVParentStory())) + Ended(),
         "depth past"},
        {"a format string past its bound", Operation::kRead,
         answer + Frame(FrameTag::kFormat, Bytes().Put<int16_t>(1).Put<uint32_t>(0).Put<uint32_t>(0).Put<uint32_t>(11).Raw("abcdefghijk").out) +
             Ended(),
         "format string"},
        {"fields left over", Operation::kRead, answer + Frame(FrameTag::kWarning, "12345") + Ended(),
         "after a frame's fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerCollector collector(c.operation);
        std::string error;
        const bool taken = CollectAnswer(c.bytes, collector, error);
        EXPECT_EQ(taken, c.refusal == nullptr) << error;
        if (c.refusal) {
            // Only a fragment of the message is compared, so the wording around it may change; a
            // refusal for another reason still fails the case.
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

// A reader kind the engine runs in the helper; the helper's own table has
// the reader of that ID.
ReaderKind OutOfProcess(int32_t id, const char* extension = "bad")
{
    // The last field, the create function, is null, so this kind offers no way to make the reader
    // in the engine's process. HelperReader takes only the ID and the first format from it.
    ReaderKind kind{id, OVString("Out of process"), {Format(extension, 0, 0)}, 1, 0, nullptr};
    kind.outOfProcess = true;
    return kind;
}

HelperProgram TestHelper(HelperLimits limits = {})
{
    return {{ORVELLE_TEST_HELPER}, limits};
}

// Command-line arguments end at the first zero byte, and the frames hold many of those, so each
// byte travels as two digits: 'R', which is 0x52, becomes 52. The loop variable has to be
// unsigned, or bytes from 0x80 up could give a negative index.
std::string Hex(std::string_view bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ReaderHelperTest, ACrashTimeOutMemoryOrGarbageIsErrorFiveAndHandsOutNothing)
{
    // The same bytes are refused when cut short, when a failing exit follows or when the byte
    // limit is small, and they are taken at the end of the test with a clean exit. So each of
    // those refusals comes from what its case changes, not from the bytes themselves.
    const std::string valid = Frame(FrameTag::kAnswer, EncodeAnswer(1, 0, 0)) +
                              Frame(FrameTag::kRoot, EncodeElement(ORVPublication())) +
                              Frame(FrameTag::kFormat, EncodeFormat(1, Format("txt", 0, 0))) + Ended();
    auto writes = [](std::string_view bytes, const char* exitCode) {
        return HelperProgram{{ORVELLE_TEST_HELPER, "--write", Hex(bytes), exitCode}, {}};
    };
    // The one CPU second has to run out well before the 20 seconds of wall time, so that the CPU
    // limit is what ends the loop. Both limits give the same sub-code, so the result alone would
    // not tell them apart.
    HelperLimits tight;
    tight.cpuSeconds = 1;
    tight.wallMilliseconds = 20000;
    // A sleeping reader spends next to no CPU time, so the wall clock has to end it, here after
    // 700 ms.
    HelperLimits shortWall;
    shortWall.wallMilliseconds = 700;
    HelperLimits smallMemory;
    smallMemory.memoryBytes = uint64_t(768) << 20;
    // The whole answer has five frames with an 8-byte header each, 40 bytes before any payload, so
    // it is well past 16.
    HelperLimits smallAnswer;
    smallAnswer.maxAnswerBytes = 16;
    struct Case {
        const char* name;
        int32_t reader;
        HelperProgram program;
        int32_t subCode;
    };
    // Cutting nine bytes removes the empty end frame, 8 bytes, and the last byte of the error
    // frame, which leaves a frame half sent: malformed. For an unknown reader RunReaderHelper
    // returns 3, and the empty answer ends cleanly without its frames; RunInHelper counts both as
    // a crash. In the oversized frame 'R' is written as four bytes, the tag and three zeros, and
    // the length follows.
    const Case cases[] = {
        {"a reader that crashes", 201, TestHelper(), kHelperCrashed},
        {"a reader that loops past its CPU seconds", 202, TestHelper(tight), kHelperTimedOut},
        {"a reader that sleeps past the wall clock", 203, TestHelper(shortWall), kHelperTimedOut},
        {"a reader that allocates past the limit", 204, TestHelper(smallMemory), kHelperOutOfMemory},
        {"a reader the helper has not", 299, TestHelper(), kHelperCrashed},
        {"no helper program", 201, HelperProgram{{"/nonexistent/helper"}, {}}, kHelperNotStarted},
        {"garbage", 201, writes("garbage on the pipe", "0"), kHelperMalformed},
        {"an oversized frame", 201, writes(Bytes().Put<uint32_t>('R').Put<uint32_t>(0x7fffffff).out, "0"),
         kHelperMalformed},
        {"a truncated frame", 201, writes(valid.substr(0, valid.size() - 9), "0"), kHelperMalformed},
        {"an answer past the bytes allowed", 201, HelperProgram{{ORVELLE_TEST_HELPER, "--write", Hex(valid), "0"}, smallAnswer},
         kHelperMalformed},
        {"nothing, then a clean exit", 201, writes("", "0"), kHelperCrashed},
        {"a whole answer, then a failing exit", 201, writes(valid, "1"), kHelperCrashed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        if (c.subCode == kHelperOutOfMemory)
            continue; // no address-space limit under the sanitizer
#endif
        // Put in place for one case and taken out at the end of the pass. HelperReader looks the
        // program up when it runs a call, not when it is built, so this object has to live until
        // after the Read.
        ScopedHelperProgram program(c.program);
        HelperReader reader(OutOfProcess(c.reader));
        OVMemXferBytes bytes;
        bytes.Write("some text", 9);
        OVMemStreamRead stream(bytes);
        OVPreferenceList prefs;
        EXPECT_EQ(reader.Read(stream, prefs), 0);
        EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), kOVCannotOpen);
        EXPECT_EQ(OVErrorUtils::OVGetGlobalSubErrorCode(), c.subCode);
        EXPECT_EQ(reader.GetRootElement(), nullptr);
        EXPECT_EQ(reader.GetNextChunkElement(), nullptr);
        EXPECT_EQ(reader.GetNoOfWarnings(), 0);
    }
    // The same whole answer with a clean exit is taken.
    ScopedHelperProgram program(writes(valid, "0"));
    HelperReader reader(OutOfProcess(201));
    OVMemXferBytes bytes;
    OVMemStreamRead stream(bytes);
    EXPECT_EQ(reader.Read(stream, OVPreferenceList()), 1);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 0);
    EXPECT_TRUE(dynamic_cast<ORVPublication*>(reader.GetRootElement().get()));
}

// Root and chunks of a reader, as bytes, with the depths and the format.
std::string ReadAll(OVReader& reader, COVStreamRead& stream, const OVPreferenceList& prefs)
{
    std::string out;
    // A refusal becomes text too, so that two readers can be compared by one string; a caller who
    // expects success has to rule that text out itself.
    if (!reader.Read(stream, prefs))
        return "refused " + std::to_string(OVErrorUtils::OVGetGlobalErrorCode());
    if (auto root = reader.GetRootElement())
        out += EncodeElement(*root);
    // GetChunkStatus speaks of the chunk handed out last, so it is asked after each chunk and
    // before the next one is fetched.
    while (auto chunk = reader.GetNextChunkElement())
        out += std::to_string(ElementUtil::GetChunkStatus()) + EncodeElement(*chunk);
    bool16 found = 0;
    out += reader.GetFormat(found)->GetFormatString() + std::to_string(found);
    // Closed only after the format was asked for, since Close makes a HelperReader forget what the
    // helper found.
    reader.Close();
    return out;
}

// Reads each file twice, once with the reader in this process and once through the manager and the
// helper, and expects the same preferences and the same text from ReadAll. No ScopedHelperProgram
// is set here, so the default program is started: OrvelleReaderHelper has to lie beside the test
// program.
TEST(ReaderHelperTest, RealFilesTakeTheWholeRoadAndReadAsInProcess)
{
    win32::TempFolder folder;
    struct Case {
        const char* name;
        int32_t readerID;
        const char* extension;
        std::string bytes;
        std::function<std::unique_ptr<OVReader>()> inProcess;
    };
    const Case cases[] = {
        {"text", kReaderText, "txt", "First line\r\nSecond\tline caf\xe9\r\n\r\nLast",
         [] { return std::make_unique<TextReader>(); }},
        {"rtf", kReaderRTF, "rtf",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}\\f0\\fs24 Plain {\\b bold} \\f1 \\u8364? "
         "sans\\par\\qc centred\\par}",
         [] { return std::make_unique<RtfReader>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / (std::string("file.") + c.extension);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is opened for reading.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // The braces are needed: with parentheses this line would declare a function.
        OVFileStreamRead stream{OVSysFile(OVString(path))};

        std::unique_ptr<OVReader> own = c.inProcess();
        OVPreferenceList ownPrefs;
        own->FillDefaultPrefs(ownPrefs, stream);
        const std::string expected = ReadAll(*own, stream, ownPrefs);
        // rfind from position 0 tests only the start of the string. Without this check, two
        // readers that both refuse the file with the same code would count as agreeing.
        ASSERT_EQ(expected.rfind("refused", 0), std::string::npos);

        // The built-in reader of the same ID, marked to run in the helper:
        // the engine's manager chooses it through the helper's recognition.
        ScopedReaderKind kind(OutOfProcess(c.readerID, c.extension));
        ReaderManager manager(OVString("readers"));
        manager.DetectReaders();
        manager.LoadAllReaders();
        OVErrorUtils::OVSetGlobalErrorCode(0, 0);
        bool16 answer = 0;
        OVReaderData data = manager.CanImportThis(stream, answer);
        ASSERT_EQ(answer, 1);
        // The built-in reader of the same ID should give the same results, so the class is checked
        // to make sure that the helper does the work.
        ASSERT_TRUE(dynamic_cast<HelperReader*>(data.GetReaderRoot()));
        OVReader& reader = *data.GetReaderRoot();
        OVPreferenceList prefs;
        reader.FillDefaultPrefs(prefs, stream);
        EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 0);
        EXPECT_EQ(EncodePreferences(prefs), EncodePreferences(ownPrefs));
        EXPECT_EQ(ReadAll(reader, stream, prefs), expected);
    }
}

TEST(ReaderHelperTest, ARecogniserThatCrashesIsPassedOverAndTheReaderNoisesNothing)
{
    ScopedHelperProgram program(TestHelper());
    ScopedReaderKind crashes(OutOfProcess(206));
    ReaderManager manager(OVString("readers"));
    manager.DetectReaders();
    manager.LoadAllReaders();
    OVMemXferBytes bytes;
    bytes.Write("plain text", 10);
    OVMemStreamRead stream(bytes);
    // Set to a known value so that the check for 0 below means something: CanReadStream puts back
    // the code it found, whatever that was.
    OVErrorUtils::OVSetGlobalErrorCode(0, 0);
    bool16 answer = 0;
    const OVReaderData data = manager.CanImportThis(stream, answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(data.GetReaderID(), kReaderText) << "the next reader is asked";
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 0) << "a failed recognition leaves the code alone";
    EXPECT_EQ(stream.Tell(), 0u);

    // A reader that writes to its standard output does not reach the frames.
    HelperReader prints(OutOfProcess(205));
    // Printed text that got in among the frames would be refused as malformed, and Read would
    // return 0 with error 5.
    EXPECT_EQ(prints.Read(stream, OVPreferenceList()), 1);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 0);
    EXPECT_TRUE(prints.GetRootElement());
}

} // namespace
} // namespace orvelle
