// "Set Frame Options": writes the text frame defaults of a document (or of
// the application) in one undo step. The command keeps the values it
// replaced; Undo writes them back and Redo the data's again, field by field
// in one order. Values the defaults cannot hold fail the command and change
// nothing.
#include "Plug-ins/Text/Insetter/InsetterIDs.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextFramePrefs.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace insetter {

namespace {

using Values = IFrameOptionsData::Values;

// Carries the requested values and the target from the code that fills them to the command. Set
// stores whatever it is given and the getters hand it back unchanged; the range test is made
// later, by Holdable in the command's Do.
class CFrameOptionsData final : public CZelImplementation<IFrameOptionsData> {
public:
    explicit CFrameOptionsData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(bool16 fixedColumnWidth, bool16 flag, bool16 preview, bool16 ignoreTextWrap, int32_t columns, double gutter,
             double columnWidth, double left, double top, double right, double bottom, int32_t firstBaselineKind,
             double firstBaselineMinimum, int32_t verticalJustification, double paragraphSpacingLimit,
             const UIDRef& target) override
    {
        // The braces fill Values by position, so this order has to follow the struct's. The insets
        // go in as left, top, right, bottom, and GetInsets relies on those indexes.
        m_v = Values{fixedColumnWidth, flag, preview, ignoreTextWrap, columns, gutter, columnWidth,
                     {left, top, right, bottom}, firstBaselineKind, firstBaselineMinimum, verticalJustification,
                     paragraphSpacingLimit};
        m_target = target;
    }
    bool16 GetFixedColumnWidth() override { return m_v.fixedColumnWidth; }
    bool16 GetFlag() override { return m_v.flag; }
    bool16 GetPreview() override { return m_v.preview; }
    bool16 GetIgnoreTextWrap() override { return m_v.ignoreTextWrap; }
    int32_t GetNumberOfColumns() override { return m_v.columns; }
    double GetGutter() override { return m_v.gutter; }
    double GetColumnWidth() override { return m_v.columnWidth; }
    // Each pointer may be null, so a caller can ask for one side alone.
    void GetInsets(double* left, double* top, double* right, double* bottom) override
    {
        if (left)
            *left = m_v.insets[0];
        if (top)
            *top = m_v.insets[1];
        if (right)
            *right = m_v.insets[2];
        if (bottom)
            *bottom = m_v.insets[3];
    }
    int32_t GetFirstBaselineKind() override { return m_v.firstBaselineKind; }
    double GetFirstBaselineMinimum() override { return m_v.firstBaselineMinimum; }
    // The reference is to the member itself, so it lasts as long as this object and shows the
    // result of a later Set.
    const UIDRef& GetTarget() override { return m_target; }
    int32_t GetVerticalJustification() override { return m_v.verticalJustification; }
    double GetParagraphSpacingLimit() override { return m_v.paragraphSpacingLimit; }

private:
    Values m_v;
    UIDRef m_target;
};

// The two Read overloads bring the request and the stored defaults into the same Values form, so
// Write can take either. The insets start as an empty group and are filled afterwards, because
// they come back through pointers.
Values Read(IFrameOptionsData* d)
{
    Values v{d->GetFixedColumnWidth(), d->GetFlag(), d->GetPreview(), d->GetIgnoreTextWrap(), d->GetNumberOfColumns(),
             d->GetGutter(), d->GetColumnWidth(), {}, d->GetFirstBaselineKind(), d->GetFirstBaselineMinimum(),
             d->GetVerticalJustification(), d->GetParagraphSpacingLimit()};
    d->GetInsets(&v.insets[0], &v.insets[1], &v.insets[2], &v.insets[3]);
    return v;
}

// Do takes its copy of the old values with this overload, so a field left out here would not come
// back on Undo.
Values Read(ITextFramePrefs* p)
{
    Values v{p->GetFixedColumnWidth(), p->GetFlag(), p->GetPreview(), p->GetIgnoreTextWrap(), p->GetNumberOfColumns(),
             p->GetGutter(), p->GetColumnWidth(), {}, p->GetFirstBaselineKind(), p->GetFirstBaselineMinimum(),
             p->GetVerticalJustification(), p->GetParagraphSpacingLimit()};
    p->GetInsets(&v.insets[0], &v.insets[1], &v.insets[2], &v.insets[3]);
    return v;
}

// Do, Undo and Redo all write through here, and each field is set whether it changed or not. A new
// field of Values needs a line here and in both Reads.
void Write(ITextFramePrefs* p, const Values& v)
{
    p->SetNumberOfColumns(v.columns);
    p->SetGutter(v.gutter);
    p->SetFixedColumnWidth(v.fixedColumnWidth);
    p->SetIgnoreTextWrap(v.ignoreTextWrap);
    p->SetColumnWidth(v.columnWidth);
    p->SetInsets(v.insets[0], v.insets[1], v.insets[2], v.insets[3]);
    p->SetFlag(v.flag);
    p->SetPreview(v.preview);
    p->SetFirstBaselineKind(v.firstBaselineKind);
    p->SetFirstBaselineMinimum(v.firstBaselineMinimum);
    p->SetVerticalJustification(v.verticalJustification);
    p->SetParagraphSpacingLimit(v.paragraphSpacingLimit);
}

// What the defaults can hold: 1 to 40 columns, the kinds of their lists,
// finite measures.
bool Holdable(const Values& v)
{
    // The measures are gathered so that one test covers them. A NaN gutter or an infinite inset
    // fails, while a negative finite number passes.
    const double reals[] = {v.gutter,    v.columnWidth, v.insets[0],           v.insets[1],
                            v.insets[2], v.insets[3],   v.firstBaselineMinimum, v.paragraphSpacingLimit};
    // The two kinds are tested as ranges, which counts on each list's values running without gaps
    // from its first name to its last. For columns, 1 and 40 pass, 0 and 41 fail. The four
    // switches are not tested.
    return v.columns >= 1 && v.columns <= 40 && v.firstBaselineKind >= ITextFramePrefs::kLeading &&
           v.firstBaselineKind <= ITextFramePrefs::kFixed && v.verticalJustification >= ITextFramePrefs::kTop &&
           v.verticalJustification <= ITextFramePrefs::kJustify &&
           std::all_of(std::begin(reals), std::end(reals), [](double r) { return std::isfinite(r); });
}

// The command reads its request from the data interface on its own boss. It keeps no pointer to
// the defaults: each step finds them again through QueryPrefs, so the data has to stay in place
// for Undo and notification as well as for Do.
class CSetFrameOptionsCmd final : public Command {
public:
    explicit CSetFrameOptionsCmd(IZelUnknown* boss) : Command(boss) { m_previous.columnWidth = 12; }

protected:
    void Do() override
    {
        InterfacePtr<IFrameOptionsData> data(this, IFrameOptionsData::kDefaultIID);
        if (!data)
            return;
        // The test comes before the defaults are looked up. A request for 41 columns therefore
        // sets error code 1 while both the defaults and m_previous stay as they were.
        if (!Holdable(Read(data)))
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        InterfacePtr<ITextFramePrefs> prefs(QueryPrefs());
        if (!prefs)
            return;
        // The old values have to be read before the write; the other way round, Undo would restore
        // the new ones.
        m_previous = Read(prefs);
        Write(prefs, Read(data));
    }
    void Undo() override
    {
        // The defaults are found from the data's target again, so Undo reaches the same document
        // or application that Do wrote to. If they cannot be found, nothing is written.
        if (InterfacePtr<ITextFramePrefs> prefs{QueryPrefs()})
            Write(prefs, m_previous);
    }
    // The new values are read from the data again and no second copy is kept. They are not tested
    // with Holdable here, so the data must still be what Do accepted.
    void Redo() override
    {
        InterfacePtr<IFrameOptionsData> data(this, IFrameOptionsData::kDefaultIID);
        InterfacePtr<ITextFramePrefs> prefs(QueryPrefs());
        if (data && prefs)
            Write(prefs, Read(data));
    }
    // The change is told on the workspace whose defaults changed.
    void DoNotify() override
    {
        // The subject is asked of the defaults object itself, so observers attached there hear of
        // the change. Without defaults the subject is null as well and no change is told.
        InterfacePtr<ITextFramePrefs> prefs(QueryPrefs());
        InterfacePtr<ISubject> subject(prefs ? static_cast<ISubject*>(prefs->QueryInterface(ISubject::kDefaultIID)) : nullptr);
        if (subject)
            subject->Change(kSetFrameOptionsCmdBoss, ITextFramePrefs::kDefaultIID, this);
    }
    // A document's defaults live in its database, the application's in the
    // session workspace's.
    void SetUpTarget() override
    {
        // The database is taken from the defaults that were found and not from the data's target,
        // since a target without a valid UID still leads to defaults that have a database.
        InterfacePtr<ITextFramePrefs> prefs(QueryPrefs());
        if (IDataBase* db = prefs ? ::GetDataBase(prefs.get()) : nullptr)
            SetTargetDataBase(db);
    }
    ZelString* CreateName() override { return new ZelString("Set Frame Options"); }

private:
    // The target document's defaults; the application's for an invalid UID.
    ITextFramePrefs* QueryPrefs()
    {
        InterfacePtr<IFrameOptionsData> data(this, IFrameOptionsData::kDefaultIID);
        const UIDRef target = data ? data->GetTarget() : UIDRef();
        // A missing database or an invalid UID is enough to choose the application's defaults.
        if (!target.GetDataBase() || target.GetUID() == kInvalidUID)
            return static_cast<ITextFramePrefs*>(::QueryPreferences(ITextFramePrefs::kDefaultIID, kSessionPreferences, nullptr));
        // A valid reference to something that is not a document gives null and does not fall back
        // to the application's defaults, so a wrong target cannot change those.
        InterfacePtr<IDocument> document(target, IDocument::kDefaultIID);
        return document ? static_cast<ITextFramePrefs*>(
                              ::QueryPreferences(ITextFramePrefs::kDefaultIID, kDocumentPreferences, document.get()))
                        : nullptr;
    }

    // Filled by Do just before it writes. Redo does not refresh it, because Undo has put these
    // same values back by then.
    Values m_previous;
};

} // namespace

} // namespace insetter

// Both classes sit in an unnamed namespace, so other source files cannot name them and reach them
// through these registered IDs.
ZEL_REGISTER_IMPLEMENTATION(insetter::CFrameOptionsData, insetter::kFrameOptionsDataImpl)
ZEL_REGISTER_IMPLEMENTATION(insetter::CSetFrameOptionsCmd, insetter::kSetFrameOptionsCmdImpl)
