// Composite fonts and their components as scripts see them: the script
// objects of both, their automation stubs, and the two providers that give
// them their collections, events and properties. Both providers serve only
// a Japanese interface. Every change runs one of the plug-in's commands as
// a script's change, so it is one step of undo.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"

#include <cmath>
#include <string>
#include <vector>

namespace mosaicor {

namespace {

// Describe announces the objects, events and properties under these codes and requests are matched
// against the same constants. Changing a value changes what a script has to send.
constexpr ScriptID kFontType = FourCC("cfnt");
constexpr ScriptID kFontsCollection = FourCC("cfns");
constexpr ScriptID kComponentType = FourCC("cfen");
constexpr ScriptID kComponentsCollection = FourCC("cfes");
constexpr ScriptID kCount = FourCC("cnte");
constexpr ScriptID kCreate = FourCC("crel");
constexpr ScriptID kDelete = FourCC("delo");
constexpr ScriptID kName = FourCC("pnam");
constexpr ScriptID kFamily = FourCC("font");
constexpr ScriptID kStyle = FourCC("ptfs");
constexpr ScriptID kSize = FourCC("jcfs");
constexpr ScriptID kBaseline = FourCC("bshf");
constexpr ScriptID kHorizontalScale = FourCC("phzs");
constexpr ScriptID kVerticalScale = FourCC("pvts");
constexpr ScriptID kCovered = FourCC("jcfc");

// Asked by the two Describe methods, which leave their table untouched when it is false.
bool IsJapanese() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

// The workspace whose list holds the composite fonts of a database: a
// document's own, else the session's.
struct Workspace {
    // The UID means something only together with this database, so the two travel as a pair.
    IDataBase* db = nullptr;
    UID uid = kInvalidUID;
    // An empty value stands for no workspace. ListOf turns it into a null list, so callers can
    // pass it on and test the list alone.
    explicit operator bool() const { return db && uid != kInvalidUID; }
};

// The root object of the session's workspace database is the workspace itself.
Workspace SessionWorkspace()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    IDataBase* db = session ? session->GetWorkspaceDataBase() : nullptr;
    return db ? Workspace{db, db->GetRootUID()} : Workspace{};
}

// A null database, or one whose root is no document, falls back to the session. The database in
// the answer can therefore differ from the argument, so what follows should use the one in the
// answer.
Workspace WorkspaceOf(IDataBase* db)
{
    if (db)
        if (InterfacePtr<IDocument> document{db, db->GetRootUID(), IDocument::kDefaultIID})
            return {db, document->GetDocWorkSpace()};
    return SessionWorkspace();
}

InterfacePtr<ICompositeFontList> ListOf(const Workspace& w)
{
    return w ? InterfacePtr<ICompositeFontList>(w.db, w.uid, ICompositeFontList::kDefaultIID)
             : InterfacePtr<ICompositeFontList>();
}

// The list's fonts a script sees: every entry but the root, which stands
// for no composite font.
std::vector<UID> Elements(ICompositeFontList* list)
{
    std::vector<UID> out;
    if (!list)
        return out;
    // The order of the list is kept, since a script's index counts along this result. A list with
    // the root and three fonts gives three elements.
    const UID root = list->GetRootStyleUID();
    for (int32_t i = 0; i < list->GetNumStyles(); ++i)
        if (const UID uid = list->GetNthStyle(i); uid != root && uid != kInvalidUID)
            out.push_back(uid);
    return out;
}

// The font of the workspace's list that owns the component; kInvalidUID
// when none does.
UID OwnerOf(const Workspace& w, UID component)
{
    // Found by searching every font for the component's UID, at a cost that grows with all
    // components of the workspace. QueryParent, HasBeenDeleted and TargetOf depend on it.
    InterfacePtr<ICompositeFontList> list = ListOf(w);
    for (UID uid : Elements(list.get()))
        if (InterfacePtr<ICompositeFontData> font{w.db, uid, ICompositeFontData::kDefaultIID}) {
            for (int32_t i = 0; i < font->CountComponents(); ++i)
                if (font->GetComponentUID(i) == component)
                    return uid;
        }
    // Elements leaves the root out, but the root has components as well, so it is searched on its
    // own after the others.
    if (list)
        if (const UID root = list->GetRootStyleUID(); root != kInvalidUID)
            if (InterfacePtr<ICompositeFontData> font{w.db, root, ICompositeFontData::kDefaultIID})
                for (int32_t i = 0; i < font->CountComponents(); ++i)
                    if (font->GetComponentUID(i) == component)
                        return root;
    return kInvalidUID;
}

// Null when there is no utility, no database or no valid UID, so a failed lookup can be passed
// straight in and tested afterwards.
InterfacePtr<IScript> ScriptOf(IDataBase* db, UID uid)
{
    Utils<IScriptUtils> utils;
    return InterfacePtr<IScript>(utils && db && uid != kInvalidUID ? utils->QueryScriptObject(UIDRef(db, uid)) : nullptr);
}

// A script object named by its UID (the "ID  " form), holding itself.
ScriptObject ByID(CScript* self, ScriptID type)
{
    ScriptObject s;
    // The UID is stored as a signed number. Both GetObject methods cast in the same way before
    // they compare, so an ID handed to a script finds its object again even when the cast turns it
    // negative.
    s.data = ScriptData::Int32(int32_t(self->GetObjectRef().GetUID().Get()));
    s.type = type;
    s.form = FourCC("ID  ");
    // InterfacePtr takes over the reference of a raw pointer, so one is added for it first.
    // Without this, releasing s would drop a reference that belongs to another holder.
    self->AddRef();
    s.object = InterfacePtr<IScript>(static_cast<IScript*>(self));
    return s;
}

// The 1-based index form: negative counts from the end; 0 outside.
int32_t FromIndex(int32_t k, int32_t count)
{
    // Among five elements, -1 becomes 5 and -5 becomes 1, while 0, 6 and -6 all give 0. Callers
    // subtract 1 to get a position, so they must test for 0 first.
    if (k < 0)
        k += count + 1;
    return k >= 1 && k <= count ? k : 0;
}

// The 0-based positions a position code names among count elements;
// 'midd' is the caller's (fonts and components place it differently).
bool Positions(ScriptID code, int32_t count, int32_t middle, std::vector<int32_t>& out)
{
    // An empty collection has no positions, and that counts as success. False is left for a code
    // that cannot be resolved.
    if (count <= 0)
        return true;
    if (code == FourCC("firs"))
        out.push_back(0);
    else if (code == FourCC("last"))
        out.push_back(count - 1);
    else if (code == FourCC("midd"))
        out.push_back(middle >= 0 && middle < count ? middle : 0);
    else {
        // Other position codes are left to the host, which adds its choices to out.
        Utils<IScriptUtils> utils;
        return utils && utils->ChoosePositions(code, count, out) == kScriptNoError;
    }
    return true;
}

// Reads the value a set request carries: its data, or the record's value
// of the property.
int32_t ReadValue(IScriptRequestData* data, int32_t flags, ScriptData& value)
{
    // The flag selects both the key and the last argument, so that one setter serves a single
    // assignment as well as a properties record.
    const bool record = (flags & kScriptPropertiesRecord) != 0;
    return data->ExtractRequestData(FourCC(record ? "prdt" : "data"), value, record ? 0 : -3);
}

// A refusal or a read error inside a properties record answers 0, so that
// the record's other properties are still set.
int32_t Refuse(int32_t flags, int32_t result)
{
    // Meant for refusals met before any command runs. What RunEdit returns is passed on as it is,
    // so a command that fails still reports its error inside a record.
    return (flags & kScriptPropertiesRecord) ? kScriptNoError : result;
}

// Runs the edit command on the font of the workspace, its description
// starting as the font itself and changed by the caller. One step: the
// description's copies of the components are made inside it too.
template <typename Change>
int32_t RunEdit(const Workspace& w, ICompositeFontData* font, Change change)
{
    // Everything is checked before the sequence begins, because a return after that point without
    // ending or aborting it would leave it open.
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kEditCompositeFontCmdBoss));
    InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
    InterfacePtr<IUIDData> target(cmd, IUIDData::kDefaultIID);
    if (!cmds || !cmd || !description || !target || !font)
        return kScriptFailure;
    ICommandSequence* seq = cmds->BeginCommandSequence();
    if (!seq)
        return kScriptFailure;
    // The command gets two references: the font to edit as its target and the workspace in its
    // item list.
    target->Set(UIDRef(w.db, ::GetUID(font)));
    cmd->SetItemList(UIDList(w.db, {w.uid}));
    // Name, base and components are all copied first, so whatever the caller does not change goes
    // back as it was. Set looks its component up by the index it has in the font, so the copies
    // have to stand in the same order.
    description->SetName(font->GetName());
    description->SetBasedOnUID(font->GetBasedOnUID());
    description->CopyComponentsFrom(font);
    // When change returns false, the command is not run at all and the edit counts as failed.
    int32_t result = change(description.get()) ? CScriptProvider::ExecuteScriptCmd(cmd, w.db) : kScriptFailure;
    if (result != kScriptNoError) {
        // The description's component copies are database objects that no font has taken over, so
        // they are deleted before the sequence is aborted.
        description->DeleteAllComponents();
        cmds->AbortCommandSequence(seq);
        return result;
    }
    return cmds->EndCommandSequence(seq);
}

// The translated base name of new fonts, numbered until the list has no
// entry of that name: each number replaces the previous one's digits.
ZelString NewFontName(ICompositeFontList* list)
{
    PlugInResourceAccess resources;
    ZelString base("Composite Font");
    base.SetTranslatable(kTrue);
    base.Translate();
    std::string name = base.GetPlatformString();
    for (int32_t n = 1;; ++n) {
        // Counts the digits of the previous number, n - 1: for n = 10 it removes one digit (the
        // 9), for n = 11 two (the 10). The number follows the base directly, so an untranslated
        // base gives "Composite Font1", then "Composite Font2".
        const size_t digits = n == 1 ? 0 : n <= 10 ? 1 : n <= 100 ? 2 : n <= 1000 ? 3 : n <= 10000 ? 4 : 0;
        name.resize(name.size() >= digits ? name.size() - digits : 0);
        name += std::to_string(n);
        if (list->FindEntryByName(ZelString(name)) == kInvalidUID)
            return ZelString(name);
    }
}

// Accepts the plain and the translated spelling, so the answer does not depend on which of them a
// component carries. The test goes by the name alone and does not look at the component's class.
bool IsKanji(const ZelString& name)
{
    if (name.GetPlatformString() == "Kanji")
        return true;
    PlugInResourceAccess resources;
    ZelString kanji("Kanji");
    kanji.SetTranslatable(kTrue);
    kanji.Translate();
    return name.GetPlatformString() == kanji.GetPlatformString();
}

// --- script objects ---------------------------------------------------------

class CCompositeFontScript final : public CScript {
public:
    explicit CCompositeFontScript(IZelUnknown* boss) : CScript(boss) {}
    ScriptID GetObjectType() override { return kFontType; }
    // A document's font belongs to the document, the session's to the
    // application.
    IScript* QueryParent() override
    {
        // The same test as in WorkspaceOf: a database with a document at its root makes that
        // document the parent. The reference obtained passes to the caller.
        IDataBase* db = GetDataBase();
        if (db)
            if (InterfacePtr<IDocument> document{db, db->GetRootUID(), IDocument::kDefaultIID})
                return static_cast<IScript*>(document->QueryInterface(IScript::kDefaultIID));
        Utils<IScriptUtils> utils;
        return utils ? utils->QueryApplicationObject() : nullptr;
    }
    ScriptObject GetScriptObject() override { return ByID(this, kFontType); }
    bool16 HasBeenDeleted() override
    {
        // Membership in the workspace's list decides, not whether the object can still be opened.
        // A font taken off the list counts as deleted, and so does any font when there is no list.
        const UIDRef ref = GetObjectRef();
        InterfacePtr<ICompositeFontList> list = ListOf(WorkspaceOf(ref.GetDataBase()));
        return list && list->GetStyleIndex(ref.GetUID()) >= 0 ? kFalse : kTrue;
    }
};

class CCompositeFontComponentScript final : public CScript {
public:
    explicit CCompositeFontComponentScript(IZelUnknown* boss) : CScript(boss) {}
    ScriptID GetObjectType() override { return kComponentType; }
    IScript* QueryParent() override
    {
        // The parent is looked up anew on each call. If no font owns the component, owner is
        // invalid, ScriptOf gives null and so does this method.
        const UIDRef ref = GetObjectRef();
        const Workspace w = WorkspaceOf(ref.GetDataBase());
        const UID owner = OwnerOf(w, ref.GetUID());
        InterfacePtr<IScript> font = ScriptOf(w.db, owner);
        return font ? font.forget() : nullptr;
    }
    ScriptObject GetScriptObject() override { return ByID(this, kComponentType); }
    bool16 HasBeenDeleted() override
    {
        // A component has no list of its own: it counts as deleted as soon as no font of the
        // workspace, the root included, holds it.
        const UIDRef ref = GetObjectRef();
        return OwnerOf(WorkspaceOf(ref.GetDataBase()), ref.GetUID()) == kInvalidUID ? kTrue : kFalse;
    }
};

class CCompositeFontAutomationStub final : public OLEAutomationStub {
public:
    explicit CCompositeFontAutomationStub(IZelUnknown* boss)
        : OLEAutomationStub(boss, kFontType, "{CF1DB2C0-DDB1-11D3-9D01-00C04F99131A}", kName)
    {
    }
};

class CCompositeFontComponentAutomationStub final : public OLEAutomationStub {
public:
    explicit CCompositeFontComponentAutomationStub(IZelUnknown* boss)
        : OLEAutomationStub(boss, kComponentType, "{33F7ECF2-F944-11D3-BF66-00004C374EFD}", kName)
    {
    }
};

// --- the fonts of a document or of the application --------------------------

class CCompositeFontScriptProvider final : public RepresentScriptProvider {
public:
    explicit CCompositeFontScriptProvider(IZelUnknown* boss) : RepresentScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        if (!IsJapanese())
            return;
        // The two parents match the two answers of the font's QueryParent.
        const std::vector<ScriptID> parents{FourCC("null"), FourCC("docu")};
        table.DefineObject(kFontType, kFontType, kCompositeFontBoss, parents);
        table.Collection(kFontsCollection, kFontType, parents);
        // Counting and creating are sent to the parent, since there may be no font yet, whereas
        // deleting is sent to the font itself. HandleEvent tells its targets apart in the same
        // way.
        for (ScriptID p : parents) {
            table.Event(p, kCount);
            table.Event(p, kCreate);
        }
        table.Event(kFontType, kDelete);
        table.Property({kFontType}, kName, true);
    }

    int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                      std::vector<InterfacePtr<IScript>>& found) override
    {
        // Other elements belong to the base class. For fonts, a request that matches nothing
        // leaves found empty and still succeeds; it is not reported as an error here.
        if (element != kFontType || !data || !parent)
            return RepresentScriptProvider::GetObject(element, data, parent, found);
        const Workspace w = WorkspaceOf(parent->GetDataBase());
        InterfacePtr<ICompositeFontList> list = ListOf(w);
        const std::vector<UID> fonts = Elements(list.get());
        const int32_t count = int32_t(fonts.size());
        if (count == 0)
            return kScriptNoError;
        // A font for which no script object can be had is passed over without an error.
        auto add = [&](UID uid) {
            if (InterfacePtr<IScript> s = ScriptOf(w.db, uid))
                found.push_back(std::move(s));
        };
        const ScriptData& value = data->GetIndexValue();
        switch (data->GetIndexForm()) {
        // Only the visible fonts are compared, so the ID of the root or of some other object in
        // the database finds nothing.
        case kFormByID: {
            int32_t id = 0;
            if (value.GetInt32(&id) == kScriptNoError)
                for (UID uid : fonts)
                    if (int32_t(uid.Get()) == id)
                        add(uid);
            return kScriptNoError;
        }
        case kFormByIndex:
        // Index and position share one path: the value is tried as a number first and as a
        // position code only when it is not one.
        case kFormByPosition: {
            int32_t k = 0;
            ScriptID code = 0;
            if (value.GetInt32(&k) == kScriptNoError) {
                if ((k = FromIndex(k, count)) != 0)
                    add(fonts[size_t(k - 1)]);
                return kScriptNoError;
            }
            if (value.GetEnum(&code) != kScriptNoError)
                return kScriptNoError;
            // The middle counts the root: entry (n - n mod 2) / 2 of n entries.
            const int32_t n = count + 1;
            // Five fonts make n = 6 and position 6 / 2 - 1 = 2, the third font; four make n = 5
            // and position 4 / 2 - 1 = 1, the second. The last - 1 takes the root out again.
            std::vector<int32_t> at;
            if (Positions(code, count, (n - n % 2) / 2 - 1, at))
                for (int32_t i : at)
                    add(fonts[size_t(i)]);
            return kScriptNoError;
        }
        case kFormByName: {
            ZelString name;
            if (value.GetString(&name) != kScriptNoError)
                return kScriptNoError;
            // The search by name covers the whole list, so the root has to be excluded here, as
            // Elements does for the other forms.
            const UID uid = list->FindEntryByName(name);
            if (uid != kInvalidUID && uid != list->GetRootStyleUID())
                add(uid);
            return kScriptNoError;
        }
        default: return kScriptNoError;
        }
    }

    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        if (!data || !target)
            return kScriptFailure;
        // Tested first because its target is a font; for the events below, the target is the
        // document or the application, and its database leads to the list.
        if (event == kDelete && target->GetObjectType() == kFontType)
            return Delete(target);
        if (event != kCount && event != kCreate)
            return RepresentScriptProvider::HandleEvent(event, data, target);
        const Workspace w = WorkspaceOf(target->GetDataBase());
        InterfacePtr<ICompositeFontList> list = ListOf(w);
        if (!list)
            return kScriptFailure;
        // Counts what GetObject can reach, so the root is left out and the number is also the
        // highest valid index.
        if (event == kCount) {
            data->AppendReturnData(target, event, ScriptData::Int32(int32_t(Elements(list.get()).size())));
            return kScriptNoError;
        }
        return Create(w, list.get(), data, target);
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (property != kName || !data || !object || object->GetObjectType() != kFontType)
            return RepresentScriptProvider::AccessProperty(property, data, object, flags);
        const UIDRef ref = object->GetObjectRef();
        InterfacePtr<ICompositeFontData> font(ref, ICompositeFontData::kDefaultIID);
        if (!font)
            return kScriptFailure;
        // Reading is tested before writing, so a request that carried both flags would only read.
        if (flags & kScriptGet) {
            data->AppendReturnData(object, property, ScriptData::String(font->GetName()));
            return kScriptNoError;
        }
        if (!(flags & kScriptSet))
            return RepresentScriptProvider::AccessProperty(property, data, object, flags);
        ScriptData value;
        ZelString name;
        // Both steps have to succeed: the request must carry a value, and that value must be text.
        int32_t result = ReadValue(data, flags, value);
        if (result == kScriptNoError)
            result = value.GetString(&name);
        if (result != kScriptNoError)
            return Refuse(flags, result);
        const Workspace w = WorkspaceOf(ref.GetDataBase());
        InterfacePtr<ICompositeFontList> list = ListOf(w);
        // A taken name (this font's own included) or none changes nothing.
        if (!list || name.GetPlatformString().empty() || list->FindEntryByName(name) != kInvalidUID)
            return Refuse(flags, kScriptFailure);
        // The lambda holds name by reference, which is sound because RunEdit calls it before it
        // returns.
        return RunEdit(w, font.get(), [&](ICompositeFontData* description) {
            description->SetName(name);
            return true;
        });
    }

private:
    // Runs the create command and applies the script's properties in one sequence, returns the new
    // object and then writes the font's file with a command of its own. A failure inside the
    // sequence aborts it, so neither the font nor its properties remain.
    int32_t Create(const Workspace& w, ICompositeFontList* list, IScriptRequestData* data, IScript* target)
    {
        // The name must be free and is fixed beforehand, because it is also how the new font is
        // found once the command has run.
        const ZelString name = NewFontName(list);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateCompositeFontCmdBoss));
        InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
        if (!cmd || !description)
            return kScriptFailure;
        description->SetName(name);
        // The new font starts out based on the list's default entry.
        description->SetBasedOnUID(list->GetDefaultStyleUID());
        cmd->SetItemList(UIDList(w.db, {w.uid}));
        Utils<ICmdUtils> cmds;
        ICommandSequence* seq = cmds ? cmds->BeginCommandSequence() : nullptr;
        if (!seq)
            return kScriptFailure;
        int32_t result = ExecuteScriptCmd(cmd, w.db);
        const UID uid = result == kScriptNoError ? list->FindEntryByName(name) : kInvalidUID;
        InterfacePtr<IScript> made = ScriptOf(w.db, uid);
        // A font without a script object could not be returned to the script, so the creation is
        // taken back.
        if (result == kScriptNoError && !made)
            result = kScriptFailure;
        // Properties need the finished object and therefore come after the command. A failure
        // reported here undoes the creation, unlike with components, where it is ignored.
        if (result == kScriptNoError && !data->GetPropertiesRecord().empty()) {
            Utils<IScriptUtils> utils;
            result = utils ? utils->ApplyProperties(data->GetPropertiesRecord(), made, kFontType) : kScriptFailure;
        }
        if (result != kScriptNoError) {
            cmds->AbortCommandSequence(seq);
            return result;
        }
        // The object is added to the returned data only after this, so a script never receives a
        // font whose sequence did not end well.
        if ((result = cmds->EndCommandSequence(seq)) != kScriptNoError)
            return result;
        data->AppendReturnData(target, kCreate, ScriptData::Object(made));
        // The font file, so that the font engine knows the new font (its
        // name may have come with the record).
        InterfacePtr<ICommand> write(CmdUtils::CreateCommand(kWriteCompositeFontFileCmdBoss));
        // This command runs after the sequence has ended. If it fails, the event reports the error
        // while the font stays in the list.
        InterfacePtr<IUIDData> which(write, IUIDData::kDefaultIID);
        InterfacePtr<ICompositeFontData> named(write, ICompositeFontData::kDefaultIID);
        // Opened anew to read its present name, which differs from the generated one when the
        // record has renamed the font.
        InterfacePtr<ICompositeFontData> font(w.db, uid, ICompositeFontData::kDefaultIID);
        if (!write || !which || !named || !font)
            return kScriptFailure;
        which->Set(UIDRef(w.db, uid));
        named->SetName(font->GetName());
        write->SetItemList(UIDList(w.db, {w.uid}));
        return ExecuteScriptCmd(write, w.db);
    }

    int32_t Delete(IScript* target)
    {
        const UIDRef ref = target->GetObjectRef();
        const Workspace w = WorkspaceOf(ref.GetDataBase());
        InterfacePtr<ICompositeFontList> list = ListOf(w);
        // Refuses the root, which scripts do not see as a font, and a font that has already left
        // the list through an earlier deletion.
        if (!list || ref.GetUID() == list->GetRootStyleUID() || list->GetStyleIndex(ref.GetUID()) < 0)
            return kScriptFailure;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCompositeFontCmdBoss));
        InterfacePtr<IUIDData> which(cmd, IUIDData::kDefaultIID);
        if (!cmd || !which)
            return kScriptFailure;
        // The font goes into the UID data and its workspace into the item list, as with the edit
        // command.
        which->Set(UIDRef(w.db, ref.GetUID()));
        cmd->SetItemList(UIDList(w.db, {w.uid}));
        return ExecuteScriptCmd(cmd, w.db);
    }
};

// --- the components of a font -----------------------------------------------

// The component a script object stands for, with its font and index.
struct Target {
    // Filled by TargetOf. The fields belong together only when it returned true: index is the
    // component's place in font, and font is an entry of the list of w.
    Workspace w;
    InterfacePtr<ICompositeFontData> font;
    int32_t index = -1;
    InterfacePtr<ICompositeFontComponent> component;
};

// Goes from the object to its component, to the owning font and to the index in it. False when the
// object is null, is no component or belongs to no font, so callers may use all fields without
// further checks.
bool TargetOf(IScript* object, Target& t)
{
    const UIDRef ref = object ? object->GetObjectRef() : UIDRef();
    t.component = InterfacePtr<ICompositeFontComponent>(ref, ICompositeFontComponent::kDefaultIID);
    if (!t.component)
        return false;
    t.w = WorkspaceOf(ref.GetDataBase());
    const UID owner = OwnerOf(t.w, ref.GetUID());
    t.font = InterfacePtr<ICompositeFontData>(t.w.db, owner, ICompositeFontData::kDefaultIID);
    if (!t.font)
        return false;
    // OwnerOf yields only the font, so the position is searched for again; index stays -1 if the
    // UID is not there.
    for (int32_t i = 0; i < t.font->CountComponents(); ++i)
        if (t.font->GetComponentUID(i) == ref.GetUID())
            t.index = i;
    return t.index >= 0;
}

class CCompositeFontComponentScriptProvider final : public RepresentScriptProvider {
public:
    explicit CCompositeFontComponentScriptProvider(IZelUnknown* boss) : RepresentScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        if (!IsJapanese())
            return;
        table.DefineObject(kComponentType, kComponentType, kCompositeFontComponentBoss, {kFontType});
        table.Collection(kComponentsCollection, kComponentType, {kFontType});
        // The same count and create codes as for fonts, but with a font as the target. The
        // target's type thus separates the two providers.
        table.Event(kFontType, kCount);
        table.Event(kFontType, kCreate);
        table.Event(kComponentType, kDelete);
        // Announced alike for each component. That predefined classes keep their name and
        // characters is enforced later, in Set.
        for (ScriptID p : {kName, kFamily, kStyle, kSize, kBaseline, kHorizontalScale, kVerticalScale, kCovered})
            table.Property({kComponentType}, p, true);
    }

    int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                      std::vector<InterfacePtr<IScript>>& found) override
    {
        if (element != kComponentType || !data || !parent)
            return RepresentScriptProvider::GetObject(element, data, parent, found);
        // The components are read from the parent font itself, with no detour through the
        // workspace's list.
        const UIDRef ref = parent->GetObjectRef();
        InterfacePtr<ICompositeFontData> font(ref, ICompositeFontData::kDefaultIID);
        const int32_t count = font ? font->CountComponents() : 0;
        // Also the way out when the parent is no composite font, since count is 0 then; below this
        // point font is known to be valid.
        if (count == 0)
            return kScriptNoError;
        auto add = [&](int32_t i) {
            if (InterfacePtr<IScript> s = ScriptOf(ref.GetDataBase(), font->GetComponentUID(i)))
                found.push_back(std::move(s));
        };
        const ScriptData& value = data->GetIndexValue();
        switch (data->GetIndexForm()) {
        case kFormByID: {
            int32_t id = 0;
            if (value.GetInt32(&id) == kScriptNoError)
                for (int32_t i = 0; i < count; ++i)
                    if (int32_t(font->GetComponentUID(i).Get()) == id)
                        add(i);
            return kScriptNoError;
        }
        case kFormByIndex:
        case kFormByPosition: {
            int32_t k = 0;
            ScriptID code = 0;
            if (value.GetInt32(&k) == kScriptNoError) {
                if ((k = FromIndex(k, count)) != 0)
                    add(k - 1);
                return kScriptNoError;
            }
            if (value.GetEnum(&code) != kScriptNoError)
                return kScriptNoError;
            std::vector<int32_t> at;
            // No root is counted here: seven components give (7 - 1) / 2 - 1 = 2, the third. One
            // component gives -1, which Positions turns into 0.
            if (Positions(code, count, (count - count % 2) / 2 - 1, at))
                for (int32_t i : at)
                    add(i);
            return kScriptNoError;
        }
        case kFormByName: {
            ZelString name;
            if (value.GetString(&name) != kScriptNoError)
                return kScriptNoError;
            // The search returns a component, but add needs an index, so the UIDs are compared to
            // find its place.
            InterfacePtr<ICompositeFontComponent> c(font->FindComponentByName(name));
            if (c)
                for (int32_t i = 0; i < count; ++i)
                    if (font->GetComponentUID(i) == ::GetUID(c.get()))
                        add(i);
            return kScriptNoError;
        }
        default: return kScriptNoError;
        }
    }

    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        // Deleting needs no request data, so it is handled before the check that demands some.
        if (event == kDelete && target && target->GetObjectType() == kComponentType)
            return Delete(target);
        if ((event != kCount && event != kCreate) || !data || !target)
            return RepresentScriptProvider::HandleEvent(event, data, target);
        const UIDRef ref = target->GetObjectRef();
        InterfacePtr<ICompositeFontData> font(ref, ICompositeFontData::kDefaultIID);
        if (!font)
            return kScriptFailure;
        if (event == kCount) {
            data->AppendReturnData(target, event, ScriptData::Int32(font->CountComponents()));
            return kScriptNoError;
        }
        // A user's class named by the smallest number no component has,
        // appended through the font's edit command.
        int32_t n = 1;
        // Gaps are filled: with components named 1, 2 and 4, the new one is called 3. The loop
        // ends because a font has a finite number of components.
        for (;; ++n) {
            InterfacePtr<ICompositeFontComponent> taken(font->FindComponentByName(ZelString(std::to_string(n))));
            if (!taken)
                break;
        }
        // The new component and its creation properties are one step.
        const Workspace w = WorkspaceOf(ref.GetDataBase());
        // RunEdit opens a sequence of its own inside this one. The outer one joins it with the
        // properties applied afterwards, so a single undo removes both.
        Utils<ICmdUtils> cmds;
        ICommandSequence* seq = cmds ? cmds->BeginCommandSequence() : nullptr;
        if (!seq)
            return kScriptFailure;
        // AddNewComponent works on the description; the font itself receives the component only
        // through the command.
        int32_t result = RunEdit(w, font.get(), [&](ICompositeFontData* description) {
            InterfacePtr<ICompositeFontComponent> c(description->AddNewComponent());
            if (!c)
                return false;
            // Class and name are set after the reset, so they hold whatever the defaults are.
            // Primary 0 marks a user's class, which Set may rename and Delete may remove.
            c->ResetToDefaults();
            c->SetPrimary(0);
            c->SetName(ZelString(std::to_string(n)), kFalse);
            return true;
        });
        // The component was appended, so it is the last one in the font after the edit. This
        // relies on the command keeping the description's order.
        InterfacePtr<IScript> made =
            result == kScriptNoError ? ScriptOf(ref.GetDataBase(), font->GetComponentUID(font->CountComponents() - 1))
                                     : InterfacePtr<IScript>();
        if (!made) {
            cmds->AbortCommandSequence(seq);
            return result != kScriptNoError ? result : kScriptFailure;
        }
        // The result is dropped on purpose: a property that cannot be set does not undo the new
        // component, which stays with its defaults.
        if (!data->GetPropertiesRecord().empty()) {
            Utils<IScriptUtils> utils;
            if (utils)
                (void)utils->ApplyProperties(data->GetPropertiesRecord(), made, kComponentType);
        }
        if ((result = cmds->EndCommandSequence(seq)) != kScriptNoError)
            return result;
        data->AppendReturnData(target, event, ScriptData::Object(made));
        return kScriptNoError;
    }

    // The component's font and index are resolved before the request is told apart, so a component
    // without a font fails for reading and writing alike.
    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (!data || !object || object->GetObjectType() != kComponentType)
            return RepresentScriptProvider::AccessProperty(property, data, object, flags);
        Target t;
        if (!TargetOf(object, t))
            return kScriptFailure;
        if (flags & kScriptGet)
            return Get(property, data, object, t);
        if (!(flags & kScriptSet))
            return RepresentScriptProvider::AccessProperty(property, data, object, flags);
        return Set(property, data, flags, t);
    }

private:
    // Takes a user's class out of the font that holds it, as one step: its
    // object goes, the other components keep theirs (and their script
    // objects). A predefined class is never taken out (the codes it covers
    // would fall to no class), nor a component no font of the workspace
    // holds: 1.
    static int32_t Delete(IScript* target)
    {
        Target t;
        // A class other than 0 is a predefined one.
        if (!TargetOf(target, t) || t.component->GetPrimary() != 0)
            return kScriptFailure;
        // The reference is released before the object goes, so that t does not hold on to a
        // component that is being removed.
        t.component = InterfacePtr<ICompositeFontComponent>();
        // Works directly on the database, with no command and no description. The index comes from
        // TargetOf just before and has to be used before the font's components change.
        t.w.db->BeginTransaction("Delete a composite font component");
        t.font->RemoveComponent(t.index);
        t.w.db->EndTransaction();
        return kScriptNoError;
    }

    // Reads the component as it is in the font. Each failing case returns at once, so data
    // receives a value only when one was found.
    static int32_t Get(ScriptID property, IScriptRequestData* data, IScript* object, Target& t)
    {
        ICompositeFontComponent* c = t.component.get();
        ScriptData v;
        switch (property) {
        case kName: v = ScriptData::String(c->GetName()); break;
        case kStyle: v = ScriptData::String(c->GetStyleName()); break;
        case kSize: v = ScriptData::Real(c->GetSize()); break;
        case kBaseline: v = ScriptData::Real(c->GetBaseline()); break;
        case kHorizontalScale: v = ScriptData::Real(c->GetHorizontalScale()); break;
        case kVerticalScale: v = ScriptData::Real(c->GetVerticalScale()); break;
        case kFamily: {
            // The component stores a family UID, valid in its own workspace's database; the script
            // gets the name instead. A component without a family fails here rather than giving an
            // empty name.
            InterfacePtr<IFontFamily> family(t.w.db, c->GetFontUID(), IFontFamily::kDefaultIID);
            if (!family)
                return kScriptFailure;
            v = ScriptData::String(family->GetFamilyName());
            break;
        }
        case kCovered:
            // The Kanji class covers every code that no other class takes.
            if (IsKanji(c->GetName()))
                return kScriptFailure;
            v = ScriptData::String(c->GetCoveredCharacters());
            break;
        default: return kScriptPropertyNotFound;
        }
        data->AppendReturnData(object, property, v);
        return kScriptNoError;
    }

    // Reads and checks the value, then runs the font's edit command with the
    // component changed in its description: a refused or unreadable value
    // changes nothing.
    int32_t Set(ScriptID property, IScriptRequestData* data, int32_t flags, Target& t)
    {
        ScriptData value;
        int32_t result = ReadValue(data, flags, value);
        if (result != kScriptNoError)
            return Refuse(flags, result);
        // The first switch fills these and the one in the lambda uses them, so a new property
        // needs a case in both. Only the variable that suits the property is set.
        ZelString text;
        double real = 0;
        UID family = kInvalidUID;
        InterfacePtr<IFontFamilyList> families;
        switch (property) {
        case kName:
        case kCovered:
            if ((result = value.GetString(&text)) != kScriptNoError)
                return Refuse(flags, result);
            // The predefined classes keep their names and codes.
            if (t.component->GetPrimary() != 0)
                return Refuse(flags, kScriptFailure);
            // Only a name must not be empty; an empty text passes as covered characters.
            if (property == kName && text.GetPlatformString().empty())
                return Refuse(flags, kScriptFailure);
            break;
        case kStyle:
            if ((result = value.GetString(&text)) != kScriptNoError)
                return Refuse(flags, result);
            break;
        case kSize:
        case kBaseline:
        case kHorizontalScale:
        case kVerticalScale:
            if ((result = value.GetReal(&real)) != kScriptNoError)
                return Refuse(flags, result);
            // Infinity and NaN are stopped before a command sees them. No other range is checked
            // here, so any finite number is handed on.
            if (!std::isfinite(real))
                return Refuse(flags, kScriptValueOutOfRange);
            break;
        case kFamily: {
            if ((result = value.GetString(&text)) != kScriptNoError)
                return Refuse(flags, result);
            // A family the workspace's font list has, or one the font
            // manager has fonts of, which joins the list in the edit's step.
            const Workspace w = WorkspaceOf(t.w.db);
            families = InterfacePtr<IFontFamilyList>(w.db, w.uid, IFontFamilyList::kDefaultIID);
            // With 0 the list is only searched; with 1, as in the lambda below, a missing family
            // is added. Searching first keeps a refused name from changing the list.
            family = families ? families->GetFontFamilyUID(text, 0) : kInvalidUID;
            if (family == kInvalidUID) {
                InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
                // A family that is not in the list passes only if the font manager counts at least
                // one face for it. family then stays invalid, which tells the lambda to add it.
                if (!families || text.IsEmpty() || !fonts || fonts->CountFontGroupFaces(text) < 1)
                    return Refuse(flags, kScriptFailure);
            }
            break;
        }
        default: return RepresentScriptProvider::AccessProperty(property, data, nullptr, flags);
        }
        return RunEdit(t.w, t.font.get(), [&](ICompositeFontData* description) {
            // The copy in the description is changed, not t.component, so the font stays as it is
            // if the edit fails.
            InterfacePtr<ICompositeFontComponent> c(description->QueryComponent(t.index));
            if (!c)
                return false;
            switch (property) {
            case kName: c->SetName(text); break;
            case kCovered: c->SetCoveredCharacters(text); break;
            case kStyle: c->SetStyleName(text); break;
            case kSize: c->SetSize(real); break;
            case kBaseline: c->SetBaseline(real); break;
            case kHorizontalScale: c->SetHorizontalScale(real); break;
            case kVerticalScale: c->SetVerticalScale(real); break;
            case kFamily:
                // Adding happens here, inside the sequence RunEdit has opened, so that aborting or
                // undoing the edit covers the new list entry too.
                if (family == kInvalidUID)
                    family = families->GetFontFamilyUID(text, 1);
                if (family == kInvalidUID)
                    return false;
                c->SetFontUID(family);
                break;
            }
            return true;
        });
    }
};

} // namespace

// The classes live in an unnamed namespace and cannot be named from another source file, so they
// are tied to their implementation IDs here.
ZEL_REGISTER_IMPLEMENTATION(CCompositeFontScript, kCompositeFontScriptImpl)
ZEL_REGISTER_IMPLEMENTATION(CCompositeFontComponentScript, kCompositeFontComponentScriptImpl)
ZEL_REGISTER_IMPLEMENTATION(CCompositeFontAutomationStub, kCompositeFontAutomationStubImpl)
ZEL_REGISTER_IMPLEMENTATION(CCompositeFontComponentAutomationStub, kCompositeFontComponentAutomationStubImpl)
ZEL_REGISTER_IMPLEMENTATION(CCompositeFontScriptProvider, kCompositeFontScriptProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(CCompositeFontComponentScriptProvider, kCompositeFontComponentScriptProviderImpl)

} // namespace mosaicor
