// The handler plug-in loaded into a host beside the table plug-in: the
// reader's handler table built from the object model, and handlers reading
// and writing the values of real attribute objects.
#include "Plug-ins/Filters/Bracketon/TagHandlerRows.h"
#include "Plug-ins/Filters/Bracketon/TagValueCodecs.h"
#include "Plug-ins/Filters/TaggedText/ITTAttrHandler.h"
#include "Plug-ins/Filters/TaggedText/TTErrorList.h"
#include "Plug-ins/Filters/TaggedText/TTHandlerTable.h"

#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Gridmere/attributes/ITableAttr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string_view>

namespace bracketon {
namespace {

using taggedtext::ITTAttrHandler;

// One host serves all the tests of the suite: it is started once, and the tests reach its
// attribute objects through Handler, which looks the row up by long tag and creates an object of
// the row's class. Values stored in one object are not seen by the next, but the loaded plug-ins
// and the host itself are shared.
class BracketonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new win32::TempFolder;
        // The path is in the environment before the host is made, so both its construction and its
        // start-up see the temporary folder. The temporary string may die at the end of the
        // statement because setenv copies its arguments.
        setenv("VELTRANE_WORKSPACE", (folder->Path() + "/Session.vws").c_str(), 1);
        host = new host::PlugInHost;
        std::string error = host::RegisterHostParts(*host);
        // Each step runs only while error is empty, so the first failure is the one kept and
        // nothing is loaded or started after it. The table plug-in is loaded as well because the
        // handler table is expected to hold entries for its attributes.
        for (const char* module : {GRIDMERE_MODULE, BRACKETON_MODULE})
            if (error.empty())
                error = host->LoadPlugIn(module).error;
        if (error.empty())
            error = host->StartUp();
        // A failed start is kept as text and raised by SetUp, so each test of the suite fails with
        // the reason instead of running against a host that did not start.
        startError = new std::string(error);
    }
    static void TearDownTestSuite()
    {
        // The host is shut down and deleted while the folder holding its workspace path still
        // exists.
        host->ShutDown();
        delete host;
        delete folder;
        delete startError;
    }
    void SetUp() override { ASSERT_EQ(*startError, ""); }

    // The tag must be a row's long tag, compared by its characters; a short tag such as "cs" finds
    // nothing. An unknown tag records a failure and answers the first row, since a function that
    // returns a reference must still return one and cannot use the ASSERT macros.
    static const TTHandlerRow& Row(std::string_view tag)
    {
        for (const TTHandlerRow& r : HandlerRows())
            if (tag == r.longTag)
                return r;
        ADD_FAILURE() << "no row " << tag;
        return HandlerRows()[0];
    }
    // A new attribute of the row's class, held through its handler.
    static InterfacePtr<ITTAttrHandler> Handler(std::string_view tag)
    {
        // The row needs an attached class: a row with attachedClass 0 is on no attribute and gives
        // no class to create. The handler is an interface of the attribute object, so the tests
        // can ask the same object for its value interface.
        return InterfacePtr<ITTAttrHandler>(
            static_cast<ITTAttrHandler*>(CreateObject(ClassID(Row(tag).attachedClass), taggedtext::IID_ITTATTRHANDLER)));
    }

    static inline win32::TempFolder* folder = nullptr;
    static inline host::PlugInHost* host = nullptr;
    static inline std::string* startError = nullptr;
};

TEST_F(BracketonTest, TheHandlerTableHoldsEveryAttachedHandlerOfALoadedClass)
{
    // The service class of every plug-in: the host's marker and its provider
    // of no service.
    InterfacePtr<IObjectModel> model(host->HostObject(), IObjectModel::kDefaultIID);
    InterfacePtr<IClassInfo> service(model->QueryClassInfo(ClassID(0x9306)));
    ASSERT_TRUE(service);
    // These two pairs are the ones Describe writes for class 0x9306 in table 528. They are
    // literals there and not taken from the handler rows, so a change to one place needs the same
    // change here.
    EXPECT_EQ(service->GetImplementation(ZelIID(0x2205)), ImplementationID(0x72f));
    EXPECT_EQ(service->GetImplementation(ZelIID(0x124)), ImplementationID(0x1d7));

    taggedtext::TTHandlerTable table;
    taggedtext::BuildHandlerTable(table, host->HostObject());

    // The host's own list of text attribute classes is the measure for the text entries of the
    // table, so a host attribute without a handler row shows up as a missing entry below.
    std::set<uint32_t> hostText;
    for (const auto& [cls, iid] : host::TextAttributeClasses())
        hostText.insert(cls.Get());
    size_t textEntries = 0, tableEntries = 0;
    std::set<uint32_t> classes;
    for (const taggedtext::TTHandlerEntry& e : table.Entries()) {
        classes.insert(e.attributeClass.Get());
        const TTHandlerRow* row = nullptr;
        for (const TTHandlerRow& r : HandlerRows())
            if (r.attachedClass == e.attributeClass.Get())
                row = &r;
        // A fatal check, because row is dereferenced from here on. An entry whose class no row is
        // attached to ends the test.
        ASSERT_NE(row, nullptr) << std::hex << e.attributeClass.Get();
        EXPECT_EQ(e.longName, WideString(ZelString(row->longTag)).Get());
        EXPECT_EQ(e.shortName, WideString(ZelString(row->shortTag)).Get());
        // Compared with the interface the handler answers, not with FamilyValueInterface, since
        // the two differ for three handlers.
        EXPECT_EQ(e.valueInterface, AnsweredValueInterface(*row)) << row->longTag;
        if (e.kind == taggedtext::kTTHandlerTextAttribute) {
            ++textEntries;
            // The level follows from the first letter of the long tag: pLeftIndent is expected at
            // 1 and cSize at 0. Table attributes are at 0 too, so the level alone does not tell
            // them from character attributes.
            EXPECT_EQ(e.level, row->longTag[0] == 'p' ? 1 : 0) << row->longTag;
        } else {
            ++tableEntries;
            EXPECT_EQ(e.level, 0);
            EXPECT_EQ(row->longTag[0], 't') << row->longTag;
        }
    }
    // Equal counts alone would let a doubled entry hide a missing one, so the loop after it also
    // looks for each host class by its ID.
    EXPECT_EQ(textEntries, hostText.size()) << "every host text attribute carries its handler";
    for (uint32_t cls : hostText)
        EXPECT_TRUE(classes.count(cls)) << std::hex << cls;
    EXPECT_GT(tableEntries, 0u) << "the table plug-in's attributes carry theirs";

    // Names are found trimmed; the four unattached handlers are not found.
    EXPECT_EQ(table.Lookup(u" cSize ")->attributeClass, ClassID(Row("cSize").attachedClass));
    // The short name leads to an entry as well as the long one; "cs" is the short tag of cSize.
    EXPECT_NE(table.Lookup(u"cs"), nullptr);
    for (const char16_t* unattached : {u"cBoutenOffset", u"rOffset", u"rSpacing", u"cBoutenFont"})
        EXPECT_EQ(table.Lookup(unattached), nullptr);
}

// The steps share one attribute object and build on each other's value: 12.5 is read and written,
// the unusable texts leave 12, and 7 is then stored for the stream step to keep.
TEST_F(BracketonTest, AHandlerReadsAndWritesItsAttributeObject)
{
    InterfacePtr<ITTAttrHandler> size = Handler("cSize");
    ASSERT_TRUE(size);
    ZelString name;
    size->GetLongTagName(name);
    EXPECT_EQ(name.GetPlatformString(), "cSize");
    size->GetShortTagName(name);
    EXPECT_EQ(name.GetPlatformString(), "cs");
    ClassID cls;
    // The row keeps the class a handler answers apart from the class it is attached to. The object
    // was created from attachedClass, but the answer is checked against answersClass.
    size->GetAttributeClassID(cls);
    EXPECT_EQ(cls, ClassID(Row("cSize").answersClass));

    // Asked of the handler itself, so Get shows directly what ReadValue stored in the object.
    InterfacePtr<ITextAttrRealNumber> value(size, ITextAttrRealNumber::kDefaultIID);
    ASSERT_TRUE(value);
    EXPECT_EQ(size->ReadValue(ZelString("12.5"), nullptr), taggedtext::kTTValueOK);
    EXPECT_EQ(value->Get(), 12.5);
    // The string starts with other text, so a WriteValue that appended to it or left it alone
    // would be noticed.
    ZelString text("old");
    size->WriteValue(text, nullptr);
    EXPECT_EQ(text.GetPlatformString(), "12.5");

    // Text that cannot be used stores the default and says why.
    struct Case {
        const char* text;
        taggedtext::TTValueStatus status;
    } cases[] = {{"", taggedtext::kTTValueEmpty}, {"x", taggedtext::kTTValueNotConverted}, {"5000", taggedtext::kTTValueOutOfRange}};
    for (const Case& c : cases) {
        // 99 is neither the default nor any of the texts. Without it the second and third cases
        // would pass on the 12 left by the first, even if ReadValue stored nothing.
        value->Set(99);
        EXPECT_EQ(size->ReadValue(ZelString(c.text), nullptr), c.status) << c.text;
        EXPECT_EQ(value->Get(), 12) << c.text << ": the host's default is stored";
    }

    // A reading stream changes nothing.
    size->ReadValue(ZelString("7"), nullptr);
    const char bytes[] = "13";
    // The length 2 leaves out the terminating zero. The stream holds a usable size, so 13 in place
    // of 7 would show that StreamValue had read it.
    InterfacePtr<IZelStream> reading(StreamUtil::CreatePointerStreamRead(bytes, 2));
    size->StreamValue(reading.get(), 4, nullptr);
    EXPECT_EQ(value->Get(), 7);

    // A writing stream takes the value text, escaped, in the file's encoding.
    InterfacePtr<ITTAttrHandler> typeface = Handler("cTypeface");
    ASSERT_TRUE(typeface);
    EXPECT_EQ(typeface->ReadValue(ZelString("Bold<Wide>"), nullptr), taggedtext::kTTValueOK);
    std::vector<uint8_t> written;
    host::MemoryStream writing(&written);
    typeface->StreamValue(&writing, 1, nullptr); // ASCII
    // Each angle bracket gains a backslash in the stream, so the ten characters read come out as
    // twelve. WriteValue and StreamValue therefore differ for such a text.
    EXPECT_EQ(std::string(written.begin(), written.end()), "Bold\\<Wide\\>");
}

TEST_F(BracketonTest, EachFamilyReachesItsValueInterface)
{
    // Each text must already be in the form the writer gives, because it is compared with itself
    // after the round trip. The families listed name no document resource, so a null database is
    // enough for them.
    struct Case {
        const char* tag;
        const char* text;
    } cases[] = {
        {"pLeftIndent", "36"},            // real
        {"cNoBreak", "1"},                // boolean
        {"pBodyAlignment", "Center"},     // enumeration
        {"cCase", "All Caps"},            // enumeration
        {"pTabRuler", "36,Left,.,0,;"},   // tab stops
        {"tCellAttrBottomInset", "4.5"},  // table real
    };
    for (const Case& c : cases) {
        InterfacePtr<ITTAttrHandler> handler = Handler(c.tag);
        ASSERT_TRUE(handler) << c.tag;
        EXPECT_EQ(handler->ReadValue(ZelString(c.text), nullptr), taggedtext::kTTValueOK) << c.tag;
        ZelString written;
        handler->WriteValue(written, nullptr);
        EXPECT_EQ(written.GetPlatformString(), c.text) << c.tag;
    }
}

// A font value names a family of the document, added when it lacks it
// (installed or not), and writes back as the family's name.
// The import messages read in English wherever the English text differs
// from the key; the other keys stand as they are.
TEST_F(BracketonTest, TheImportMessagesHaveTheirEnglishTexts)
{
    // DescribeMessages puts only the messages with an English text into the string table. For the
    // rest m.english is null, Translate has no entry to use, and the key itself is expected.
    for (const taggedtext::TTMessage& m : taggedtext::Messages()) {
        SCOPED_TRACE(m.code);
        ZelString text(m.key);
        text.Translate();
        EXPECT_EQ(text.GetPlatformString(), m.english ? m.english : m.key);
    }
}

// The attribute holds only the UID of a family, so reading and writing both need the database: the
// name is turned into a UID on the way in and looked up again on the way out.
TEST_F(BracketonTest, FontValuesNameTheDocumentsFamilies)
{
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(files->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<ITTAttrHandler> font = Handler("cFont");
    InterfacePtr<ITextAttrUID> value(font, ITextAttrUID::kDefaultIID);
    ASSERT_TRUE(font && value);
    for (const char* family : {"DejaVu Sans", "Nowhere Sans"}) {
        SCOPED_TRACE(family);
        EXPECT_EQ(font->ReadValue(ZelString(family), db), taggedtext::kTTValueOK);
        // Resolving the stored UID in the same database shows that it stands for a real family
        // object there and not merely for a number that writes back well.
        InterfacePtr<IFontFamily> named(db, value->Get(), IFontFamily::kDefaultIID);
        ASSERT_TRUE(named);
        EXPECT_EQ(named->GetFamilyName(), ZelString(family));
        ZelString written;
        font->WriteValue(written, db);
        EXPECT_EQ(written, ZelString(family));
    }
    EXPECT_EQ(font->ReadValue(ZelString(""), db), taggedtext::kTTValueEmpty);
    files->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

TEST_F(BracketonTest, ColourValuesNameTheDocumentsSwatchesAndMakeColours)
{
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(files->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(db));
    // The swatch that the refused texts must end on: each case with a status of kTTValueEmpty
    // stores this UID and writes back as "Black".
    const UID black = swatches->GetBlackSwatchUID();

    InterfacePtr<ITTAttrHandler> fill = Handler("cColor");
    InterfacePtr<ITextAttrUID> value(fill, ITextAttrUID::kDefaultIID);
    ASSERT_TRUE(fill && value);
    struct Case {
        const char* text;
        taggedtext::TTValueStatus status;
        const char* written; // null: as read
    } cases[] = {
        {"Black", taggedtext::kTTValueOK, nullptr},
        {"COLOR:RGB:Process:1,0,0", taggedtext::kTTValueOK, nullptr},
        {"COLOR:CMYK:Process:0,1,0,0", taggedtext::kTTValueOK, nullptr},
        {"COLOR:CMYK:Spot:0,1,0,0", taggedtext::kTTValueEmpty, "Black"}, // a spot colour needs a name
        {"", taggedtext::kTTValueEmpty, "Black"},
        {"Nowhere", taggedtext::kTTValueEmpty, "Black"},                  // no such swatch
        {"COLOR:LAB:Process:50,20,-30", taggedtext::kTTValueOK, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Counted anew for each case, since the colours made by earlier cases stay in the list.
        const int32_t before = swatches->CountSwatches();
        EXPECT_EQ(fill->ReadValue(ZelString(c.text), db), c.status);
        ZelString written;
        fill->WriteValue(written, db);
        EXPECT_EQ(written.GetPlatformString(), c.written ? c.written : c.text);
        // Only a colour text that was accepted must add a swatch, and exactly one. The name
        // "Black" takes neither branch, so for it the status and the written text are the whole
        // check.
        if (std::string_view(c.text).starts_with("COLOR:") && !c.written) {
            EXPECT_EQ(swatches->CountSwatches(), before + 1) << "a colour of the document's list";
            InterfacePtr<IColorData> color(db, value->Get(), IColorData::kDefaultIID);
            ASSERT_TRUE(color);
            const std::string_view text(c.text);
            // Component 1 is the second number of the text, in the units it was written in: 1 for
            // CMYK 0,1,0,0, then 20 for LAB 50,20,-30 and 0 for RGB 1,0,0.
            EXPECT_EQ(color->GetComponent(1), text.find("CMYK") != text.npos ? 1.0 : text.find("LAB") != text.npos ? 20 : 0);
        } else if (c.written) {
            EXPECT_EQ(value->Get(), black);
        }
    }
    // The format's own black: components in the host's units, read and
    // written back unscaled.
    ASSERT_EQ(fill->ReadValue(ZelString("COLOR:CMYK:Process:0,0,0,1"), db), taggedtext::kTTValueOK);
    InterfacePtr<IColorData> key(db, value->Get(), IColorData::kDefaultIID);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetComponent(3), 1.0) << "full black, not 1 %";
    ZelString keyText;
    fill->WriteValue(keyText, db);
    EXPECT_EQ(keyText.GetPlatformString(), "COLOR:CMYK:Process:0,0,0,1");

    // Tints and gradients of a swatch of the document: made once, found
    // again, written as they were read.
    ASSERT_NE(lists->CreateColorSwatch(db, "Red", kProcessColor, kColorSpaceKindRGB, {1, 0, 0}), kInvalidUID);
    // The cases run in order on one list that already holds Red, and added depends on that.
    // TINT:Red;100 is Red itself, so it adds nothing and writes back as the plain name. The linear
    // gradient adds 2, its LAB colour and the gradient; a tint of 30 made earlier would lower the
    // radial gradient's count to 1.
    struct Made {
        const char* text;
        const char* written; // null: as read
        int32_t added;       // swatches the first reading adds
    } made[] = {
        {"TINT:Red;50", nullptr, 1},
        {"TINT:Red;100", "Red", 0},
        {"GRAD:Radial:0;Red;50|100;TINT:Red;30;25", nullptr, 2}, // the 30 % tint and the gradient
        {"GRAD:Linear:0;COLOR:LAB:Process:70,0,0;50|100;Red;50", "GRAD:Linear:0;COLOR:LAB:Process:70,0,0;50|100;Red;50", 2},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.text);
        for (int reading = 0; reading < 2; ++reading) {
            const int32_t before = swatches->CountSwatches();
            EXPECT_EQ(fill->ReadValue(ZelString(m.text), db), taggedtext::kTTValueOK);
            ZelString written;
            fill->WriteValue(written, db);
            EXPECT_EQ(written.GetPlatformString(), m.written ? m.written : m.text);
            // The second reading is counted for tints only. TINT:Red;50 takes the list from n to n
            // + 1 and then leaves it at n + 1. For a gradient the second reading checks just the
            // status and the written text.
            if (reading == 0 || std::string_view(m.text).starts_with("TINT")) {
                EXPECT_EQ(swatches->CountSwatches(), before + (reading ? 0 : m.added)) << "a tint is found again";
            }
        }
    }
    files->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

// With the CJK plug-in loaded, its attribute classes carry their handlers
// and each value family reaches the class's own value interface (the
// alternate glyph form through the feature list, which is no number).
class BracketonCJKTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new win32::TempFolder;
        // The last argument lets the new path replace one already set, as happens when the other
        // suite has run before in the same process.
        setenv("VELTRANE_WORKSPACE", (folder->Path() + "/Session.vws").c_str(), 1);
        host = new host::PlugInHost;
        std::string error = host::RegisterHostParts(*host);
        for (const char* module : {GRIDMERE_MODULE, ORIENTYL_MODULE, BRACKETON_MODULE})
            if (error.empty())
                error = host->LoadPlugIn(module).error;
        if (error.empty())
            error = host->StartUp();
        startError = new std::string(error);
    }
    static void TearDownTestSuite()
    {
        host->ShutDown();
        delete host;
        delete folder;
        delete startError;
    }
    void SetUp() override { ASSERT_EQ(*startError, ""); }

    static inline win32::TempFolder* folder = nullptr;
    static inline host::PlugInHost* host = nullptr;
    static inline std::string* startError = nullptr;
};

// Row and Handler belong to the other fixture, so the row is looked up and the object created
// here. As there, each text is in its written form and must come back unchanged without a
// database.
TEST_F(BracketonCJKTest, EachCJKFamilyReachesItsValueInterface)
{
    struct Case {
        const char* tag;
        const char* text;
    } cases[] = {
        {"cAltGlyph", "HalfWidthForm"},     // the feature list's form
        {"pKinsokuType", "PushOutOnly"},    // a choice of the plug-in's
        {"cRubyAdjustParent", "Justify"},
        {"cRubyOverhang", "OneChar"},
        {"cRubyAlignment", "AlignJISRule"},
        {"cKentenKind", "3"},               // a 16-bit number
        {"cRubyPointSize", "6"},            // a real
        {"cRuby", "1"},                     // a boolean
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const TTHandlerRow* row = nullptr;
        for (const TTHandlerRow& r : HandlerRows())
            if (std::string_view(c.tag) == r.longTag)
                row = &r;
        // Ends the test on a tag that no row has, before the row is dereferenced for its class.
        ASSERT_TRUE(row);
        InterfacePtr<ITTAttrHandler> handler(
            static_cast<ITTAttrHandler*>(CreateObject(ClassID(row->attachedClass), taggedtext::IID_ITTATTRHANDLER)));
        ASSERT_TRUE(handler);
        EXPECT_EQ(handler->ReadValue(ZelString(c.text), nullptr), taggedtext::kTTValueOK);
        ZelString written;
        handler->WriteValue(written, nullptr);
        EXPECT_EQ(written.GetPlatformString(), c.text);
    }
    InterfacePtr<ITTAttrHandler> glyphs(
        static_cast<ITTAttrHandler*>(CreateObject(ClassID(0x4282), taggedtext::IID_ITTATTRHANDLER)));
    ASSERT_TRUE(glyphs);
    ASSERT_EQ(glyphs->ReadValue(ZelString("ExpertForm"), nullptr), taggedtext::kTTValueOK);
    InterfacePtr<IAlternateGlyphAttr> list(glyphs, IAlternateGlyphAttr::kDefaultIID);
    ASSERT_TRUE(list);
    // Comparing the whole list also fixes its length: ExpertForm gives exactly one feature, the
    // OpenType tag expt with value 1. The outer parentheses are needed because the preprocessor
    // would otherwise split the macro's argument at the comma inside the braces.
    EXPECT_EQ(list->GetList(), (std::vector<AlternateGlyphFeature>{{AlternateGlyphTag("expt"), 1}}));
}

} // namespace
} // namespace bracketon
