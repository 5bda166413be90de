// Font locking and Japanese language locking. Under a Japanese user
// interface the host tells this responder of every attribute change about
// to be made to text; for each stretch whose characters the new font cannot
// show (or, for a language of a script other than the CJK ones, each stretch
// of Japanese characters), it appends an apply command that puts back the
// values the stretch holds now. The host processes those after the change,
// in the same step, so one undo takes both back.
//
// Traps: the commands it appends are not signalled again (else restoring a
// font would be examined in turn). Characters that show no glyph of any
// font (white space, controls: the host's test) never lock, except U+001A,
// which locks unless both fonts are the same outlines.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <map>
#include <string>
#include <vector>

namespace orientyl {

namespace {

constexpr ClassID kTextAttrLanguageBoss{0x1b1d};
constexpr int16_t kJapaneseLanguageID = 0x011a;

bool IsCJKScript(int16_t script) { return script == 1 || script == 2 || script == 3 || script == -1; }

// The attribute of cls in a list, under iid, one reference; null without.
template <class T>
InterfacePtr<T> AttributeOf(const AttributeBossList& list, ClassID cls)
{
    return InterfacePtr<T>(static_cast<T*>(list.QueryByClassID(cls, T::kDefaultIID)));
}

// Walks a range of a story for the walker's attribute classes and appends,
// to the signal's command list, apply commands that put back what segments
// hold now.
class AttributeRangeWalker {
public:
    explicit AttributeRangeWalker(ICommandListData* commands) : m_commands(commands)
    {
        if (m_commands)
            m_commands->AddRef();
    }
    virtual ~AttributeRangeWalker()
    {
        if (m_commands)
            m_commands->Release();
    }
    AttributeRangeWalker(const AttributeRangeWalker&) = delete;
    AttributeRangeWalker& operator=(const AttributeRangeWalker&) = delete;

    virtual bool16 AcceptsAttribute(IDataBase* db, IZelUnknown* attribute) = 0;
    virtual bool16 RunNeedsWork(IDataBase* db, const AttributeBossList& current, const AttributeBossList& applied) = 0;
    virtual ClassID GetClass(int32_t index) = 0;
    virtual int32_t CountClasses() = 0;
    virtual int32_t FindSegment(IDataBase* db, const AttributeBossList& current, const AttributeBossList& applied,
                                const char16_t* chars, int32_t count, int32_t* length) = 0;

    virtual bool16 Walk(ITextModel* model, int32_t start, int32_t length, const AttributeBossList& applied)
    {
        InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
        if (applied.CountBosses() == 0 || !access || length <= 0)
            return kFalse;
        IDataBase* db = ::GetDataBase(model);
        AttributeBossList filtered;
        for (int32_t i = 0; i < CountClasses(); ++i) {
            InterfacePtr<IZelUnknown> attribute(applied.QueryByClassID(GetClass(i), IID_IZELUNKNOWN));
            if (attribute && AcceptsAttribute(db, attribute))
                filtered.ApplyAttribute(attribute);
        }
        if (filtered.CountBosses() == 0)
            return kFalse;
        InterfacePtr<IAttributeStrand> characters(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        InterfacePtr<IAttributeStrand> paragraphs(
            static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        const int32_t end = start + length;
        bool16 any = kFalse;
        std::vector<char16_t> chunk;
        for (int32_t e = start; e < end;) {
            // The stretch over which neither strand's run changes holds one
            // set of attributes.
            int32_t n = end - e;
            for (IAttributeStrand* strand : {characters.get(), paragraphs.get()}) {
                int32_t runStart = 0, runLength = 0;
                if (strand)
                    strand->GetStyleUID(e, &runStart, &runLength);
                if (runLength > 0)
                    n = std::min(n, runStart + runLength - e);
            }
            n = std::max(n, int32_t(1));
            const AttributeBossList current = CurrentAt(access, e);
            if (RunNeedsWork(db, current, filtered)) {
                chunk.resize(size_t(n));
                for (int32_t k = 0; k < n; ++k)
                    chunk[size_t(k)] = model->GetChar(e + k);
                if (WalkChunk(chunk.data(), n, e, model, current, filtered))
                    any = kTrue;
            }
            e += n;
        }
        return any;
    }

    virtual bool16 WalkChunk(const char16_t* chars, int32_t count, int32_t position, ITextModel* model,
                             const AttributeBossList& current, const AttributeBossList& applied)
    {
        IDataBase* db = ::GetDataBase(model);
        bool16 any = kFalse;
        for (int32_t offset = 0; offset < count;) {
            int32_t length = 0;
            const int32_t at = FindSegment(db, current, applied, chars + offset, count - offset, &length);
            if (at < 0 || length < 1)
                break;
            if (RestoreSegment(model, position + offset + at, length))
                any = kTrue;
            offset += at + length;
        }
        return any;
    }

    virtual bool16 AppendApplyCommand(ITextModel* model, int32_t position, int32_t length, const AttributeBossList& list)
    {
        if (list.CountBosses() == 0 || !m_commands)
            return kFalse;
        Utils<ITextAttrUtils> utils;
        InterfacePtr<ICommand> cmd(utils ? utils->MakeApplyAttributesCmd(model, position, length, 0, 0) : nullptr);
        InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
        if (!data)
            return kFalse;
        data->GetAttributeList()->ApplyAttributes(&list);
        m_commands->Append(cmd);
        return kTrue;
    }

    // The segment gets back what it holds now (one run: the caller walks
    // a run at a time).
    virtual bool16 RestoreSegment(ITextModel* model, int32_t position, int32_t length)
    {
        InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
        return access ? AppendApplyCommand(model, position, length, CurrentAt(access, position)) : kFalse;
    }

protected:
    AttributeBossList CurrentAt(ITextAttributeAccess* access, int32_t at)
    {
        AttributeBossList current;
        for (int32_t i = 0; i < CountClasses(); ++i) {
            InterfacePtr<IZelUnknown> attribute(access->QueryAttributeAt(at, at + 1, GetClass(i), IID_IZELUNKNOWN));
            if (attribute)
                current.ApplyAttribute(attribute);
        }
        return current;
    }

private:
    ICommandListData* m_commands;
};

class FontLockingWalker final : public AttributeRangeWalker {
public:
    using AttributeRangeWalker::AttributeRangeWalker;

    bool16 AcceptsAttribute(IDataBase*, IZelUnknown*) override { return kTrue; }
    bool16 RunNeedsWork(IDataBase* db, const AttributeBossList& current, const AttributeBossList& applied) override
    {
        return IsCJKScript(ScriptOf(db, current)) || IsCJKScript(ScriptOf(db, applied)) ? kTrue : kFalse;
    }
    ClassID GetClass(int32_t index) override { return index == 0 ? kTextAttrFontUIDBoss : kTextAttrFontStyleBoss; }
    int32_t CountClasses() override { return 2; }
    int32_t FindSegment(IDataBase* db, const AttributeBossList& current, const AttributeBossList& applied,
                        const char16_t* chars, int32_t count, int32_t* length) override
    {
        const Font old = FontOf(db, current, nullptr);
        const Font made = FontOf(db, applied, &current);
        int32_t first = -1;
        for (int32_t i = 0; i < count; ++i) {
            const bool locked = IsLocked(chars[i], old, made);
            if (locked && first < 0)
                first = i;
            if (!locked && first >= 0) {
                *length = i - first;
                return first;
            }
        }
        *length = first < 0 ? 0 : count - first;
        return first;
    }
    // A family's script and installed faces ask the font engine, so each is
    // asked once per walk (one signal).
    int16_t ScriptOf(IDataBase* db, const AttributeBossList& list)
    {
        InterfacePtr<ITextAttrUID> family = AttributeOf<ITextAttrUID>(list, kTextAttrFontUIDBoss);
        if (!family)
            return -1;
        const UID uid = family->Get();
        if (auto known = m_scripts.find(uid.Get()); known != m_scripts.end())
            return known->second;
        InterfacePtr<IFontFamily> data(db, uid, IFontFamily::kDefaultIID);
        const int16_t script = data ? int16_t(data->GetScript()) : int16_t(-1);
        m_scripts.emplace(uid.Get(), script);
        return script;
    }

private:
    struct Font {
        bool known = false; // an installed face
        ZelString family, style;
    };
    // The face a list names: its family, and its style, else the fallback
    // list's style, else the regular face.
    Font FontOf(IDataBase* db, const AttributeBossList& list, const AttributeBossList* fallback)
    {
        Font font;
        InterfacePtr<ITextAttrUID> family = AttributeOf<ITextAttrUID>(list, kTextAttrFontUIDBoss);
        InterfacePtr<IFontFamily> data(family ? InterfacePtr<IFontFamily>(db, family->Get(), IFontFamily::kDefaultIID)
                                              : InterfacePtr<IFontFamily>());
        InterfacePtr<ITextAttrFont> style = AttributeOf<ITextAttrFont>(list, kTextAttrFontStyleBoss);
        if (!style && fallback)
            style = AttributeOf<ITextAttrFont>(*fallback, kTextAttrFontStyleBoss);
        if (!data)
            return font;
        font.family = data->GetFamilyName();
        font.style = style ? style->GetStyleName() : ZelString();
        const std::string name = font.family.GetPlatformString();
        auto known = m_installed.find(name);
        if (known == m_installed.end())
            known = m_installed.emplace(name, m_fonts && m_fonts->FamilyExists(font.family, -1)).first;
        font.known = known->second;
        return font;
    }
    bool IsLocked(char16_t c, const Font& old, const Font& made)
    {
        if (c == 0x1A)
            return SubstituteLocked(old, made);
        if (m_text && m_text->IsFontIndependentChar(c))
            return false;
        if (!made.known || !m_fonts || !m_fonts->ShowsMissingGlyph(made.family, made.style, c))
            return false;
        uint8_t bytes[2] = {0, 0};
        if (m_fonts->CharToFontCode(made.family, made.style, c, bytes) == 1) {
            const uint32_t back = m_fonts->FontCodeToChar(made.family, made.style, bytes, 1);
            if ((m_text && m_text->IsFontIndependentChar(back)) || (back >= 0xD800 && back <= 0xEFFF))
                return false;
        }
        return true;
    }
    // U+001A keeps its font unless the new font is the same outlines (the
    // same name and collection, a supplement at least as new).
    bool SubstituteLocked(const Font& old, const Font& made)
    {
        if (!old.known || !m_fonts)
            return true;
        if (!made.known)
            return false;
        ZelString oldName, oldCollection, newName, newCollection;
        int32_t oldNumber = 0, newNumber = 0;
        m_fonts->GetFaceIdentity(old.family, old.style, &oldName, &oldCollection, &oldNumber);
        m_fonts->GetFaceIdentity(made.family, made.style, &newName, &newCollection, &newNumber);
        if (oldName.IsEmpty() && newName.IsEmpty())
            return false;
        if (oldName == newName && oldCollection.IsEmpty() && newCollection.IsEmpty())
            return false;
        if (oldName == newName && oldCollection == newCollection && newNumber >= oldNumber)
            return false;
        return true;
    }

    InterfacePtr<IFontMgr> m_fonts{gPlugInHost, IFontMgr::kDefaultIID};
    Utils<ITextNormalizer> m_text;
    std::map<uint32_t, int16_t> m_scripts;
    std::map<std::string, bool> m_installed;
};

class JapaneseLanguageWalker final : public AttributeRangeWalker {
public:
    using AttributeRangeWalker::AttributeRangeWalker;

    bool16 AcceptsAttribute(IDataBase* db, IZelUnknown* attribute) override
    {
        InterfacePtr<ITextAttrUID> language(attribute, ITextAttrUID::kDefaultIID);
        return language && !IsCJKScript(ScriptOfLanguage(db, language->Get())) ? kTrue : kFalse;
    }
    bool16 RunNeedsWork(IDataBase*, const AttributeBossList&, const AttributeBossList&) override { return kTrue; }
    ClassID GetClass(int32_t) override { return kTextAttrLanguageBoss; }
    int32_t CountClasses() override { return 1; }
    int32_t FindSegment(IDataBase* db, const AttributeBossList&, const AttributeBossList& applied, const char16_t* chars,
                        int32_t count, int32_t* length) override
    {
        *length = 0;
        if (IsCJKScript(ScriptOf(db, applied)))
            return -1;
        auto japanese = [](char16_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF61 && c <= 0xFF9F); };
        for (int32_t i = 0; i < count; ++i) {
            if (!japanese(chars[i]))
                continue;
            int32_t j = i;
            while (j < count && japanese(chars[j]))
                ++j;
            *length = j - i;
            return i;
        }
        return -1;
    }
    int16_t ScriptOf(IDataBase* db, const AttributeBossList& list)
    {
        InterfacePtr<ITextAttrUID> language = AttributeOf<ITextAttrUID>(list, kTextAttrLanguageBoss);
        return language ? ScriptOfLanguage(db, language->Get()) : int16_t(-1);
    }

private:
    static int16_t ScriptOfLanguage(IDataBase* db, UID uid)
    {
        InterfacePtr<ILanguageData> data(db, uid, ILanguageData::kDefaultIID);
        return data ? data->GetScript() : int16_t(-1);
    }
};

class CFontLockingResponder final : public CResponder {
public:
    explicit CFontLockingResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IBoolData> on(this, IBoolData::kDefaultIID);
        if (on && !on->Get())
            return;
        InterfacePtr<IBoolData> keep(mgr, IID_IKEEPTEXTVALUES);
        if (keep && !keep->Get())
            return; // the user overrides
        if (WLocaleSetting::GetLocale().featureSet != kJapaneseFeatureSet)
            return;
        InterfacePtr<ICommandListData> commands(mgr, ICommandListData::kDefaultIID);
        InterfacePtr<ITextRangeData> range(mgr, ITextRangeData::kDefaultIID);
        InterfacePtr<IAttributeListData> attributes(mgr, IAttributeListData::kDefaultIID);
        InterfacePtr<IUIDListData> items(mgr, IUIDListData::kDefaultIID);
        const UIDList* story = items ? &items->GetRef() : nullptr;
        InterfacePtr<ITextModel> model(story && story->Length() > 0 ? story->GetRef(0) : UIDRef(), ITextModel::kDefaultIID);
        InterfacePtr<IInsertedTextData> inserted(mgr, IInsertedTextData::kDefaultIID);
        if (!commands || !range || range->GetRangeCount() < 1 || !model || (!attributes && !inserted))
            return;
        if (!attributes) {
            Inserted(commands, model, range->GetStart(0), inserted->GetText());
            return;
        }
        // A style the command gives has a pass of its own, over the style's
        // attributes, before the pass over the attributes applied; each
        // pass that locks characters warns.
        if (const UID style = attributes->GetStyle(); style != kInvalidUID)
            if (InterfacePtr<ITextAttributes> styled{::GetDataBase(model), style, ITextAttributes::kDefaultIID})
                if (const AttributeBossList* list = styled->GetList())
                    Pass(commands, model, range->GetStart(0), range->GetLength(0), *list);
        Pass(commands, model, range->GetStart(0), range->GetLength(0), *attributes->GetAttributeList());
    }

private:
    // Characters the insert or replace command put in: where the language
    // at the insertion is of another script than the CJK ones, each
    // stretch of Japanese characters in what came gets the document's
    // Japanese language (made in the step when the document has none).
    // Under a CJK language, or none, nothing changes; fonts are not
    // examined (no font was applied).
    static void Inserted(ICommandListData* commands, ITextModel* model, int32_t start, const WideString& text)
    {
        IDataBase* db = ::GetDataBase(model);
        InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
        if (!db || !access || text.IsEmpty())
            return;
        InterfacePtr<ITextAttrUID> current(
            static_cast<ITextAttrUID*>(access->QueryAttributeAt(start, start + 1, kTextAttrLanguageBoss, ITextAttrUID::kDefaultIID)));
        InterfacePtr<ILanguageData> language(db, current ? current->Get() : kInvalidUID, ILanguageData::kDefaultIID);
        if (!language || IsCJKScript(language->GetScript()))
            return;
        const std::u16string& chars = text.Get();
        auto japanese = [](char16_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF61 && c <= 0xFF9F); };
        UID target = kInvalidUID;
        for (size_t i = 0; i < chars.size();) {
            if (!japanese(chars[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < chars.size() && japanese(chars[j]))
                ++j;
            if (target == kInvalidUID && (target = JapaneseLanguage(db)) == kInvalidUID)
                return;
            InterfacePtr<IZelUnknown> attribute(
                static_cast<IZelUnknown*>(CreateObject(kTextAttrLanguageBoss, ITextAttrUID::kDefaultIID)));
            InterfacePtr<ITextAttrUID> value(attribute, ITextAttrUID::kDefaultIID);
            if (!value)
                return;
            value->Set(target);
            AttributeBossList list;
            list.ApplyAttribute(attribute);
            Utils<ITextAttrUtils> utils;
            InterfacePtr<ICommand> cmd(
                utils ? utils->MakeApplyAttributesCmd(model, start + int32_t(i), int32_t(j - i), 0, 0) : nullptr);
            InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
            if (!data)
                return;
            data->GetAttributeList()->ApplyAttributes(&list);
            commands->Append(cmd);
            i = j;
        }
    }
    // The document's Japanese language: the listed language whose display
    // name is the one the host's language service gives the Japanese
    // code, else one made and listed by the create-language command inside
    // the running step (so the insertion's undo takes it away again).
    static UID JapaneseLanguage(IDataBase* db)
    {
        InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(
            registry ? registry->QueryNthServiceProvider(kLinguisticManagerService, 0) : nullptr);
        InterfacePtr<ILinguisticManager> linguistics(provider, ILinguisticManager::kDefaultIID);
        ZelString name;
        InterfacePtr<ILanguageList> languages(db, db->GetRootUID(), IID_IDOCUMENTLANGUAGELIST);
        if (!linguistics || !languages || !linguistics->GetLanguageName(kJapaneseLanguageID, name) || name.IsEmpty())
            return kInvalidUID;
        for (int32_t i = 0; i < languages->CountLanguages(); ++i) {
            InterfacePtr<ILanguageData> listed(languages->GetLanguageData(i));
            ZelString listedName;
            if (listed)
                listed->GetDisplayName(listedName);
            if (listed && listedName == name) {
                InterfacePtr<IZelUnknown> object(languages->LookupLanguage(listed));
                if (object)
                    return ::GetUID(object.get());
            }
        }
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateLanguageCmdBoss));
        InterfacePtr<ILanguageData> data(cmd, ILanguageData::kDefaultIID);
        if (!data)
            return kInvalidUID;
        data->SetLanguageID(kJapaneseLanguageID);
        data->SetDisplayName(name);
        data->SetName(name);
        cmd->SetItemList(UIDList(db, std::vector<UID>{db->GetRootUID()}));
        // A failure is left standing: the host puts the whole insertion
        // back, so the insertion must fail too.
        if (CmdUtils::ProcessCommand(cmd) != 0 || !cmd->GetItemList() || cmd->GetItemList()->Length() != 1)
            return kInvalidUID;
        return (*cmd->GetItemList())[0];
    }

    static void Pass(ICommandListData* commands, ITextModel* model, int32_t start, int32_t length,
                     const AttributeBossList& list)
    {
        FontLockingWalker fonts(commands);
        if (fonts.Walk(model, start, length, list))
            vistrel::CAlert::WarningAlert(ZelString("Font_Locking_Warning_Windows"));
        JapaneseLanguageWalker languages(commands);
        (void)languages.Walk(model, start, length, list);
    }
};

} // namespace

} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CFontLockingResponder, kFontLockingResponderImpl)
