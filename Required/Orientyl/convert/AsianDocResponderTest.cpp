// A document whose CJK data a file holds in an older format, opened: before
// 4.9 the older alternate-glyph class is merged into the current one in the
// text defaults and every style (a list holding only the older class keeps
// its glyphs); up to 2.110 per-character ruby of a group whose text has no
// separator becomes group ruby; at 4.7 the CJK strand goes through the
// conversion provider; from 4.9 on, and in a document without CJK data,
// nothing changes. The repairs record no undo step. And the layouts older
// formats wrote, as the schema history gives them.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ContentIterators.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace orientyl::test {
namespace {

using Features = std::vector<AlternateGlyphFeature>;

// Reads four bytes as a little-endian number whatever the machine's own byte order: 04 00 08 00
// gives 0x00080004. The index is not checked, so at + 3 must lie inside b.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The inverse of U32. It overwrites four existing bytes and never grows the vector, so everything
// behind them keeps its offset.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The file as an older build would have written it: the CJK plug-in's
// sections labelled (major, minor) in the file's table of formats.
std::vector<uint8_t> AsWrittenAt(std::vector<uint8_t> file, int16_t major, int16_t minor)
{
    // The header gives the number of format entries at byte 20 and the size of the records at byte
    // 24. The table follows the 128-byte header and those records, in entries of 12 bytes with the
    // plug-in's ID at +4 and its version at +8.
    const uint32_t schemas = U32(file, 20), recordBytes = U32(file, 24);
    const size_t table = 128 + recordBytes;
    // Major goes into the low half and minor into the high half, so 4.8 is written as 0x00080004
    // and 2.110 as 0x006E0002. Entries of other plug-ins and the records themselves stay as saved;
    // only the label changes.
    for (uint32_t i = 0; i < schemas; ++i)
        if (U32(file, table + 12 * i + 4) == kOrientylPlugInID.Get())
            PutU32(file, table + 12 * i + 8, uint32_t(uint16_t(major)) | uint32_t(uint16_t(minor)) << 16);
    // The file came in by value, so the caller's bytes are untouched and can be relabelled again
    // for the next case.
    return file;
}

// Each test gets its own running host with this plug-in loaded, and its own folder for the files
// it saves and opens.
class AsianDocResponder : public ::testing::Test {
protected:
    AsianDocResponder()
    {
        // Set before the host is registered and started, and pointed into the fixture's folder.
        // The final 1 replaces a value already in the environment.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // Registration, loading and start-up run in this order, and an empty string means success
        // for the first and the last. These are EXPECTs because a gtest ASSERT returns from its
        // function, which a constructor does not allow.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~AsianDocResponder() override
    {
        // The host shuts down while the variable and the folder still exist; the members are
        // destroyed only after this body.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Makes an alternate-glyph attribute of either class, since both answer the same interface.
    // The returned pointer keeps the object for the caller; the one used for CopyFrom lives only
    // for that statement.
    static InterfacePtr<IZelUnknown> Glyphs(ClassID cls, const Features& features)
    {
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
        InterfacePtr<IAlternateGlyphAttr>(attribute, IAlternateGlyphAttr::kDefaultIID)->CopyFrom(features);
        return attribute;
    }
    static AttributeBossList ListOf(std::initializer_list<std::pair<ClassID, Features>> members)
    {
        AttributeBossList list;
        // The pointer from Glyphs ends with the statement, so nothing here holds the attribute
        // after ApplyAttribute returns.
        for (const auto& [cls, features] : members)
            list.ApplyAttribute(Glyphs(cls, features).get());
        return list;
    }
    static UID Workspace(const UIDRef& document)
    {
        return InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    // Creates a style through its command, whose item list is the workspace that receives it. The
    // command class and the name table must be of the same sort, paragraph or character, because
    // the new style's UID is found by looking its name up in that table.
    static UID MakeStyle(const UIDRef& document, ClassID cmdClass, const char* name, const AttributeBossList& list,
                         ZelIID table)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(list);
        cmd->SetItemList(UIDList(document.GetDataBase(), {Workspace(document)}));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return InterfacePtr<IStyleNameTable>(document.GetDataBase(), Workspace(document), table)->FindEntryByName(name);
    }
    // The features of each alternate-glyph class in the object's list:
    // {current, older}, an absent class as {{-1, -1}}.
    static std::pair<Features, Features> GlyphsOf(IDataBase* db, UID object)
    {
        // Reads the object's own list directly, for the workspace's defaults as well as for a
        // style, so the same check serves both.
        InterfacePtr<ITextAttributes> attributes(db, object, ITextAttributes::kDefaultIID);
        auto of = [&](ClassID cls) {
            InterfacePtr<IAlternateGlyphAttr> glyphs(
                static_cast<IAlternateGlyphAttr*>(attributes->QueryByClassID(cls, IAlternateGlyphAttr::kDefaultIID)));
            // The -1 entry keeps a missing class apart from one that is present with no features,
            // which would give an empty vector.
            return glyphs ? glyphs->GetList() : Features{{-1, -1}};
        };
        return {of(kAlternateGlyphAttrBoss), of(kLegacyAlternateGlyphAttrBoss)};
    }

    // Declared before the host so that it is destroyed after it: members go in reverse order of
    // declaration.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

// One document is saved once and then opened under four different labels. The records are the same
// each time, so a different outcome can come only from the stored format.
TEST_F(AsianDocResponder, OlderAlternateGlyphsMergeIntoTheCurrentClassBeforeFormat49)
{
    const int32_t jp78 = AlternateGlyphTag("jp78"), trad = AlternateGlyphTag("trad"), hwid = AlternateGlyphTag("hwid"),
                  expt = AlternateGlyphTag("expt"), salt = AlternateGlyphTag("salt");
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    const UID workspace = Workspace(document);
    // The table lists make their built-ins: the file holds CJK sections.
    for (ZelIID list : {IKinsokuTableList::kDefaultIID, IMojikumiTableList::kDefaultIID, ITsumeTableList::kDefaultIID})
        InterfacePtr<ICJKTableList>(db, workspace, list)->GetDefault();
    // The defaults hold both classes; a paragraph style only the older one;
    // a character style only the current one.
    db->BeginTransaction("Defaults");
    // Written straight into the workspace's attributes without a command, hence the transaction
    // around it. The two classes carry different features, so the checks below can tell which one
    // survived.
    InterfacePtr<ITextAttributes>(db, workspace, ITextAttributes::kDefaultIID)
        ->ApplyAttributes(ListOf({{kLegacyAlternateGlyphAttrBoss, {{jp78, 1}, {salt, 2}}}, {kAlternateGlyphAttrBoss, {{trad, 1}}}}));
    db->EndTransaction();
    // The UIDs of the styles are kept because the reopened copies are examined by the same UIDs.
    const UID body = MakeStyle(document, kCreateParaStyleCmdBoss, "Body",
                               ListOf({{kLegacyAlternateGlyphAttrBoss, {{hwid, 1}}}}), IStyleNameTable::kDefaultIID);
    const UID note = MakeStyle(document, kCreateCharStyleCmdBoss, "Note", ListOf({{kAlternateGlyphAttrBoss, {{expt, 1}}}}),
                               IID_ICHARSTYLENAMETABLE);
    const std::string saved = m_folder.Path() + "/glyphs.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(saved)));
    std::ifstream in(saved, std::ios::binary);
    // The extra parentheses keep the compiler from reading this as a function declaration. The
    // empty braces are the end-of-stream iterator, so the whole file is read.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);

    const Features none{{-1, -1}};
    // 4.8 and 4.9 lie on either side of the merge's bound. 2.100 and 4.10 show that versions
    // compare by major and then by minor as whole numbers: 2.100 is older than 4.9 although 100 is
    // more than 9, and 4.10 is newer.
    const struct {
        int16_t major, minor;
        bool merged;
    } cases[] = {{4, 8, true}, {2, 100, true}, {4, 9, false}, {4, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        const std::string path = m_folder.Path() + "/glyphs-" + std::to_string(c.major) + "." + std::to_string(c.minor) + ".doc";
        const std::vector<uint8_t> old = AsWrittenAt(bytes, c.major, c.minor);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is opened below.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
        // Taken before the open, because the repair runs as part of it.
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
        UIDRef opened;
        ASSERT_EQ(handler->Open(SysFile(path), &opened), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
        IDataBase* odb = opened.GetDataBase();
        InterfacePtr<IDocument> doc(opened, IDocument::kDefaultIID);
        VersionID stored, converted;
        ASSERT_TRUE(doc->GetStoredFormat(kOrientylPlugInID, &stored));
        // The stored format stays what the file said, while the converted one is 4.10 in every
        // case. The responder returns without any repair unless the converted format is the
        // current one, so the merge checks below depend on both.
        EXPECT_EQ(stored, (VersionID{kOrientylPlugInID, c.major, c.minor}));
        ASSERT_TRUE(doc->GetConvertedFormat(kOrientylPlugInID, &converted));
        EXPECT_EQ(converted, (VersionID{kOrientylPlugInID, 4, 10}));
        if (c.merged) {
            // The older class wins: the merge builds a new current attribute from the older one's
            // features alone, so jp78 and salt replace trad instead of joining it.
            EXPECT_EQ(GlyphsOf(odb, Workspace(opened)), std::make_pair(Features{{jp78, 1}, {salt, 2}}, none));
            EXPECT_EQ(GlyphsOf(odb, body), std::make_pair(Features{{hwid, 1}}, none)) << "only the older class";
        } else {
            // From 4.9 on the responder leaves the list alone, so both classes stay side by side
            // with their own features.
            EXPECT_EQ(GlyphsOf(odb, Workspace(opened)),
                      std::make_pair(Features{{trad, 1}}, Features{{jp78, 1}, {salt, 2}}));
            EXPECT_EQ(GlyphsOf(odb, body), std::make_pair(none, Features{{hwid, 1}}));
        }
        // The same in every case: a list without the older class makes the merge return false, and
        // the style's list is not set again.
        EXPECT_EQ(GlyphsOf(odb, note), std::make_pair(Features{{expt, 1}}, none));
        // The responder turns recording off around its transaction and then restores the earlier
        // state, so the count must not move.
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps) << "no undo step";
        ASSERT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    }

    // A new document, never opened from a file, knows no stored format.
    UIDRef fresh;
    ASSERT_EQ(handler->New(&fresh), 0);
    VersionID version;
    // When this fails, the responder stops before comparing versions, so a new document is never
    // repaired.
    EXPECT_FALSE(InterfacePtr<IDocument>(fresh, IDocument::kDefaultIID)->GetStoredFormat(kOrientylPlugInID, &version));
}

// CJK data held only inside attribute lists (the text defaults), with no
// table list of its own in the file: the file still says it holds CJK data,
// in the format written, and the open repairs it as it does a document with
// the tables.
TEST_F(AsianDocResponder, AttributesWithoutTablesStillNameTheirFormat)
{
    const int32_t jp78 = AlternateGlyphTag("jp78"), trad = AlternateGlyphTag("trad");
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    db->BeginTransaction("Defaults");
    // Unlike the test above, no table list is asked for its default and no style is made; these
    // two attributes are the only CJK data the test puts in.
    InterfacePtr<ITextAttributes>(db, Workspace(document), ITextAttributes::kDefaultIID)
        ->ApplyAttributes(ListOf({{kLegacyAlternateGlyphAttrBoss, {{jp78, 1}}}, {kAlternateGlyphAttrBoss, {{trad, 1}}}}));
    db->EndTransaction();
    const std::string saved = m_folder.Path() + "/defaults.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(saved)));
    ASSERT_EQ(handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    std::ifstream in(saved, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});

    const std::string path = m_folder.Path() + "/defaults-4.8.doc";
    // 4.8 is below 4.9, so the merge runs, and above 2.110, so the ruby repair does not.
    const std::vector<uint8_t> old = AsWrittenAt(bytes, 4, 8);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
    UIDRef opened;
    ASSERT_EQ(handler->Open(SysFile(path), &opened), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
    VersionID stored;
    ASSERT_TRUE(InterfacePtr<IDocument>(opened, IDocument::kDefaultIID)->GetStoredFormat(kOrientylPlugInID, &stored));
    EXPECT_EQ(stored, (VersionID{kOrientylPlugInID, 4, 8}));
    // As with the tables present, jp78 takes the place of trad and the older class is gone.
    EXPECT_EQ(GlyphsOf(opened.GetDataBase(), Workspace(opened)),
              std::make_pair(Features{{jp78, 1}}, Features{{-1, -1}}));
    // Saved again untouched and reopened: still labelled as it was read.
    const std::string again = m_folder.Path() + "/defaults-again.doc";
    ASSERT_TRUE(opened.GetDataBase()->SaveAs(SysFile(again)));
    ASSERT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    ASSERT_EQ(handler->Open(SysFile(again), &opened), 0);
    // Succeeds only if the file saved from the repaired document still has an entry for this
    // plug-in.
    ASSERT_TRUE(InterfacePtr<IDocument>(opened, IDocument::kDefaultIID)->GetStoredFormat(kOrientylPlugInID, &stored));
    EXPECT_EQ(stored.plugin, kOrientylPlugInID);
    ASSERT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
}

// Ruby of older documents: per-character ruby (type 1) over a group of two
// kana, over a group whose kana are separated, and over one character, in a
// story with the strand and in one without it.
TEST_F(AsianDocResponder, PerCharacterRubyOfAGroupBecomesGroupRubyUpTo2110)
{
    // The repair needs two sources: the CJK strand for where a group starts and how long it is,
    // and the character attributes for its ruby type and text. The two stories differ in having
    // the first.
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    auto newStory = [&](bool strand) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        // A new story has no item to act on yet, so the command is given its database; after
        // processing, the story is the first item of its list.
        cmd->SetTargetDataBase(db);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        InterfacePtr<ITextModel> model(db, (*cmd->GetItemList())[0], ITextModel::kDefaultIID);
        db->BeginTransaction("Text");
        // Eight characters: kanji at 0-1, 3-4 and 6, each group followed by one kana at 2, 5 and
        // 7, so the groups never touch.
        model->Insert(0, WideString(u"\u6f22\u5b57\u3042\u6f22\u5b57\u3042\u6f22\u3042"));
        if (strand)
            model->AddStrand(kAsianStrandBoss);
        db->EndTransaction();
        return model;
    };
    // Per-character ruby of `text` over the range, in the character runs
    // and (with the strand) as a group.
    auto ruby = [&](ITextModel* model, int32_t start, int32_t length, const std::u16string& text) {
        AttributeBossList list;
        InterfacePtr<ITextAttrBoolean> type(
            static_cast<ITextAttrBoolean*>(CreateObject(kRubyTypeAttrBoss, ITextAttrBoolean::kDefaultIID)));
        // True is per-character ruby and false is group ruby; the repair writes false.
        type->Set(kTrue);
        InterfacePtr<ITextAttrWideString> string(
            static_cast<ITextAttrWideString*>(CreateObject(kRubyStringAttrBoss, ITextAttrWideString::kDefaultIID)));
        string->Set(WideString(text));
        list.ApplyAttribute(type.get());
        list.ApplyAttribute(string.get());
        db->BeginTransaction("Ruby");
        // The attributes go to the character strand in either story. The group goes to the CJK
        // strand only where the story has one, since the query below gives null otherwise.
        InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)))
            ->ApplyOverrides(start, length, list);
        if (InterfacePtr<IAsianRunData> runs{
                static_cast<IAsianRunData*>(model->QueryStrand(kAsianStrandBoss, IAsianRunData::kDefaultIID))})
            runs->ApplyRuby(&start, &length, &list, kFalse, kFalse);
        db->EndTransaction();
    };
    // Only the first group meets every condition of the repair. The second has a separator in its
    // ruby text, and the third is one character long where the repair asks for more than one.
    InterfacePtr<ITextModel> story = newStory(true);
    ruby(story, 0, 2, u"\u304b\u3093");       // two kana over two kanji
    ruby(story, 3, 2, u"\u304b\u3000\u3093"); // separated by an ideographic space
    ruby(story, 6, 1, u"\u304b");              // one character
    InterfacePtr<ITextModel> plain = newStory(false);
    ruby(plain, 0, 2, u"\u304b\u3093");
    // The UIDs outlive the document; the model pointers are released here, before it is closed.
    const UID storyUID = story->GetStoryUID(), plainUID = plain->GetStoryUID();
    story = InterfacePtr<ITextModel>();
    plain = InterfacePtr<ITextModel>();
    const std::string saved = m_folder.Path() + "/ruby.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(saved)));
    std::ifstream in(saved, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);

    // The ruby type in force at each group: 1 per character, 0 group.
    auto types = [](IDataBase* odb, UID uid) {
        InterfacePtr<ITextAttributeAccess> access(odb, uid, ITextAttributeAccess::kDefaultIID);
        std::string out;
        // 0 and 1 are both characters of the first group, which shows that the repair covers its
        // whole length and not just its start. 3 and 6 begin the other two.
        for (int32_t at : {0, 1, 3, 6}) {
            InterfacePtr<ITextAttrBoolean> type(static_cast<ITextAttrBoolean*>(
                access->QueryAttributeAt(at, at + 1, kRubyTypeAttrBoss, ITextAttrBoolean::kDefaultIID)));
            // A dash means that no ruby type is in force there, as at 3 and 6 in the second story,
            // whose only ruby covers 0 and 1.
            out += type ? (type->Get() ? '1' : '0') : '-';
        }
        return out;
    };
    // 2.110 is itself still repaired, because the responder skips only formats above it. So 0011
    // is the first group turned into group ruby and the other two left per-character, and from 4.7
    // on all stay 1.
    const struct {
        int16_t major, minor;
        const char* types; // the strand's story: at 0, 1, 3, 6
    } cases[] = {{2, 100, "0011"}, {2, 110, "0011"}, {4, 7, "1111"}, {4, 8, "1111"}, {4, 10, "1111"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        const std::string path = m_folder.Path() + "/ruby-" + std::to_string(c.major) + "." + std::to_string(c.minor) + ".doc";
        const std::vector<uint8_t> old = AsWrittenAt(bytes, c.major, c.minor);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
        const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
        UIDRef opened;
        ASSERT_EQ(handler->Open(SysFile(path), &opened), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
        IDataBase* odb = opened.GetDataBase();
        EXPECT_EQ(types(odb, storyUID), c.types);
        // Without the CJK strand there are no groups to walk, so the repair returns early and the
        // ruby stays per-character even at 2.100.
        EXPECT_EQ(types(odb, plainUID), "11--") << "a story without the strand is skipped";
        // The groups themselves stay as they were.
        InterfacePtr<ITextModel> model(odb, storyUID, ITextModel::kDefaultIID);
        InterfacePtr<IAsianRunData> runs(
            static_cast<IAsianRunData*>(model->QueryStrand(kAsianStrandBoss, IAsianRunData::kDefaultIID)));
        ASSERT_TRUE(runs);
        // Three ruby groups and the three single kana between and after them make six runs: 0-1,
        // 2, 3-4, 5, 6 and 7. The repair overrides character attributes only, so this count holds
        // in every case.
        EXPECT_EQ(runs->CountRuns(), 6);
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps) << "no undo step";
        // Both pointers into the document are released before it is closed, and the next case
        // opens a new one.
        model = InterfacePtr<ITextModel>();
        runs = InterfacePtr<IAsianRunData>();
        ASSERT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    }
}

// Calls the provider directly, without a document, so each of its answers can be checked alone.
TEST_F(AsianDocResponder, TheConversionProviderConvertsTheStrandFrom47To48)
{
    InterfacePtr<IConversionProvider> provider(
        static_cast<IConversionProvider*>(CreateObject(kAsianConversionProviderBoss, IConversionProvider::kDefaultIID)));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->CountConversions(), 1);
    VersionID from{}, to{};
    provider->GetNthConversion(0, &from, &to);
    EXPECT_EQ(from, (VersionID{kOrientylPlugInID, 4, 7}));
    EXPECT_EQ(to, (VersionID{kOrientylPlugInID, 4, 8}));
    // Index 1 is past the only step. The call must leave its arguments alone, and 1.1 is neither
    // end of that step, so a write would show.
    VersionID untouched{kOrientylPlugInID, 1, 1};
    provider->GetNthConversion(1, &untouched, &untouched);
    EXPECT_EQ(untouched, (VersionID{kOrientylPlugInID, 1, 1}));
    // The last argument is the index of the step: the strand is converted in step 0, not in a step
    // that does not exist, and no other implementation is converted.
    EXPECT_TRUE(provider->ShouldConvertImplementation(kAsianStrandImpl, nullptr, 0));
    EXPECT_FALSE(provider->ShouldConvertImplementation(kAsianStrandImpl, nullptr, 1));
    EXPECT_FALSE(provider->ShouldConvertImplementation(kRubySettingsImpl, nullptr, 0));
    EXPECT_EQ(provider->ShouldConvertClass(kAsianStrandBoss, nullptr, 0), IConversionProvider::kNoConversion);
    // Starts as invalid, so finding the strand's class afterwards proves that the call wrote it
    // and did not rename it.
    ClassID cls = kInvalidClass;
    provider->ConvertClassID(&cls, kAsianStrandBoss, nullptr, 0);
    EXPECT_EQ(cls, kAsianStrandBoss);

    // A strand's record (its story, two runs) comes through as it was; one
    // shorter than the strand's state fails.
    const std::vector<uint8_t> record{7, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0};
    // The second record is only two bytes long. That is still more than zero, so the provider does
    // pass it to the strand conversion, which runs out of input.
    const struct {
        std::vector<uint8_t> in;
        bool good;
    } cases[] = {{record, true}, {{7, 0}, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        host::MemoryStream input{std::span<const uint8_t>(c.in)}, output(&out);
        ImplementationID impl = kInvalidImpl;
        // The output ID is set before anything is read, so it is right for the failing record too.
        // The method returns nothing, so the failure shows only in the state of the output stream.
        provider->ConvertImplementationData(&impl, kAsianStrandImpl, nullptr, 0, int32_t(c.in.size()), &input, &output,
                                            nullptr);
        EXPECT_EQ(impl, kAsianStrandImpl);
        EXPECT_EQ(output.GetStreamState() == kStreamStateGood, c.good);
        if (c.good) {
            // The bytes are compared only for the good record; what a failed conversion leaves in
            // the output is not fixed here.
            EXPECT_EQ(out, c.in);
        }
    }
}

TEST_F(AsianDocResponder, TheSchemaHistoryGivesTheOlderLayouts)
{
    Utils<ISchemaUtils> schemas;
    ASSERT_TRUE(schemas);
    // The count and the last ID are checked separately because IDs may have gaps: the kenten
    // settings have 18 fields but end at ID 19. Nor do layouts only grow: the alternate glyphs go
    // from two fields to three at 4.5, back to two at 4.6 and down to one at 4.10.
    const struct {
        uint32_t impl;
        int16_t major, minor;
        size_t fields;
        uint16_t lastId;
    } cases[] = {
        {kRubySettingsImpl.Get(), 4, 4, 29, 29}, {kKentenSettingsImpl.Get(), 4, 4, 18, 19},
        {kAlternateGlyphAttrImpl.Get(), 2, 110, 2, 4}, {kAlternateGlyphAttrImpl.Get(), 4, 5, 3, 5},
        {kAlternateGlyphAttrImpl.Get(), 4, 6, 2, 4}, {kAlternateGlyphAttrImpl.Get(), 4, 10, 1, 1},
        // The highest format at or below the version: 4.8 reads as 4.6.
        {kAlternateGlyphAttrImpl.Get(), 4, 8, 2, 4},
    };
    for (const auto& c : cases) {
        // The implementation is printed in hex, and the stream is then set back so that the
        // version reads as decimal.
        SCOPED_TRACE(testing::Message() << std::hex << c.impl << std::dec << " " << c.major << "." << c.minor);
        SchemaFields fields;
        ASSERT_TRUE(schemas->FindSchema(0, c.impl, {kOrientylPlugInID, c.major, c.minor}, fields));
        // Must stop the test when it fails, as the next line takes the last field, which an empty
        // list does not have.
        ASSERT_EQ(fields.size(), c.fields);
        EXPECT_EQ(fields.back().id, c.lastId);
    }
    SchemaFields glyphs;
    ASSERT_TRUE(schemas->FindSchema(0, kAlternateGlyphAttrImpl.Get(), {kOrientylPlugInID, 2, 110}, glyphs));
    // At 2.110 the first field is an array whose elements have two parts each, the first being the
    // tag. The type and the number of parts are asserted before the first part is indexed.
    ASSERT_EQ(glyphs[0].type, zelres::kSchemaVariableArray);
    ASSERT_EQ(glyphs[0].elements.size(), 2u);
    EXPECT_EQ(glyphs[0].elements[0].fixed.size(), 4u) << "the tag's four bytes";
}

} // namespace
} // namespace orientyl::test
