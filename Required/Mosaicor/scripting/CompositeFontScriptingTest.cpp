// Composite fonts through scripts, in a document of a host with the module
// loaded: the fonts' collection (the root never an element), a new and a
// deleted font, the name and the components' properties read and set, a
// refused or ill-typed value changing nothing, each change one step of undo;
// under a Roman interface nothing is scriptable.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Mosaicor/model/CompositeFontFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace mosaicor::test {
namespace {

using Objects = std::vector<InterfacePtr<IScript>>;

// Each test runs on its own host, temporary folder and new document. List and Create reach the
// model and the commands directly, so a test can prepare fonts without relying on scripting; the
// other helpers go through the script driver, as a script would.
class CompositeFontScripting : public ::testing::Test {
protected:
    // The environment variables are set before the host starts, which points the session file and
    // the application folder into the temporary folder. The feature set is chosen after StartUp
    // but before the document is made. The checks here are EXPECT because ASSERT returns a value
    // from the function and so cannot be used in a constructor; a failed step is recorded and the
    // constructor goes on.
    explicit CompositeFontScripting(uint16_t featureSet = kJapaneseFeatureSet)
    {
        EXPECT_TRUE(gTestFontHome.Ok());
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        setenv("VELTRANE_APP_FOLDER", m_folder.Path().c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(MOSAICOR_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_host.SetFeatureSet(featureSet);
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_TRUE(handler && handler->New(&document) == 0);
        m_db = document.GetDataBase();
        // The document's workspace is the object that carries both the composite font list and the
        // font family list, and it is the target of the create command.
        m_workspace = InterfacePtr<IDocument>(m_db, m_db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
        m_document = InterfacePtr<IScript>(m_db, m_db->GetRootUID(), IScript::kDefaultIID);
    }
    ~CompositeFontScripting() override
    {
        // Released by hand, because members are destroyed after this body has run: without this
        // line the script object would outlive the host's shutdown.
        m_document = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
        unsetenv("VELTRANE_APP_FOLDER");
    }
    InterfacePtr<ICompositeFontList> List() { return {m_db, m_workspace, ICompositeFontList::kDefaultIID}; }
    // Makes a font with the command and not with a script, so it also works where nothing is
    // scriptable. The name travels on the description the command itself carries, and the
    // workspace is its item. Answers what ProcessCommand answers, 0 for success.
    int32_t Create(const char* name)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kCreateCompositeFontCmdBoss));
        InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
        description->SetName(ZelString(name));
        cmd->SetItemList(UIDList(m_db, {m_workspace}));
        return cmds->ProcessCommand(cmd);
    }
    // Expects the lookup itself to succeed, so an empty result here means that the collection
    // answered and had no match. A test that expects an error from the lookup has to call the
    // driver itself.
    Objects Find(IScript* parent, ScriptID element, int32_t form, const ScriptData& value)
    {
        Objects found;
        EXPECT_EQ(m_driver.Lookup(parent, element, form, value, found), kScriptNoError);
        return found;
    }
    // Null unless exactly one font matches, so a missing name and a name found twice both fail a
    // check for the object.
    InterfacePtr<IScript> Font(const char* name)
    {
        Objects found = Find(m_document, FourCC("cfnt"), kFormByName, ScriptData::String(ZelString(name)));
        return found.size() == 1 ? found[0] : InterfacePtr<IScript>();
    }
    // As Font, but searched among the components of one font, so the same component name in
    // another font does not matter.
    InterfacePtr<IScript> Component(IScript* font, const char* name)
    {
        Objects found = Find(font, FourCC("cfen"), kFormByName, ScriptData::String(ZelString(name)));
        return found.size() == 1 ? found[0] : InterfacePtr<IScript>();
    }
    // Answers "?" when the name can't be read or is not a string, so a failed read shows up in a
    // comparison and is not mistaken for an empty name.
    std::string Name(IScript* object)
    {
        ScriptData v;
        ZelString s;
        if (m_driver.Get(object, FourCC("pnam"), &v) != kScriptNoError || v.GetString(&s) != kScriptNoError)
            return "?";
        return s.GetPlatformString();
    }
    std::vector<std::string> Names(const Objects& objects)
    {
        std::vector<std::string> out;
        for (const auto& o : objects)
            out.push_back(Name(o));
        return out;
    }
    // The target is asked to count, with the class of element as the event's parameter. Answers -1
    // when the event or the reply fails, which keeps a refusal apart from a true count of 0.
    int32_t Count(IScript* target, ScriptID element)
    {
        ScriptData reply;
        int32_t n = -1;
        if (m_driver.Event(target, FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(element)}}, {}, &reply) !=
                kScriptNoError ||
            reply.GetInt32(&n) != kScriptNoError)
            return -1;
        return n;
    }

    // Declared before the host so that it is destroyed after it: members go in reverse order, and
    // the folder is still there while the host is torn down.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    host::ScriptDriver m_driver;
    // A plain pointer taken from the new document's reference; the fixture does not release it.
    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
    InterfacePtr<IScript> m_document;
};

// The root entry is neither counted nor addressable.
TEST_F(CompositeFontScripting, TheFontsOfADocumentLeaveTheRootOut)
{
    EXPECT_EQ(Count(m_document, FourCC("cfnt")), 0);
    // Asking for all elements of an empty collection is a success with nothing in it, not an
    // error; Find checks the first half of that.
    EXPECT_TRUE(Find(m_document, FourCC("cfnt"), kFormByPosition, ScriptData::Enum(FourCC("all "))).empty());
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        ASSERT_EQ(Create(name), 0);
    EXPECT_EQ(Count(m_document, FourCC("cfnt")), 3);
    struct Case {
        const char* what;
        ScriptData key;
        std::vector<std::string> names;
    };
    // Indexes start at 1 and negative ones count from the end. With three fonts, -1 is the third,
    // Gamma, and -3 the first, Alpha; -4, 0 and 4 fall outside and give an empty result without an
    // error. The middle of three is the second, Beta.
    const Case cases[] = {
        {"-1", ScriptData::Int32(-1), {"Gamma"}},
        {"1", ScriptData::Int32(1), {"Alpha"}},
        {"-3", ScriptData::Int32(-3), {"Alpha"}},
        {"-4", ScriptData::Int32(-4), {}},
        {"0", ScriptData::Int32(0), {}},
        {"4", ScriptData::Int32(4), {}},
        {"last", ScriptData::Enum(FourCC("last")), {"Gamma"}},
        {"firs", ScriptData::Enum(FourCC("firs")), {"Alpha"}},
        {"midd", ScriptData::Enum(FourCC("midd")), {"Beta"}},
        {"all", ScriptData::Enum(FourCC("all ")), {"Alpha", "Beta", "Gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(Find(m_document, FourCC("cfnt"), kFormByIndex, c.key)), c.names);
    }
    InterfacePtr<ICompositeFontList> list = List();
    // The root's name is read from the model, so the check holds whatever that name is.
    InterfacePtr<ICompositeFontData> root(m_db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    EXPECT_FALSE(Font(root->GetName().GetPlatformString().c_str())) << "the root by its name";
    // A font's specifier finds it again; its parent is the document.
    InterfacePtr<IScript> beta = Font("Beta");
    ASSERT_TRUE(beta);
    Objects again;
    ASSERT_EQ(m_driver.Resolve(beta->GetScriptObject(), again), kScriptNoError);
    EXPECT_EQ(Names(again), std::vector<std::string>{"Beta"});
    InterfacePtr<IScript> parent(beta->QueryParent());
    // A missing parent becomes 0 here, so the test fails on the comparison and does not call
    // through a null pointer.
    EXPECT_EQ(parent ? parent->GetObjectType() : 0, FourCC("docu"));
}

// New fonts take the next free number after the translated base name, with
// a font file each; a delete takes the font away; both are undone.
TEST_F(CompositeFontScripting, FontsAreMadeAndDeletedThroughTheCollection)
{
    // Takes number 1 beforehand, so the first font made by a script has to move on to 2.
    ASSERT_EQ(Create("Composite Font1"), 0);
    {
        // New fonts start from the root: its base class on a CJK face, so
        // that their files can be written.
        InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        InterfacePtr<ICompositeFontData> root(m_db, List()->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
        InterfacePtr<ICompositeFontComponent> base(root->QueryComponent(0));
        // Set straight on the root's first component, outside any command. The check after it
        // stops the test early if the face did not resolve, before the count of files could fail
        // for that reason.
        base->SetFontUID(families->GetFontFamilyUID(ZelString("Noto Sans CJK JP"), 1));
        ASSERT_FALSE(root->GetComponentFontName(0, 0).GetPlatformString().empty());
    }
    Utils<ICmdUtils> cmds;
    // Read after the preparation, so the command that made the first font is not part of the
    // difference checked below.
    const int32_t steps = cmds->GetUndoCount();
    for (const char* expected : {"Composite Font2", "Composite Font3"}) {
        ScriptData reply;
        ASSERT_EQ(m_driver.Event(m_document, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(FourCC("cfnt"))}}, {},
                                 &reply),
                  kScriptNoError);
        IScript* raw = nullptr;
        ASSERT_EQ(reply.GetObject(&raw), kScriptNoError);
        InterfacePtr<IScript> made(raw);
        EXPECT_EQ(Name(made), expected);
    }
    EXPECT_EQ(cmds->GetUndoCount(), steps + 2) << "one step per new font";
    int32_t files = 0;
    std::error_code e;
    // The error code form does not throw: if the folder is missing the loop is skipped, files
    // stays 0 and the check below reports it.
    for (auto it = std::filesystem::directory_iterator(m_folder.Path() + "/Fonts/CompositeFont", e);
         !e && it != std::filesystem::directory_iterator(); it.increment(e))
        ++files;
    // Two files for three fonts: the first font was made before the root had its CJK face, and the
    // two counted here came after.
    EXPECT_EQ(files, 2) << "a font file for each";
    EXPECT_EQ(Count(m_document, FourCC("cfnt")), 3);
    // Creation properties: the new font takes its name from the record.
    ScriptData reply;
    ASSERT_EQ(m_driver.Event(m_document, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(FourCC("cfnt"))}},
                             {{FourCC("pnam"), ScriptData::String(ZelString("Named"))}}, &reply),
              kScriptNoError);
    EXPECT_TRUE(Font("Named"));
    // The next free number would have been 4; the name in the record takes its place, so no font
    // is left under the default name.
    EXPECT_FALSE(Font("Composite Font4"));

    // The script object is held across the delete, to show that it then reports itself deleted and
    // can still be asked.
    InterfacePtr<IScript> doomed = Font("Composite Font2");
    ASSERT_TRUE(doomed);
    ASSERT_EQ(m_driver.Event(doomed, FourCC("delo"), {}, {}, nullptr), kScriptNoError);
    EXPECT_TRUE(doomed->HasBeenDeleted());
    EXPECT_EQ(Names(Find(m_document, FourCC("cfnt"), kFormByIndex, ScriptData::Enum(FourCC("all ")))),
              (std::vector<std::string>{"Composite Font1", "Composite Font3", "Named"}));
    // Undo runs from the newest step back: the first call restores the deleted font, the second
    // takes away the font made with a name.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(Font("Composite Font2")) << "the delete undone";
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_FALSE(Font("Named")) << "the new font undone";
}

// Properties read and set, each set one step of undo; a value of another
// type, or a change the font refuses, leaves everything as it was.
TEST_F(CompositeFontScripting, PropertiesAreReadAndSetThroughTheEditCommand)
{
    ASSERT_EQ(Create("Mine"), 0);
    // Needed later as the name that is already taken, when a rename of the first font to it must
    // be refused.
    ASSERT_EQ(Create("Other"), 0);
    InterfacePtr<IScript> font = Font("Mine");
    ASSERT_TRUE(font);
    EXPECT_EQ(Count(font, FourCC("cfen")), 6) << "the template's six classes";
    InterfacePtr<IScript> kana = Component(font, "Kana");
    ASSERT_TRUE(kana);
    // The same component seen directly in the model, so the checks on refused values do not depend
    // on the script's own reading.
    InterfacePtr<ICompositeFontComponent> data(kana->GetObjectRef(), ICompositeFontComponent::kDefaultIID);
    ASSERT_TRUE(data);
    // A user's class: one more component, not predefined.
    InterfacePtr<ICompositeFontData> fontData(font->GetObjectRef(), ICompositeFontData::kDefaultIID);
    {
        // Built directly on the model, before any steps are counted. It serves the cases that a
        // predefined class refuses: setting the name and the covered characters.
        InterfacePtr<ICompositeFontComponent> user(fontData->AddNewComponent());
        user->SetName(ZelString("Mine"));
        user->SetPrimary(0);
        user->AddIdentityRange(0x41, 0x43, 0);
    }
    InterfacePtr<IScript> user = Component(font, "Mine");
    ASSERT_TRUE(user);
    InterfacePtr<IScript> kanji = Component(font, "Kanji");
    ASSERT_TRUE(kanji);

    Utils<ICmdUtils> cmds;
    // One shape for both tables. The objects are plain pointers, kept alive by the variables
    // above; the table of refusals leaves the last field empty because its loop does not use it.
    struct Case {
        const char* what;
        IScript* object;
        ScriptID property;
        ScriptData value;
        int32_t result; // of the set
        ScriptData read; // after it (kEmpty: the read is refused)
    };
    // Each case is undone at the end of its pass, so the cases do not build on one another. The
    // last one renames the font and goes back to "Mine", which the refusals below expect to find.
    const Case cases[] = {
        {"size", kana, FourCC("jcfs"), ScriptData::Real(90), 0, ScriptData::Real(90)},
        {"baseline", kana, FourCC("bshf"), ScriptData::Real(-5.5), 0, ScriptData::Real(-5.5)},
        {"horizontal", kana, FourCC("phzs"), ScriptData::Real(110), 0, ScriptData::Real(110)},
        {"vertical", kana, FourCC("pvts"), ScriptData::Real(95), 0, ScriptData::Real(95)},
        {"style", kana, FourCC("ptfs"), ScriptData::String(ZelString("Bold")), 0, ScriptData::String(ZelString("Bold"))},
        {"covered of a user's class", user, FourCC("jcfc"), ScriptData::String(ZelString("XYZ")), 0,
         ScriptData::String(ZelString("XYZ"))},
        {"name of a user's class", user, FourCC("pnam"), ScriptData::String(ZelString("Yours")), 0,
         ScriptData::String(ZelString("Yours"))},
        {"font name", font, FourCC("pnam"), ScriptData::String(ZelString("Renamed")), 0,
         ScriptData::String(ZelString("Renamed"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The step count and the old value must both be read before the set: one shows that
        // exactly one step was added, the other is what the undo has to bring back.
        const int32_t steps = cmds->GetUndoCount();
        ScriptData before;
        ASSERT_EQ(m_driver.Get(c.object, c.property, &before), kScriptNoError);
        EXPECT_EQ(m_driver.Set(c.object, c.property, c.value), c.result);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        ScriptData after;
        ASSERT_EQ(m_driver.Get(c.object, c.property, &after), kScriptNoError) << "the object still stands";
        double r = 0, want = 0;
        ZelString s, wants;
        // The type of the expected value decides which getter is used and how the results are
        // compared.
        if (c.read.GetType() == ScriptData::kReal) {
            ASSERT_EQ(after.GetReal(&r), kScriptNoError);
            c.read.GetReal(&want);
            EXPECT_DOUBLE_EQ(r, want);
        } else {
            ASSERT_EQ(after.GetString(&s), kScriptNoError);
            c.read.GetString(&wants);
            EXPECT_EQ(s.GetPlatformString(), wants.GetPlatformString());
        }
        ASSERT_EQ(cmds->Undo(), 0);
        ScriptData undone;
        ASSERT_EQ(m_driver.Get(c.object, c.property, &undone), kScriptNoError);
        // The type is compared before the value, since the branch below chooses the getter for
        // both by the type of the old value.
        EXPECT_EQ(undone.GetType(), before.GetType());
        if (before.GetType() == ScriptData::kReal) {
            undone.GetReal(&r);
            before.GetReal(&want);
            EXPECT_DOUBLE_EQ(r, want) << "undone";
        } else {
            undone.GetString(&s);
            before.GetString(&wants);
            EXPECT_EQ(s.GetPlatformString(), wants.GetPlatformString()) << "undone";
        }
    }

    // Refused: nothing changes and no step is recorded.
    const Case refused[] = {
        {"size as text", kana, FourCC("jcfs"), ScriptData::String(ZelString("big")), kScriptTypeMismatch, {}},
        {"name as a number", kana, FourCC("ptfs"), ScriptData::Real(3), kScriptTypeMismatch, {}},
        {"name of a predefined class", kana, FourCC("pnam"), ScriptData::String(ZelString("Mine2")), 1, {}},
        {"covered of a predefined class", kana, FourCC("jcfc"), ScriptData::String(ZelString("A")), 1, {}},
        {"an unknown family", kana, FourCC("font"), ScriptData::String(ZelString("No Such Family")), 1, {}},
        {"a taken font name", font, FourCC("pnam"), ScriptData::String(ZelString("Other")), 1, {}},
        {"an empty font name", font, FourCC("pnam"), ScriptData::String(ZelString("")), 1, {}},
    };
    // Taken once, ahead of the loop, because no case may change anything: the state after the last
    // refusal must still equal the state before the first.
    const double size = data->GetSize();
    const std::string style = data->GetStyleName().GetPlatformString();
    const UID family = data->GetFontUID();
    const int32_t objects = m_db->CountUIDs();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const int32_t steps = cmds->GetUndoCount();
        EXPECT_EQ(m_driver.Set(c.object, c.property, c.value), c.result);
        EXPECT_EQ(cmds->GetUndoCount(), steps);
        EXPECT_EQ(data->GetSize(), size);
        EXPECT_EQ(data->GetStyleName().GetPlatformString(), style);
        EXPECT_EQ(data->GetFontUID(), family);
        EXPECT_EQ(data->GetName().GetPlatformString(), "Kana");
        EXPECT_EQ(Name(font), "Mine");
        EXPECT_EQ(m_db->CountUIDs(), objects) << "no description left behind";
    }
    // Inside a properties record a refusal answers 0 and the rest is set.
    EXPECT_EQ(m_driver.SetRecord(kana, {{FourCC("pnam"), ScriptData::String(ZelString("Mine2"))},
                                        {FourCC("jcfs"), ScriptData::Real(80)}}),
              kScriptNoError);
    EXPECT_EQ(data->GetSize(), 80);
    EXPECT_EQ(data->GetName().GetPlatformString(), "Kana");

    // The Kanji class answers no covered characters; Kana its own.
    ScriptData v;
    EXPECT_EQ(m_driver.Get(kanji, FourCC("jcfc"), &v), 1);
    ASSERT_EQ(m_driver.Get(kana, FourCC("jcfc"), &v), kScriptNoError);
    ZelString covered;
    ASSERT_EQ(v.GetString(&covered), kScriptNoError);
    EXPECT_FALSE(covered.GetPlatformString().empty());
    // The family by name, set to one the workspace lists.
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    ASSERT_TRUE(families && families->CountFamilies() > 0);
    // The first family in the list is sure to be known to the workspace, so this set needs no new
    // entry.
    InterfacePtr<IFontFamily> first(m_db, families->GetNthFamily(0), IFontFamily::kDefaultIID);
    ASSERT_TRUE(first);
    ASSERT_EQ(m_driver.Set(kana, FourCC("font"), ScriptData::String(first->GetFamilyName())), kScriptNoError);
    ASSERT_EQ(m_driver.Get(kana, FourCC("font"), &v), kScriptNoError);
    ASSERT_EQ(v.GetString(&covered), kScriptNoError);
    EXPECT_EQ(covered.GetPlatformString(), first->GetFamilyName().GetPlatformString());

    // An installed family the list lacks joins it in the same step, and
    // leaves it on undo.
    const ZelString mono("DejaVu Sans Mono");
    // The family must be missing from the list at first; otherwise finding it after the set would
    // prove nothing about its being added.
    ASSERT_EQ(families->GetFontFamilyUID(mono, 0), kInvalidUID);
    const int32_t steps = cmds->GetUndoCount();
    ASSERT_EQ(m_driver.Set(kana, FourCC("font"), ScriptData::String(mono)), kScriptNoError);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    const UID added = families->GetFontFamilyUID(mono, 0);
    ASSERT_NE(added, kInvalidUID);
    EXPECT_EQ(data->GetFontUID(), added);
    // A single undo has to take back both the component's font and the new list entry. The
    // component then reads the first listed family again, which was set just before.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(families->GetFontFamilyUID(mono, 0), kInvalidUID);
    EXPECT_EQ(m_driver.Get(kana, FourCC("font"), &v), kScriptNoError);
    ASSERT_EQ(v.GetString(&covered), kScriptNoError);
    EXPECT_EQ(covered.GetPlatformString(), first->GetFamilyName().GetPlatformString());
}

// A new component takes the smallest number no component has as its name,
// is a user's class (its name can be set), and is one step of undo.
TEST_F(CompositeFontScripting, ANewComponentTakesTheFirstFreeNumber)
{
    ASSERT_EQ(Create("Mine"), 0);
    InterfacePtr<IScript> font = Font("Mine");
    ASSERT_TRUE(font);
    InterfacePtr<ICompositeFontData> data(font->GetObjectRef(), ICompositeFontData::kDefaultIID);
    // Leaves a gap at 2. The first new component fills it, and with 1, 2 and 3 taken the second
    // gets 4.
    for (const char* name : {"1", "3"}) {
        InterfacePtr<ICompositeFontComponent> c(data->AddNewComponent());
        c->SetName(ZelString(name));
        c->SetPrimary(0);
    }
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    InterfacePtr<IScript> last;
    for (const char* expected : {"2", "4"}) {
        ScriptData reply;
        ASSERT_EQ(m_driver.Event(font, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(FourCC("cfen"))}},
                                 {{FourCC("jcfs"), ScriptData::Real(75)}}, &reply),
                  kScriptNoError);
        IScript* raw = nullptr;
        ASSERT_EQ(reply.GetObject(&raw), kScriptNoError);
        InterfacePtr<IScript> made(raw);
        EXPECT_EQ(Name(made), expected);
        InterfacePtr<ICompositeFontComponent> c(made->GetObjectRef(), ICompositeFontComponent::kDefaultIID);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->GetSize(), 75) << "the creation properties";
        // Keeps the component named "4" beyond the loop, for the rename that shows it is a user's
        // class.
        last = made;
    }
    EXPECT_EQ(m_driver.Set(last, FourCC("pnam"), ScriptData::String(ZelString("Yours"))), kScriptNoError);
    EXPECT_EQ(Name(last), "Yours");
    // Six from the template, two added directly and two made by events: 10.
    EXPECT_EQ(Count(font, FourCC("cfen")), 10);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 3) << "each new one with its properties, the rename";
    // Takes back the rename and both events. The two components added directly on the model are
    // not commands, so 8 remain.
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Count(font, FourCC("cfen")), 8);
}

// A user's class deleted: its object goes, the components after it keep
// theirs (a script object of one still reads its own values), one step of
// undo; a predefined class is never deleted.
TEST_F(CompositeFontScripting, AUsersClassIsDeletedAndTheOthersKeepTheirObjects)
{
    ASSERT_EQ(Create("Mine"), 0);
    InterfacePtr<IScript> font = Font("Mine");
    ASSERT_TRUE(font);
    InterfacePtr<ICompositeFontData> data(font->GetObjectRef(), ICompositeFontData::kDefaultIID);
    for (const char* name : {"1", "2"}) {
        InterfacePtr<ICompositeFontComponent> c(data->AddNewComponent());
        c->SetName(ZelString(name));
        c->SetPrimary(0);
        // Different sizes, so that a script object that slipped to the neighbouring component
        // would read a wrong value.
        c->SetSize(name[0] == '1' ? 61 : 62);
    }
    // Both objects are fetched before the delete. The second stands after the doomed one, so it is
    // the one whose position changes.
    InterfacePtr<IScript> doomed = Component(font, "1");
    InterfacePtr<IScript> after = Component(font, "2");
    ASSERT_TRUE(doomed && after);
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();

    // The refusal is tried first, while there are eight components and no new step, so that
    // neither number may move.
    EXPECT_EQ(m_driver.Event(Component(font, "Kana"), FourCC("delo"), {}, {}, nullptr), kScriptFailure);
    EXPECT_EQ(Count(font, FourCC("cfen")), 8) << "a predefined class stays";
    EXPECT_EQ(cmds->GetUndoCount(), steps);

    ASSERT_EQ(m_driver.Event(doomed, FourCC("delo"), {}, {}, nullptr), kScriptNoError);
    EXPECT_TRUE(doomed->HasBeenDeleted());
    EXPECT_FALSE(after->HasBeenDeleted());
    EXPECT_EQ(Name(after), "2");
    ScriptData size;
    double value = 0;
    ASSERT_EQ(m_driver.Get(after, FourCC("jcfs"), &size), kScriptNoError);
    ASSERT_EQ(size.GetReal(&value), kScriptNoError);
    // Still 62, its own size: the object follows its component and not the place it had in the
    // font.
    EXPECT_EQ(value, 62);
    EXPECT_EQ(Count(font, FourCC("cfen")), 7);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    // The undo brings back the component as well as the count; it is found again by its old name.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Count(font, FourCC("cfen")), 8);
    EXPECT_EQ(Name(Component(font, "1")), "1");
}

// The same setup with the Roman feature set handed to the base constructor, so the document too is
// made under it.
class RomanCompositeFontScripting : public CompositeFontScripting {
protected:
    RomanCompositeFontScripting() : CompositeFontScripting(kRomanFeatureSet) {}
};

TEST_F(RomanCompositeFontScripting, NothingIsScriptable)
{
    ASSERT_EQ(Create("Mine"), 0);
    Objects found;
    // The driver is called directly because Find expects success, and here the lookup must fail
    // with kScriptObjectNotFound.
    EXPECT_EQ(m_driver.Lookup(m_document, FourCC("cfnt"), kFormByIndex, ScriptData::Int32(1), found),
              kScriptObjectNotFound);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(m_driver.Event(m_document, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(FourCC("cfnt"))}}, {},
                             nullptr),
              kScriptFailure);
    // The font made by the command is in the model, so the failed lookup above is not due to an
    // empty list. The check after it looks for the first default name, to show that the refused
    // event left no font behind.
    EXPECT_NE(List()->FindEntryByName(ZelString("Mine")), kInvalidUID);
    EXPECT_EQ(List()->FindEntryByName(ZelString("Composite Font1")), kInvalidUID) << "no font made";
}

} // namespace
} // namespace mosaicor::test
