// Attribute-list holders and the table defaults of workspaces. A
// workspace's defaults object holds one attribute of every table attribute
// class, at its initial value, its colours the workspace's swatches, its
// measures in whole or half millimetres in the Japanese editions. The
// session's list is built from the classes; a document's is the session's
// adjusted to the document.
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"

namespace gridmere {

namespace {

// Lookups pass straight through to m_list. Each changing method also marks the object dirty, even
// when the list ends up the same, so that the change gets stored.
class CTableAttrList : public CZelImplementation<ITableAttrList> {
public:
    explicit CTableAttrList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountBosses() override { return m_list.CountBosses(); }
    ClassID GetClassN(int32_t n) override { return m_list.GetClassN(n); }
    IZelUnknown* QueryBossN(int32_t n, ZelIID iid) override { return m_list.QueryBossN(n, iid); }
    IZelUnknown* QueryByClassID(ClassID cls, ZelIID iid) override { return m_list.QueryByClassID(cls, iid); }
    void ApplyAttribute(const IZelUnknown* attribute) override
    {
        m_list.ApplyAttribute(attribute);
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    void ApplyAttributes(const AttributeBossList* list) override
    {
        m_list.ApplyAttributes(list);
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    void ClearOverride(ClassID cls) override
    {
        m_list.ClearOverride(cls);
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    void ClearOverrides(const AttributeBossList* list) override
    {
        m_list.ClearOverrides(list);
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    void ClearAllOverrides() override
    {
        m_list.ClearAllOverrides();
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    // Points at the member itself: it is valid only while this object lives, and later changes
    // show through it.
    const AttributeBossList* GetList() override { return &m_list; }
    // Serves reading and writing alike and, unlike the changes above, does not mark the object
    // dirty.
    void ReadWrite(IZelStream* s, ImplementationID) { m_list.ReadWrite(s); }

private:
    AttributeBossList m_list;
};

// The base classes carry the scope; they are no attributes of their own.
bool IsAttributeBase(ClassID cls)
{
    return cls == kRowAttrBaseBoss || cls == kColumnAttrBaseBoss || cls == kCellAttrBaseBoss || cls == kTableAttrBaseBoss;
}

// The flag picks where FillDefaults starts from: the attribute classes for a session, the
// session's list for a document. The defaults object is made on demand, and until then m_defaults
// is kInvalidUID.
template <bool Document>
class CWorkspaceTableDefaults : public CZelImplementation<IWorkspaceTableDefaults> {
public:
    explicit CWorkspaceTableDefaults(IZelUnknown* boss) : CZelImplementation(boss), m_db(::GetDataBase(boss)) {}

    // Answers 1 even while there is no defaults object; GetDefaultsUID tells whether one was made.
    int32_t IsValid() override { return 1; }
    UID GetDefaultsUID() override { return m_defaults; }
    UIDRef GetDefaultsRef() override { return UIDRef(m_db, m_defaults); }
    // `source` is the workspace whose swatches give the colours; it is used only when the object
    // has to be made.
    UID GetOrCreateDefaults(IZelUnknown* source) override
    {
        // An existing object is returned untouched, so values changed in it since it was made are
        // kept.
        if (m_defaults != kInvalidUID || !m_db)
            return m_defaults;
        m_db->BeginTransaction("Table Defaults");
        m_defaults = m_db->NewUID(kTableDefaultsBoss);
        if (InterfacePtr<ITableAttrList> list{m_db, m_defaults, ITableAttrList::kDefaultIID})
            FillDefaults(source, list);
        // m_defaults is a stored field of this object, so the new UID is marked as a change inside
        // the same transaction that makes the object.
        ZelUnknownDirty(kInvalidImpl, kTrue);
        m_db->EndTransaction();
        return m_defaults;
    }
    // The order is fixed: empty the list, fill it from its starting point, then adjust it. ApplyTo
    // goes last because it walks the classes already in the list and overwrites their values.
    void FillDefaults(IZelUnknown* source, ITableAttrList* list) override
    {
        if (!list)
            return;
        const TableAttrDefaults workspace(source);
        // Otherwise a class that the new starting point lacks would keep its value from an earlier
        // fill.
        list->ClearAllOverrides();
        if (Document)
            list->ApplyAttributes(SessionList());
        else
            FillFromClasses(list);
        workspace.ApplyTo(list);
    }
    // Only the UID is stored here; the attributes are stored by the list of the object it names.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_defaults); }

private:
    // One attribute, at its initial value, of every class with a table scope.
    static void FillFromClasses(ITableAttrList* list)
    {
        InterfacePtr<IObjectModel> model(gPlugInHost, IID_IOBJECTMODEL);
        // Without a model there is no iterator; the loop below then starts at kInvalidClass and
        // ends at once, with nothing added.
        InterfacePtr<IClassIterator> classes(model ? model->NewClassIterator(ITableAttrInfo::kDefaultIID) : nullptr);
        for (ClassID cls = classes ? classes->Next() : kInvalidClass; cls != kInvalidClass; cls = classes->Next()) {
            if (IsAttributeBase(cls))
                continue;
            InterfacePtr<IZelUnknown> attribute(CreateObject(cls, IID_IZELUNKNOWN));
            if (attribute)
                list->ApplyAttribute(attribute);
        }
    }
    // The session workspace's defaults list, made first when there is none.
    const AttributeBossList* SessionList()
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IWorkspaceTableDefaults> defaults(
            session ? static_cast<IWorkspaceTableDefaults*>(session->QueryWorkspace(IWorkspaceTableDefaults::kDefaultIID))
                    : nullptr);
        if (!defaults)
            return nullptr;
        // The session's workspace is its own source, so its colours come from its own swatches.
        // When its defaults already exist this call changes nothing.
        defaults->GetOrCreateDefaults(defaults);
        // Kept in a member because the pointer returned leads into this list object; a local
        // reference would be released on return and could leave the pointer dangling.
        m_session = InterfacePtr<ITableAttrList>(defaults->GetDefaultsRef(), ITableAttrList::kDefaultIID);
        return m_session ? m_session->GetList() : nullptr;
    }

    UID m_defaults = kInvalidUID;
    IDataBase* m_db;
    InterfacePtr<ITableAttrList> m_session;
};

using CSessionTableDefaults = CWorkspaceTableDefaults<false>;
using CDocTableDefaults = CWorkspaceTableDefaults<true>;

// Lengths in points, at 72 to the inch: one millimetre is 72 / 25.4 = 2.8346, a half 1.4173, a
// quarter 0.7087 and two hundred 566.93.
constexpr double kHalfMillimetre = 1.4173228346456694;
constexpr double kQuarterMillimetre = 0.7086614173228347;
constexpr double kMillimetre = 2.834645669291339;
constexpr double k200Millimetres = 566.9291338582677;

// The groups of the default adjustment, by class.
enum DefaultGroup : uint8_t { kUnchanged, kInset, kStrokeWeight, kFirstColor, kSecondColor, kTableSpace, kMaxRowSize,
                              kFirstLineOffset, kSecondPatternTint };

// Classes in one group get the same new value from ApplyTo; 0xb663, for example, falls in
// kTableSpace and becomes one millimetre in a Japanese edition. An id not listed here keeps the
// value it has, so a new colour class must be added to get a swatch of the workspace.
DefaultGroup GroupOf(ClassID cls)
{
    switch (cls.Get()) {
    case 0xb62b: case 0xb62c: case 0xb62d: case 0xb62e:
        return kInset;
    case 0xb634: case 0xb637: case 0xb645: case 0xb646: case 0xb647: case 0xb648: case 0xb653: case 0xb656:
    case 0xb659: case 0xb65c: case 0xb690: case 0xb691: case 0xb692: case 0xb693: case 0xb6d8:
        return kStrokeWeight;
    case 0xb635: case 0xb638: case 0xb649: case 0xb64a: case 0xb64b: case 0xb64c: case 0xb654: case 0xb657:
    case 0xb65a: case 0xb65d: case 0xb67b: case 0xb67f: case 0xb684: case 0xb685: case 0xb68a: case 0xb68b:
    case 0xb6da:
        return kFirstColor;
    case 0xb63d: case 0xb67c: case 0xb680:
        return kSecondColor;
    case 0xb662: case 0xb663:
        return kTableSpace;
    case 0xb66f:
        return kMaxRowSize;
    case 0xb676:
        return kFirstLineOffset;
    case 0xb6b5: case 0xb6b7:
        return kSecondPatternTint;
    default:
        return kUnchanged;
    }
}

} // namespace

// Without a swatch list both UIDs are kInvalidUID, and ApplyTo then writes that into the colours.
void TableAttrDefaults::ReadFrom(IZelUnknown* workspace)
{
    InterfacePtr<ISwatchList> swatches(workspace, ISwatchList::kDefaultIID);
    m_first = swatches ? swatches->GetBlackSwatchUID() : kInvalidUID;
    m_second = swatches ? swatches->GetNoneSwatchUID() : kInvalidUID;
}

// Changes only classes that the list already holds. They are gathered in a list of their own and
// applied together at the end, so the list is not altered while it is walked by index and is
// marked dirty once.
void TableAttrDefaults::ApplyTo(ITableAttrList* list) const
{
    if (!list)
        return;
    const bool japanese = WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet;
    AttributeBossList changes;
    const int32_t n = list->CountBosses();
    for (int32_t i = 0; i < n; ++i) {
        const ClassID cls = list->GetClassN(i);
        switch (GroupOf(cls)) {
        case kInset:
            if (japanese)
                ApplyNewTableAttr<ITableAttrReal>(changes, cls, ZelReal(kHalfMillimetre));
            break;
        case kStrokeWeight:
            if (japanese)
                ApplyNewTableAttr<ITableAttrReal>(changes, cls, ZelReal(kQuarterMillimetre));
            break;
        // Colours are set in every edition, because a swatch UID has meaning only in its own
        // database: a list copied from the session still carries the session's UIDs.
        case kFirstColor:
            ApplyNewTableAttr<ITableAttrUID>(changes, cls, m_first);
            break;
        case kSecondColor:
            ApplyNewTableAttr<ITableAttrUID>(changes, cls, m_second);
            break;
        case kTableSpace:
            if (japanese)
                ApplyNewTableAttr<ITableAttrReal>(changes, cls, ZelReal(kMillimetre));
            break;
        case kMaxRowSize:
            if (japanese)
                ApplyNewTableAttr<ITableAttrReal>(changes, cls, ZelReal(k200Millimetres));
            break;
        // Written in every edition too, so a value copied from the session is replaced either way.
        case kFirstLineOffset:
            ApplyNewTableAttr<ITableAttrInt32>(changes, cls, int32_t(japanese ? 3 : 1));
            break;
        // In other editions the tint is left as it stands.
        case kSecondPatternTint:
            if (japanese)
                ApplyNewTableAttr<ITableAttrReal>(changes, cls, ZelReal(50.0));
            break;
        // Listed by name and without a default case, so that a compiler can warn about a new group
        // that is not handled here.
        case kUnchanged:
            break;
        }
    }
    list->ApplyAttributes(&changes);
}

// The two forms of the workspace template are registered under ids of their own, so the id decides
// whether a workspace fills its list as a session or as a document.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableAttrList, kTableAttrListImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CSessionTableDefaults, kSessionTableDefaultsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CDocTableDefaults, kDocTableDefaultsImpl)
ZEL_DECLARE_INTERFACE_TYPE(ITableAttrList, IID_IWORKSPACETABLEATTRLIST)

} // namespace gridmere
