// Transparency preferences of the session and documents, the command that
// changes them, and the overprint-preview switch of layout windows.
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>
#include <vector>

namespace transparency {

// Three preference values live in one base class, whose setters drop unusable or unchanged input
// and mark the object dirty only on a real change. Session and document preferences share that
// class and differ in where their starting values come from. A command changes them: its data
// object records which values were asked for, Do saves the old values and applies the requested
// ones, and Undo writes back just those. A separate per-window switch for overprint preview
// redraws the window's view when it changes.
class CXPPrefs : public CZelImplementation<IXPPreferences> {
public:
    explicit CXPPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetBlendingSpace() override { return m_space; }
    void SetBlendingSpace(int32_t space) override
    {
        if (space < 1 || space > 3 || space == m_space)
            return;
        m_space = space;
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    double GetXPReal() override { return m_real; }
    void SetXPReal(double value) override
    {
        // NaN and infinities are refused, as is a change smaller than 1e-8, so rounding noise does
        // not dirty the preferences. From 72.0, a value of 72.000000001 is dropped and 72.5 is
        // stored. The lower limit leaves the same small margin below zero.
        if (!std::isfinite(value) || std::fabs(value - m_real) < 1e-8 || value < -1e-8)
            return;
        m_real = value;
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    int32_t GetXPInteger() override { return m_integer; }
    void SetXPInteger(int32_t value) override
    {
        if (value == m_integer)
            return;
        m_integer = value;
        ZelUnknownDirty(kInvalidImpl, kTrue);
    }
    // One routine serves both directions of the stream, so the order of these three calls is the
    // stored format; reordering them would misread existing data. The fields are transferred
    // directly, without the setters, so reading does not mark the object dirty.
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        s->XferInt32(m_space);
        s->XferReal(m_real);
        s->XferInt32(m_integer);
    }

protected:
    int32_t m_space = kBlendingSpaceCMYK;
    double m_real = 72.0;
    int32_t m_integer = 22;
};

class CXPSessionPrefs : public CXPPrefs {
public:
    explicit CXPSessionPrefs(IZelUnknown* boss) : CXPPrefs(boss) {}
};

// A new document takes the session's values (a stored one reads its own).
class CXPDocumentPrefs : public CXPPrefs {
public:
    // Copies straight into the fields, so constructing the object does not mark it dirty as the
    // setters would. Without session preferences the defaults of the base class stay.
    explicit CXPDocumentPrefs(IZelUnknown* boss) : CXPPrefs(boss)
    {
        InterfacePtr<IXPPreferences> session(
            static_cast<IXPPreferences*>(QueryPreferences(IID_IXPPREFERENCES, kSessionPreferences, nullptr)));
        if (!session)
            return;
        m_space = session->GetBlendingSpace();
        m_real = session->GetXPReal();
        m_integer = session->GetXPInteger();
    }
};

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CXPSessionPrefs, kXPSessionPrefsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CXPDocumentPrefs, kXPDocumentPrefsImpl)

class CXPPrefsCmdData : public CZelImplementation<IXPPrefsCmdData> {
public:
    explicit CXPPrefsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Goes through the single setters so that all three flags are raised; a caller who wants to
    // change one value has to use that value's setter alone.
    void Set(int32_t space, double real, int32_t integer) override
    {
        SetBlendingSpace(space);
        SetXPReal(real);
        SetXPInteger(integer);
    }
    int32_t GetBlendingSpace() override { return m_space; }
    double GetXPReal() override { return m_real; }
    int32_t GetXPInteger() override { return m_integer; }
    void SetBlendingSpace(int32_t space) override { m_space = space, m_spaceSet = 1; }
    void SetXPReal(double real) override { m_real = real, m_realSet = 1; }
    void SetXPInteger(int32_t integer) override { m_integer = integer, m_integerSet = 1; }
    bool16 IsBlendingSpaceSet() override { return bool16(m_spaceSet); }
    bool16 IsXPRealSet() override { return bool16(m_realSet); }
    bool16 IsXPIntegerSet() override { return bool16(m_integerSet); }

private:
    int32_t m_space = 0;
    double m_real = 0;
    int32_t m_integer = 0;
    // These tell a requested zero from a value that was not given. The zeros in the fields above
    // mean nothing until their flag is 1, and no method here lowers a flag again.
    int32_t m_spaceSet = 0, m_realSet = 0, m_integerSet = 0;
};

ZEL_REGISTER_IMPLEMENTATION(CXPPrefsCmdData, kXPPrefsCmdDataImpl)

class CSetXPPrefsCmd : public Command {
public:
    explicit CSetXPPrefsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Picks the database in the same order in which Targets picks the preferences: listed items
    // first, then the document in the UID data, then the session workspace. The two must stay in
    // step, or the command would change objects outside its target database.
    void SetUpTarget() override
    {
        if (!GetItemList()->IsEmpty()) {
            SetTargetDataBase(GetItemList()->GetDataBase());
            return;
        }
        InterfacePtr<IUIDData> doc(this, IUIDData::kDefaultIID);
        if (doc && doc->GetItemDataBase()) {
            SetTargetDataBase(doc->GetItemDataBase());
            return;
        }
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        SetTargetDataBase(session ? session->GetWorkspaceDataBase() : nullptr);
    }
    void Do() override
    {
        InterfacePtr<IXPPrefsCmdData> data(this, IXPPrefsCmdData::kDefaultIID);
        // Cleared first so that a repeated Do takes fresh values and the indexes match the targets
        // of this run.
        m_saved.clear();
        for (auto& target : Targets()) {
            // Saved before any setter runs, and all three values are kept whatever the flags say;
            // Undo consults the flags again. If space 5 is requested while 2 is set, the setter
            // refuses it, and Undo then writes 2 over 2, which changes nothing.
            m_saved.push_back({target->GetBlendingSpace(), target->GetXPReal(), target->GetXPInteger()});
            if (data->IsBlendingSpaceSet())
                target->SetBlendingSpace(data->GetBlendingSpace());
            if (data->IsXPRealSet())
                target->SetXPReal(data->GetXPReal());
            if (data->IsXPIntegerSet())
                target->SetXPInteger(data->GetXPInteger());
        }
    }
    void Undo() override
    {
        InterfacePtr<IXPPrefsCmdData> data(this, IXPPrefsCmdData::kDefaultIID);
        // The targets are looked up again, not kept from Do, and matched with the saved values by
        // position. This relies on Targets giving the same objects in the same order both times.
        auto targets = Targets();
        for (size_t i = 0; i < targets.size() && i < m_saved.size(); ++i) {
            if (data->IsBlendingSpaceSet())
                targets[i]->SetBlendingSpace(m_saved[i].space);
            if (data->IsXPRealSet())
                targets[i]->SetXPReal(m_saved[i].real);
            if (data->IsXPIntegerSet())
                targets[i]->SetXPInteger(m_saved[i].integer);
        }
    }
    void DoNotify() override
    {
        for (auto& target : Targets())
            if (InterfacePtr<ISubject> subject{target, ISubject::kDefaultIID})
                subject->Change(kSetXPPrefsCmdBoss, IID_IXPPREFERENCES, static_cast<ICommand*>(this));
    }
    // The specific name is used when the blending space is the one value set; other combinations,
    // and a command without data, get the general name. The string is allocated here and not kept,
    // so the caller takes it over.
    ZelString* CreateName() override
    {
        InterfacePtr<IXPPrefsCmdData> data(this, IXPPrefsCmdData::kDefaultIID);
        const bool spaceOnly = data && data->IsBlendingSpaceSet() && !data->IsXPRealSet() && !data->IsXPIntegerSet();
        auto* name = new ZelString(spaceOnly ? "Set Transparency Blending Space" : "Set Transparency Preferences");
        name->Translate();
        return name;
    }

private:
    struct Saved {
        int32_t space;
        double real;
        int32_t integer;
    };
    std::vector<InterfacePtr<IXPPreferences>> Targets()
    {
        std::vector<InterfacePtr<IXPPreferences>> out;
        const UIDList& items = *GetItemList();
        for (int32_t i = 0; i < items.Length(); ++i)
            if (InterfacePtr<IXPPreferences> p{items.GetRef(i), IXPPreferences::kDefaultIID})
                out.push_back(p);
        // A list that has items is final even when none of them carries preferences: the result is
        // then empty, and the session's preferences are not changed in their place.
        if (!items.IsEmpty())
            return out;
        InterfacePtr<IUIDData> docRef(this, IUIDData::kDefaultIID);
        // Without a usable document reference an empty UIDRef goes in, doc stays null, and the
        // query below turns to the session preferences.
        InterfacePtr<IDocument> doc(docRef && docRef->GetItemDataBase() ? docRef->GetRef() : UIDRef(), IDocument::kDefaultIID);
        InterfacePtr<IXPPreferences> p(static_cast<IXPPreferences*>(
            QueryPreferences(IID_IXPPREFERENCES, doc ? kDocumentPreferences : kSessionPreferences, doc)));
        if (p)
            out.push_back(p);
        return out;
    }
    // One entry for each target of the last Do, in the order Targets returned them.
    std::vector<Saved> m_saved;
};

ZEL_REGISTER_IMPLEMENTATION(CSetXPPrefsCmd, kSetXPPrefsCmdImpl)

class CXPOverprintPreview : public CZelImplementation<IXPOverprintPreview> {
public:
    explicit CXPOverprintPreview(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t IsOn() override { return m_on; }
    void SetOn(int32_t on) override
    {
        // Reduced to 0 or 1 before comparing, so SetOn(5) on a preview that is already on causes
        // no redraw.
        const int32_t v = on ? 1 : 0;
        if (v == m_on)
            return;
        // Stored before the view is invalidated, so that the redraw it causes finds the new value.
        m_on = v;
        // The window's delegate (interface 0x10881) is told of a switch on;
        // no window here has one.
        Utils<IFrontDocUtils> front;
        InterfacePtr<ILayoutView> view(front ? static_cast<ILayoutView*>(
                                                   QueryInterfaceOrNil(InterfacePtr<IZelUnknown>(front->QueryViewOfWindow(Boss())),
                                                                       ILayoutView::kDefaultIID))
                                             : nullptr);
        if (view)
            view->Invalidate(nullptr, kTrue);
    }

private:
    // Not part of any stored data: the class has no ReadWrite and is not registered as persistent,
    // so a new window starts with the preview off.
    int32_t m_on = 0;
};

ZEL_REGISTER_IMPLEMENTATION(CXPOverprintPreview, kXPOverprintPreviewImpl)

} // namespace transparency
