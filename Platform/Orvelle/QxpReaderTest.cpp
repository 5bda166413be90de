// The older page-layout documents' reader: the parser's drawing calls as
// stories (driven here as the parser would, since no sample document
// exists), its bounds, and the reader run for real in the helper.
#include "Platform/Orvelle/QxpReader.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/ReaderHelper.h"

#include <librevenge/librevenge.h>

#include <gtest/gtest.h>

#include <cstring>

namespace orvelle {
namespace {

using librevenge::RVNGDrawingInterface;
using librevenge::RVNGPropertyList;

const Value* Getter(const Element& element, const char* name)
{
    const ElementGetterInfo* getter = element.GetClassInfo()->FindGetter(name);
    // Null can mean that the class has no such getter or that the slot holds no value. The checks
    // on bold and italic below rely on the second meaning.
    return getter ? element.PeekSlot(getter->slot) : nullptr;
}

std::u16string StoryUnits(const Element& parent)
{
    const Element* child = parent.GetChild(EL::kORVChildStory);
    // dynamic_cast of a null pointer gives null, so the one test below covers a missing child, a
    // missing stream and a value of another type.
    const auto* stream = dynamic_cast<const ValueString*>(child ? Getter(*child, "GetTextStream") : nullptr);
    // A visible marker, so that a missing stream cannot pass for an empty story in a comparison.
    if (!stream)
        return u"<none>";
    // The text is held as raw bytes, two for each UTF-16 unit. Copying them with memcpy avoids
    // reading a char buffer through a char16_t pointer.
    std::u16string units(stream->GetString().Text().size() / 2, u'\0');
    std::memcpy(units.data(), stream->GetString().Text().data(), units.size() * 2);
    return units;
}

RVNGPropertyList Props(std::initializer_list<std::pair<const char*, const char*>> texts)
{
    RVNGPropertyList props;
    for (const auto& [name, value] : texts)
        props.insert(name, value);
    return props;
}

TEST(QxpReaderTest, TextObjectsBecomeStoriesWithTheirRunsAndFonts)
{
    QxpReader reader;
    const bool16 read = reader.ReadDrawing([](RVNGDrawingInterface& d) {
        d.startDocument({});
        // No text object is open yet, so this must not appear in the first story compared below.
        d.insertText("outside any text object");
        d.startPage({});
        d.drawRectangle({});
        d.startTextObject({});
        RVNGPropertyList first = Props({{"fo:text-align", "center"}});
        // Becomes 720 twips, which the check further down reads back as 36 points.
        first.insert("fo:margin-left", 0.5); // inches
        first.insert("fo:margin-bottom", 6.0, librevenge::RVNG_POINT);
        d.openParagraph(first);
        RVNGPropertyList bold = Props({{"style:font-name", "Serif One"}, {"fo:font-weight", "bold"}});
        bold.insert("fo:font-size", 12.0, librevenge::RVNG_POINT);
        d.openSpan(bold);
        d.insertText("H\xc3\xa9llo");
        d.insertSpace();
        // The span closes before the paragraph does, as it also does below. The paragraph's end
        // therefore has to take the style remembered from the last text, not the current one.
        d.closeSpan();
        d.openSpan(Props({{"style:font-name", "Sans Two"}, {"fo:font-style", "italic"},
                          {"style:text-underline-type", "single"}}));
        // The two control characters sit inside the word, so the test sees them removed without
        // the text around them being lost or split.
        d.insertText("w\x01or\x7fld");
        d.insertTab();
        d.closeSpan();
        d.closeParagraph();
        d.openParagraph(Props({{"fo:text-align", "justify"}}));
        // The first font is named a second time. It must get its old ID back and add no third
        // entry to the list.
        d.openSpan(Props({{"style:font-name", "Serif One"}}));
        d.insertText("Second");
        d.insertLineBreak();
        d.insertText("line");
        d.closeSpan();
        d.closeParagraph();
        d.endTextObject();
        d.startTextObject({});
        d.openParagraph({});
        // There is no span and no closeParagraph here. The text must still come out, in the
        // default style and with no paragraph end added to it.
        d.insertText("Box two, no end of paragraph");
        d.endTextObject();
        d.endPage();
        d.endDocument();
        return true;
    });
    ASSERT_EQ(read, 1);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), 0);
    ASSERT_TRUE(dynamic_cast<ORVPublication*>(reader.GetRootElement().get()));

    // Chunks come in the order they were added: the font list, then the stories as drawn.
    const std::unique_ptr<Element> fonts = reader.GetNextChunkElement();
    ASSERT_TRUE(fonts && fonts->GetElementType() == EL::kORVFontList);
    EXPECT_EQ(ElementUtil::GetChunkStatus(), 1);
    ASSERT_EQ(fonts->GetChildCount(), 2) << "one entry a font, however often it is named";
    const auto* name = dynamic_cast<const ValueString*>(Getter(*fonts->GetNthChild(1), "GetName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetString().Text(), "Sans Two");
    // The root has 1, the list 2 and the first font 3, so the second font has 4.
    EXPECT_EQ(fonts->GetNthChild(1)->GetId(), 4u);

    const std::unique_ptr<Element> first = reader.GetNextChunkElement();
    ASSERT_TRUE(first && first->GetElementType() == EL::kORVParentStory);
    EXPECT_EQ(StoryUnits(*first), u"H\u00e9llo world\t\rSecond\nline\r") << "control characters are left out";
    const Element& child = *first->GetChild(EL::kORVChildStory);
    struct Run {
        int32_t type;
        int32_t start, end;
    };
    // Positions count bytes, two for each unit, and the end is inclusive. "Héllo " is 6 units, so
    // 0 to 11. "world", the tab and the paragraph end are 7 units, so 12 to 25. The second
    // paragraph has 12 units, so 26 to 49. Paragraph runs come before character runs.
    const Run runs[] = {
        {EL::kORVParagraphRun, 0, 25},  {EL::kORVParagraphRun, 26, 49}, {EL::kORVCharacterRun, 0, 11},
        {EL::kORVCharacterRun, 12, 25}, {EL::kORVCharacterRun, 26, 49},
    };
    // A fatal check, because the loop and the lines after it reach for children by number and use
    // them without testing for null.
    ASSERT_EQ(child.GetChildCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Element& run = *child.GetNthChild(i);
        EXPECT_EQ(run.GetElementType(), runs[i].type);
        EXPECT_EQ(dynamic_cast<const ValueInteger32*>(Getter(run, "GetStartCharacterPosition"))->Get(), runs[i].start);
        EXPECT_EQ(dynamic_cast<const ValueInteger32*>(Getter(run, "GetEndCharacterPosition"))->Get(), runs[i].end);
    }
    // Each run carries its style as its own first child, so the getters are asked there and not on
    // the run.
    const Element& centred = *child.GetNthChild(0)->GetNthChild(0);
    EXPECT_EQ(dynamic_cast<const ValueAlignmentEnum*>(Getter(centred, "GetAlignment"))->Get(), 1);
    EXPECT_EQ(dynamic_cast<const ValueLength*>(Getter(centred, "GetLeftIndent"))->GetLength(), 36.0);
    EXPECT_EQ(dynamic_cast<const ValueLength*>(Getter(centred, "GetSpaceAfter"))->GetLength(), 6.0);
    const Element& justified = *child.GetNthChild(1)->GetNthChild(0);
    EXPECT_EQ(dynamic_cast<const ValueAlignmentEnum*>(Getter(justified, "GetAlignment"))->Get(), 3);
    const Element& boldRun = *child.GetNthChild(2)->GetNthChild(0);
    EXPECT_EQ(dynamic_cast<const ValueOVID*>(Getter(boldRun, "GetFont"))->Get(), 3u);
    // Stored as 24 half points and handed out as 12 points again.
    EXPECT_EQ(dynamic_cast<const ValueLength*>(Getter(boldRun, "GetFontSize"))->GetLength(), 12.0);
    // These checks ask whether a value is present, not what it holds. An attribute that is off is
    // expected to leave its slot empty.
    EXPECT_TRUE(Getter(boldRun, "GetBold"));
    EXPECT_FALSE(Getter(boldRun, "GetItalics"));
    const Element& italicRun = *child.GetNthChild(3)->GetNthChild(0);
    EXPECT_TRUE(Getter(italicRun, "GetItalics"));
    EXPECT_TRUE(Getter(italicRun, "GetUnderline"));
    EXPECT_EQ(dynamic_cast<const ValueOVID*>(Getter(italicRun, "GetFont"))->Get(), 4u);

    const std::unique_ptr<Element> second = reader.GetNextChunkElement();
    ASSERT_TRUE(second);
    EXPECT_EQ(StoryUnits(*second), u"Box two, no end of paragraph");
    // Null marks the end, so the text before startTextObject did not become a third story.
    EXPECT_EQ(reader.GetNextChunkElement(), nullptr);
}

TEST(QxpReaderTest, RefusedOrUnboundedDocumentsAreErrorFiveAndHandOutNothing)
{
    struct Case {
        const char* name;
        std::function<bool(RVNGDrawingInterface&)> draw;
    };
    const Case cases[] = {
        {"the parser refuses", [](RVNGDrawingInterface& d) {
             // Leaves an open story with text in it when the parse refuses, to show that half a
             // document is not handed out.
             d.startTextObject({});
             d.insertText("half");
             return false;
         }},
        {"more text objects than the bound", [](RVNGDrawingInterface& d) {
             // The <= makes one start more than the bound, 100001 in all. The parse itself reports
             // success, so the refusal must come from the overflow mark.
             for (size_t i = 0; i <= QxpReader::kMaxStories; ++i) {
                 d.startTextObject({});
                 d.endTextObject();
             }
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case, so nothing left from the one before can satisfy the checks.
        QxpReader reader;
        EXPECT_EQ(reader.ReadDrawing(c.draw), 0);
        EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), kOVCannotOpen);
        // The root is set after the checks in ReadDrawing, so a refused document must not have
        // one.
        EXPECT_EQ(reader.GetRootElement(), nullptr);
        EXPECT_EQ(reader.GetNextChunkElement(), nullptr);
    }
}

TEST(QxpReaderTest, TheBuiltInKindRunsInTheHelperAndRefusesWhatIsNoDocument)
{
    const ReaderKind* layout = nullptr;
    for (const ReaderKind* kind : ReaderKinds())
        if (kind->readerID == kReaderQXP33)
            layout = kind;
    // Fatal, since the lines below go through this pointer.
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->outOfProcess);
    EXPECT_STREQ(layout->formats.at(0).GetFormatString(), "qxd");
    EXPECT_STREQ(layout->formats.at(1).GetFormatString(), "qxt");

    ReaderManager manager(OVString("readers"));
    manager.DetectReaders();
    manager.LoadAllReaders();
    OVMemXferBytes bytes;
    // The length is given because the data holds zero bytes, at which a string function would
    // stop. The 28 bytes are 6 at the front and 22 of text.
    bytes.Write("\0\0MM\0\0binary but no document", 28);
    OVMemStreamRead stream(bytes);
    // Starts at 1 so that the check passes just when the call really writes 0.
    bool16 answer = 1;
    manager.CanImportThis(stream, answer);
    EXPECT_EQ(answer, 0) << "the parser, asked in the helper, does not take it";

    // Read in the helper for real: the parser's refusal is the reader's own
    // error 5, not a failure of the helper.
    HelperReader reader(*layout);
    EXPECT_EQ(reader.Read(stream, OVPreferenceList()), 0);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalErrorCode(), kOVCannotOpen);
    EXPECT_EQ(OVErrorUtils::OVGetGlobalSubErrorCode(), 0);
    EXPECT_EQ(reader.GetRootElement(), nullptr);
}

} // namespace
} // namespace orvelle
