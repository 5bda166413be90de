// A composite font: its names, the component objects it owns (in its own
// database), the font file it was written to and the objects that use it.
// The same implementation is the description the composite-font commands
// carry; there it is not persistent and its components live in the session
// workspace's database until a command takes them over.
#include "Platform/Public/CopyStream.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/CompositeFontFile.h"
#include "Required/Mosaicor/model/FontNames.h"

#include <algorithm>
#include <cmath>

namespace mosaicor {
namespace {

// Sizes, baselines and scales are doubles; differences below this, such as rounding between 0.1 +
// 0.2 and 0.3, count as equal.
constexpr double kTolerance = 1e-8;

IDataBase* SessionDataBase()
{
    // Without a session there is no database to give, and callers have to cope with null.
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? session->GetWorkspaceDataBase() : nullptr;
}

// An object's own name: a document's, else its string data.
ZelString NameOf(IZelUnknown* object)
{
    // Stays empty for an object that has neither interface.
    ZelString name;
    if (InterfacePtr<IDocument> doc{object, IDocument::kDefaultIID})
        doc->GetName(&name);
    else if (InterfacePtr<IStringData> data{object, IStringData::kDefaultIID})
        name = data->GetString();
    return name;
}

// Equal as stored, or equal once both are translated. Translate changes a string in place, hence
// the copies.
bool SameName(const ZelString& a, const ZelString& b)
{
    if (a == b)
        return true;
    ZelString x = a, y = b;
    x.Translate();
    y.Translate();
    return x == y;
}

// The size with equal scales folded in (size 120 at 100/100 equals size
// 100 at 120/120), then both scales.
struct Scaling {
    double size, horizontal, vertical;
};
// Lets two ways of setting the same scaling compare equal. Size 100 at 120/120 gives 100 + 120 -
// 100 = 120 with both scales at 100, and so does size 120 at 100/100. Unequal scales, such as
// 110/95, are left as they are.
Scaling Folded(ICompositeFontComponent* c)
{
    const double h = c->GetHorizontalScale(), v = c->GetVerticalScale();
    if (std::fabs(h - v) < kTolerance)
        return {c->GetSize() + h - 100, 100, 100};
    return {c->GetSize(), h, v};
}

// Holds its components as UIDs and instantiates them on demand from the database of the list.
// Component pointers it returns carry a reference that the caller releases.
class CCompositeFontData final : public CZelImplementation<ICompositeFontData> {
public:
    explicit CCompositeFontData(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CCompositeFontData() override = default;

    UID GetBasedOnUID() override { return m_basedOn; }
    ZelString GetFamilyPostScriptName() override
    {
        // Built from the name alone, in hex digits behind a fixed prefix; the style does not
        // enter, and a new name gives a new result.
        return ZelString(std::string(kTechnologyPrefix) + HexOfText(m_name));
    }
    const ZelString& GetName() override { return m_name; }
    void SetBasedOnUID(UID font) override { ChangeStored(m_basedOn, font); }
    void SetName(const ZelString& name) override { ChangeStored(m_name, name); }
    const ZelString& GetStyleName() override { return m_style; }
    void SetStyleName(const ZelString& style) override { ChangeStored(m_style, style); }
    ZelString GetPostScriptName() override
    {
        // A stored name wins. Otherwise one is made from name and style on each call and not
        // stored, so it follows later changes to either. With no name there is nothing to build
        // from.
        if (!m_postScriptName.IsEmpty() || m_name.IsEmpty())
            return m_postScriptName;
        ZelString name = m_name, style = m_style;
        MakeTechnologyName(name);
        MakeTechnologyName(style);
        name.Append(style.GetPlatformString());
        return name;
    }
    void SetPostScriptName(const ZelString& name) override { ChangeStored(m_postScriptName, name); }
    const ZelString& GetFileName() override { return m_fileName; }
    void SetFileName(const ZelString& name) override
    {
        // While a context is set, the file name stays as it is. An unchanged name also returns
        // here and so opens no transaction.
        if (m_context || name == m_fileName)
            return;
        m_fileName = name;
        m_modified = 1;
        Commit();
    }
    int32_t CountComponents() override { return m_components.Length(); }
    ICompositeFontComponent* FindComponentForCode(int32_t code, int32_t* target) override
    {
        // From the last component to the first, so a later one takes precedence and the base
        // component at index 0 is the fallback. With Kana at 1 and Marks at 3 both covering a
        // code, Marks is returned.
        for (int32_t i = CountComponents() - 1; i >= 0; --i) {
            ICompositeFontComponent* c = QueryComponent(i);
            // The component found is returned with the reference QueryComponent gave it; those
            // that do not match are released below.
            if (c && c->MapCode(code, target))
                return c;
            if (c)
                c->Release();
        }
        return nullptr;
    }
    ICompositeFontComponent* FindComponentByName(const ZelString& name) override
    {
        // Null for an unknown name, unlike IndexOfComponentName, which answers 0.
        const int32_t at = IndexOf(name);
        return at >= 0 ? QueryComponent(at) : nullptr;
    }
    ICompositeFontComponent* QueryComponent(int32_t index) override
    {
        // A list not yet attached to a database has nothing to instantiate from, so it gives null
        // like an index out of range.
        IDataBase* db = m_components.GetDataBase();
        if (!db || index < 0 || index >= CountComponents())
            return nullptr;
        return static_cast<ICompositeFontComponent*>(
            db->Instantiate(m_components[index], ICompositeFontComponent::kDefaultIID));
    }
    UID GetComponentUID(int32_t index) override
    {
        return index >= 0 && index < CountComponents() ? m_components[index] : kInvalidUID;
    }
    // An unknown name gives max(-1, 0) = 0, the base component, so a caller cannot tell it from a
    // real match at index 0.
    int32_t IndexOfComponentName(const ZelString& name) override { return std::max(IndexOf(name), 0); }
    ICompositeFontComponent* AddNewComponent() override
    {
        // Attaches the list to a database first if it has none; the new object must live where the
        // list looks for it.
        IDataBase* db = ComponentsDataBase();
        const UID uid = db ? db->NewUID(kCompositeFontComponentBoss) : kInvalidUID;
        if (uid == kInvalidUID)
            return nullptr;
        // Appended before the query, because QueryComponent finds the object through the list.
        m_components.Append(uid);
        MarkDirty();
        return QueryComponent(CountComponents() - 1);
    }
    void AppendComponentObject(IZelUnknown* component) override
    {
        const UID uid = ::GetUID(component);
        if (uid == kInvalidUID)
            return;
        // A UID means something only within its own database, so a list that has none yet takes
        // the component's. A list already attached keeps the one it has.
        if (!m_components.GetDataBase())
            AttachComponents(::GetDataBase(component));
        m_components.Append(uid);
        MarkDirty();
    }
    void AppendComponentUID(UID component) override
    {
        // Called for its effect: it attaches the list, and the UID is then taken as one of that
        // database. Nothing checks that the object exists.
        ComponentsDataBase();
        m_components.Append(component);
        MarkDirty();
    }
    void RemoveComponent(int32_t index) override
    {
        IDataBase* db = m_components.GetDataBase();
        if (!db || index < 0 || index >= CountComponents())
            return;
        // Kept in a local, since the entry is gone from the list when the object itself is
        // deleted.
        const UID uid = m_components[index];
        m_components.Remove(uid);
        db->DeleteUID(uid);
        MarkDirty();
    }
    void RestoreComponent(UID component) override
    {
        IDataBase* db = ComponentsDataBase();
        if (!db || component == kInvalidUID)
            return;
        // After RemoveComponent the object is gone and is made again under its old UID, so
        // references to it hold. It goes to the end of the list, not to its former index, and that
        // changes the order of lookup.
        if (!db->IsValidUID(component))
            db->RecreateUID(component, kCompositeFontComponentBoss);
        m_components.Append(component);
        MarkDirty();
    }
    void CopyComponentsFrom(ICompositeFontData* source) override
    {
        // From itself: its components would be gone before they are read.
        if (!source || source == this)
            return;
        const int32_t count = source->CountComponents();
        DeleteAllComponents();
        // DeleteAllComponents returns early for a list without a database, so the list is emptied
        // here for that case too.
        m_components.Clear();
        IDataBase* db = ComponentsDataBase();
        if (!db)
            return;
        db->BeginTransaction("Copy composite-font components");
        // Besides the components, flag A is what comes across; names, flag B and users stay this
        // font's own.
        SetFlagA(source->GetFlagA());
        for (int32_t i = 0; i < count; ++i) {
            const UID uid = db->NewUID(kCompositeFontComponentBoss);
            // Leaves the loop but not the method: the components copied so far stay, and the
            // transaction is still ended below.
            if (uid == kInvalidUID)
                break;
            m_components.Append(uid);
            InterfacePtr<ICompositeFontComponent> to(db, uid, ICompositeFontComponent::kDefaultIID);
            InterfacePtr<ICompositeFontComponent> from(source->QueryComponent(i));
            if (to && from)
                to->CopyFrom(from.get());
        }
        MarkDirty();
        db->EndTransaction();
    }
    // Copies by writing the source's stored record and reading it back into this object, so
    // ReadWrite decides what is carried over.
    void CopyStoredFrom(ICompositeFontData* source, IDataBase* sourceDB, IDataBase* targetDB) override
    {
        if (!source || !sourceDB || !targetDB)
            return;
        InterfacePtr<ICopyStream> s(StreamUtil::CreateCopyStream(sourceDB, targetDB));
        if (!s)
            return;
        s->Open(StreamDirection::kWriting);
        source->ReadWrite(s.get(), kCompositeFontDataImpl);
        // Between writing and reading the stream must change sides, so that what is read belongs
        // to the target database.
        s->SwitchToTarget();
        s->Open(StreamDirection::kReading);
        ReadWrite(s.get(), kCompositeFontDataImpl);
        // The UIDs just read are those of the target, whatever database ReadWrite attached the
        // list to.
        AttachComponents(targetDB);
        MarkDirty();
    }
    ZelString GetComponentFontName(int32_t index, int16_t withCMap) override
    {
        InterfacePtr<ICompositeFontComponent> c(QueryComponent(index));
        // No component at this index, or one without a font, gives an empty name.
        if (!c || c->GetFontUID() == kInvalidUID)
            return {};
        IDataBase* db = FamilyDataBase();
        const int32_t script = FamilyScript(db, c->GetFontUID());
        // The base component must be a CJK font.
        if (script < 0 || (index == 0 && script == 0))
            return {};
        std::string name = FacePostScriptName(db, c->GetFontUID(), c->GetStyleName()).GetPlatformString();
        // A component set in a composite font of the font folder is named
        // after that font's component that draws its first character.
        if (name.empty())
            if (InterfacePtr<IZelFont> composite{QueryCompositeFamilyFont(db, c->GetFontUID(), c->GetStyleName())}) {
                // The first code of the first range stands for the component; with no ranges the
                // name stays empty and is refused below.
                const std::vector<CompositeFontRange> ranges = c->GetRanges();
                if (!ranges.empty())
                    name = ComponentFaceNameOfChar(*composite, ranges.front().first);
            }
        // Only a PostScript name token goes into a resource: anything else
        // (a "<" among them) counts as no name.
        if (!IsPostScriptNameToken(name))
            return {};
        // Added when asked for and not there yet, so the suffix does not appear twice. The search
        // starts at 1, as a suffix needs a name before it.
        if (withCMap == 1 && name.find(kUnicodeCMapSuffix, 1) == std::string::npos)
            name += kUnicodeCMapSuffix;
        return ZelString(name);
    }
    int16_t IsEqual(ICompositeFontData* other) override
    {
        // The font's name must match exactly as stored, while component names may also match after
        // translation. Components are compared index by index, so the same ones in another order
        // are not equal.
        if (!other || other->CountComponents() != CountComponents() || !(other->GetName() == m_name))
            return 0;
        for (int32_t i = 0; i < CountComponents(); ++i) {
            InterfacePtr<ICompositeFontComponent> a(QueryComponent(i)), b(other->QueryComponent(i));
            if (!a || !b || !SameName(a->GetName(), b->GetName()))
                return 0;
            // The two fonts may live in different databases, where one face can have different
            // family UIDs. Differing UIDs or styles are therefore settled by the PostScript name,
            // each looked up in its own font's database.
            if (a->GetFontUID() != b->GetFontUID() || !(a->GetStyleName() == b->GetStyleName())) {
                const ZelString pa = FacePostScriptName(FamilyDataBase(), a->GetFontUID(), a->GetStyleName());
                const ZelString pb = FacePostScriptName(FamilyDataBaseOf(other), b->GetFontUID(), b->GetStyleName());
                if (!(pa == pb))
                    return 0;
            }
            if (std::fabs(a->GetBaseline() - b->GetBaseline()) >= kTolerance)
                return 0;
            const Scaling x = Folded(a.get()), y = Folded(b.get());
            if (std::fabs(x.size - y.size) >= kTolerance || std::fabs(x.horizontal - y.horizontal) >= kTolerance ||
                std::fabs(x.vertical - y.vertical) >= kTolerance)
                return 0;
            if (a->GetSwitches() != b->GetSwitches())
                return 0;
            // The ranges of the first six components, 0 to 5, are not compared; from index 6 on a
            // difference counts.
            if (i > 5 && a->GetRanges() != b->GetRanges())
                return 0;
        }
        return 1;
    }
    void DeleteAllComponents() override
    {
        IDataBase* db = m_components.GetDataBase();
        if (!db)
            return;
        db->BeginTransaction("Delete composite-font components");
        // Backwards, so that taking an entry out does not move those still to be visited.
        for (int32_t i = CountComponents() - 1; i >= 0; --i) {
            const UID uid = m_components[i];
            m_components.Remove(uid);
            // An entry whose object is already gone is just dropped from the list.
            if (db->IsValidUID(uid))
                db->DeleteUID(uid);
        }
        MarkDirty();
        db->EndTransaction();
    }
    int16_t IsModified() override { return m_modified; }
    void Commit() override
    {
        // An object with no database of its own, such as a command's description, is marked
        // without a transaction.
        IDataBase* db = ::GetDataBase(this);
        if (db)
            db->BeginTransaction("Commit composite font");
        MarkDirty();
        m_modified = 0;
        if (db)
            db->EndTransaction();
    }
    void SetFlagA(int16_t flag) override
    {
        m_flagA = flag;
        MarkDirty();
    }
    int16_t GetFlagA() override { return m_flagA; }
    void SetFlagB(int16_t flag) override
    {
        m_flagB = flag;
        MarkDirty();
    }
    int16_t GetFlagB() override { return m_flagB; }

    // based-on reference; name, style, reserved text, PostScript name, file
    // name; flagA (boolean), flagB (int16, always written as 1); int16 user
    // and component counts; the user names; the components as owned
    // references. Counts the stream cannot hold fail the read. The font it
    // is based on is another entry of the list, which a copy of this one
    // does not bring along.
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        // One sequence of calls serves both directions, so a field added or moved here changes the
        // stored layout for reading and writing alike.
        const bool reading = s->IsReading();
        s->XferWeakReference(m_basedOn);
        for (ZelString* text : {&m_name, &m_style, &m_reserved, &m_postScriptName, &m_fileName})
            s->XferString(*text);
        // Stored as a boolean: a flag of 5 is written as true, and the member itself becomes 1 as
        // well.
        bool16 flagA = m_flagA != 0;
        s->XferBool16(flagA);
        m_flagA = flagA ? 1 : 0;
        // Set before the transfer: writing stores 1, and reading replaces it with what the stream
        // holds.
        m_flagB = 1;
        s->XferInt16(m_flagB);
        // The counts are int16, so at most 32767 entries are written. The loops below run to these
        // same numbers, which keeps counts and entries in step.
        int16_t users = int16_t(std::min<size_t>(m_users.size(), 32767));
        int16_t components = int16_t(std::min<int32_t>(CountComponents(), 32767));
        s->XferInt16(users);
        s->XferInt16(components);
        if (reading) {
            m_users.clear();
            // Attached before any UID is appended, so that the references read are looked up in
            // the stream's database. Attaching carries the old UIDs along, hence the Clear after
            // it.
            AttachComponents(s->GetDataBase() ? s->GetDataBase() : ::GetDataBase(this));
            m_components.Clear();
            // Two users and three components need at least 2 * 4 + 3 * 4 = 20 bytes. A stream that
            // cannot tell its size or position, with a negative answer, is not measured.
            const int64_t size = s->Size(), at = s->Tell();
            // Each user name takes at least its length field, each component
            // its reference.
            if (s->GetStreamState() == kStreamStateFailed || users < 0 || components < 0 ||
                (size >= 0 && at >= 0 && size - at < int64_t(users) * 4 + int64_t(components) * 4)) {
                s->SetFailed();
                return;
            }
            // Sized after the check, so a false count does not lead to a large allocation.
            m_users.resize(size_t(users));
        }
        for (int16_t i = 0; i < users; ++i)
            s->XferString(m_users[size_t(i)]);
        if (reading) {
            for (int16_t i = 0; i < components; ++i) {
                UID uid = kInvalidUID;
                s->XferReference(uid);
                m_components.Append(uid);
            }
            // A read that failed on the way leaves an empty list rather than some references that
            // were not really read.
            if (s->GetStreamState() == kStreamStateFailed)
                m_components.Clear();
            return;
        }
        for (int16_t i = 0; i < components; ++i) {
            UID uid = m_components[i];
            s->XferReference(uid);
        }
    }
    int32_t ReadWriteFontFile(IZelStream* s) override
    {
        if (!s || !s->IsReading())
            return mosaicor::ReadWriteFontFile(*this, s);
        // What the file gives lands in one transaction of the components'
        // database (the session's when the font has none yet).
        IDataBase* db = ComponentsDataBase();
        if (db)
            db->BeginTransaction("Read composite-font file");
        // The result is held until the transaction is ended; a return from inside would leave it
        // open.
        const int32_t result = mosaicor::ReadWriteFontFile(*this, s);
        if (db)
            db->EndTransaction();
        return result;
    }
    IZelUnknown* GetContext() override { return m_context; }
    // A plain pointer, with no reference taken: the context has to outlive its use here or be set
    // back to null.
    void SetContext(IZelUnknown* context) override { m_context = context; }
    void AddUser(IZelUnknown* object) override
    {
        // The name is kept, not the object, so the list can be stored. An object added twice is
        // listed twice.
        m_users.push_back(NameOf(object));
        m_modified = 1;
        Commit();
    }
    void ClearUsers() override
    {
        while (!m_users.empty())
            m_users.pop_back();
        m_modified = 1;
        Commit();
    }
    int16_t IsUsedBy(IZelUnknown* object) override
    {
        // Compared by name: a renamed object is no longer found, and another of the same name is.
        const ZelString name = NameOf(object);
        return std::find(m_users.begin(), m_users.end(), name) != m_users.end() ? 1 : 0;
    }
    int32_t SetComponentFontByPostScriptName(int32_t index, const ZelString& name) override
    {
        InstalledFace face;
        InterfacePtr<ICompositeFontComponent> c(QueryComponent(index));
        // A wrong index and a face that is not installed give the same error. Nothing is changed
        // until both the face and its family are found.
        if (!c || !FindFaceByPostScriptName(name.GetPlatformString(), &face))
            return kCompositeFontNoSuchFontError;
        InterfacePtr<IFontFamilyList> families(QueryFamilyList(FamilyDataBase()));
        const UID family = families ? families->GetFontFamilyUID(face.family, 1) : kInvalidUID;
        if (family == kInvalidUID)
            return kCompositeFontNoSuchFontError;
        c->SetFontUID(family);
        c->SetStyleName(face.style);
        return 0;
    }
    int32_t FindComponentWithRanges(int32_t count, std::vector<CompositeFontRange> ranges) override
    {
        // The count is a cross-check on the list; if they disagree, nothing can match.
        if (count < 0 || size_t(count) != ranges.size())
            return -1;
        // The first component whose ranges are equal, in the same order, is the answer.
        for (int32_t i = 0; i < CountComponents(); ++i)
            if (InterfacePtr<ICompositeFontComponent> c{QueryComponent(i)}; c && c->GetRanges() == ranges)
                return i;
        return -1;
    }

private:
    int32_t IndexOf(const ZelString& name)
    {
        for (int32_t i = 0; i < CountComponents(); ++i) {
            InterfacePtr<ICompositeFontComponent> c(QueryComponent(i));
            if (!c)
                continue;
            ZelString own = c->GetName();
            // A translatable name is compared with the component's name in translation, any other
            // with the name as stored. The translation is done on a copy, so the component keeps
            // its own.
            if (name.GetTranslatable())
                own.Translate();
            if (own == name)
                return i;
        }
        return -1;
    }
    void AttachComponents(IDataBase* db)
    {
        // The list is built anew with the other database and the same UIDs. No object is moved or
        // copied, so the UIDs must be valid there.
        m_components = PersistUIDList(db, std::vector<UID>(m_components.UIDs()));
    }
    // The components' database: the font's own, else (a command's
    // description) the session workspace's, which the list then keeps.
    IDataBase* ComponentsDataBase()
    {
        // Chosen once; later calls return the same database. If neither is there, the list stays
        // unattached and the next call tries again.
        if (!m_components.GetDataBase()) {
            IDataBase* db = ::GetDataBase(this);
            AttachComponents(db ? db : SessionDataBase());
        }
        return m_components.GetDataBase();
    }
    // Where the components' font families are: the context's database when
    // one is set, else the database the components (and so their family
    // UIDs) live in.
    IDataBase* FamilyDataBase()
    {
        // Note that without a context this can attach the list to a database, even from a method
        // that only asks for something.
        if (IDataBase* db = m_context ? ::GetDataBase(m_context) : nullptr)
            return db;
        return ComponentsDataBase();
    }
    // The same question for a font known only by its interface, so the database is read off its
    // first component. Null when there is none.
    static IDataBase* FamilyDataBaseOf(ICompositeFontData* font)
    {
        if (IDataBase* db = font->GetContext() ? ::GetDataBase(font->GetContext()) : nullptr)
            return db;
        const UID first = font->GetComponentUID(0);
        InterfacePtr<ICompositeFontComponent> c(first != kInvalidUID ? font->QueryComponent(0) : nullptr);
        return c ? ::GetDataBase(c.get()) : nullptr;
    }

    UID m_basedOn = kInvalidUID;
    ZelString m_name, m_style, m_reserved, m_postScriptName, m_fileName;
    // The order matters: index 0 is the base component, and higher indexes are asked first for a
    // code.
    PersistUIDList m_components;
    IZelUnknown* m_context = nullptr;
    int16_t m_modified = 0;
    int16_t m_flagA = 0;
    int16_t m_flagB = 1;
    // Names of the objects that use the font, in the order they were added; they are stored with
    // it.
    std::vector<ZelString> m_users;
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(mosaicor::CCompositeFontData, kCompositeFontDataImpl)
