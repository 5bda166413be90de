// The hyphenation panel's field observers: each binds one widget to one
// hyphenation attribute of the selected paragraphs (strand 0x236) through
// the text panels' observers, and all of them follow the panel's
// "Hyphenate" box: a mode box tells the others, through the panel's
// server, whether hyphenation is on, and they enable or disable their
// widgets by it.
//
// Trap: a field hears the box's word while the panel shows a target, and
// showing a target enables every field again. A field keeps what it heard
// and enables itself only while hyphenation is on.
#pragma once

#include "Plug-ins/Text/Syllabel/SyllabelIDs.h"

#include "Shared/Quillet/TypedObservers.h"

#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

namespace syllabel {

// Adds the panel's enabling to an observer of the text panels.
template <class Base>
class HyphenationObserver : public Base {
public:
    using Base::Base;

    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        if (protocol == IID_IHYPHENATIONPANELPROTOCOL) {
            if (change == kHyphenationEnableChange && !this->IsMuted() && changedBy) {
                m_hyphenationOn = *static_cast<const bool16*>(changedBy) ? kTrue : kFalse;
                if (m_hyphenationOn)
                    this->EnableWidget();
                else
                    this->DisableWidget();
            }
            return;
        }
        Base::Update(change, subject, protocol, changedBy);
    }
    void AutoAttach() override
    {
        if (InterfacePtr<ISubject> server(this->QueryTargetServer());
            server && !server->IsAttached(this, IID_IHYPHENATIONPANELPROTOCOL, this->AttachedAs()))
            server->AttachObserver(this, IID_IHYPHENATIONPANELPROTOCOL, this->AttachedAs());
        Base::AutoAttach();
    }
    void AutoDetach() override
    {
        Base::AutoDetach();
        if (InterfacePtr<ISubject> server(this->QueryTargetServer()); server)
            server->DetachObserver(this, IID_IHYPHENATIONPANELPROTOCOL, this->AttachedAs());
    }
    bool16 EnableWidget() override
    {
        if (!m_hyphenationOn)
            return this->DisableWidget();
        return Base::EnableWidget();
    }

protected:
    // Tells the panel's other observers whether hyphenation is on.
    void SendHyphenationOn(bool16 on)
    {
        if (InterfacePtr<ISubject> server(this->QueryTargetServer()); server)
            server->Change(kHyphenationEnableChange, IID_IHYPHENATIONPANELPROTOCOL, &on);
    }

private:
    bool16 m_hyphenationOn = kTrue;
};

// A box bound to the hyphenation mode (0 none, 1 to 3 ever more): which
// values tick it, and what ticking and unticking store.
struct HyphenationModeKind {
    int16_t lowestOn;  // ticked for values from lowestOn
    int16_t highestOn; // to highestOn
    int16_t ticked;
    int16_t unticked;
};

class HyphenationModeBox : public HyphenationObserver<quillet::TATriObserver> {
public:
    HyphenationModeBox(IZelUnknown* boss, const HyphenationModeKind& kind);

    virtual bool16 IsOn(int16_t value) const;
    virtual int16_t ValueFor(bool16 ticked) const;

    bool16 GetAttrBool(const IZelUnknown* attr) const override;
    bool16 SetAttribute(IZelUnknown* attr) const override;
    // Tells the panel whether hyphenation is on, then shows the box.
    bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) override;

private:
    HyphenationModeKind m_kind;
};

// A field of letters or hyphens (0 to 50).
class HyphenationCountField : public HyphenationObserver<quillet::TAInt16Observer> {
public:
    HyphenationCountField(IZelUnknown* boss, ClassID attribute);
};

// The hyphenation zone, 0 to 8640 points.
class HyphenationZoneField : public HyphenationObserver<quillet::TARealNumberObserver> {
public:
    explicit HyphenationZoneField(IZelUnknown* boss);
};

// Hyphenate capitalized words.
class HyphenateCapitalsBox : public HyphenationObserver<quillet::TATriObserver> {
public:
    explicit HyphenateCapitalsBox(IZelUnknown* boss);
};

// The slider from better spacing (0) to fewer hyphens (10): the weight
// attribute, a whole number (a slider between steps stores the step below).
class HyphenationWeightSlider : public HyphenationObserver<quillet::TextTargetObserver> {
public:
    explicit HyphenationWeightSlider(IZelUnknown* boss);

    void AutoAttach() override;
    bool16 ApplyAttrToWidget(const IZelUnknown* attr, bool16 mixed) override;
    bool16 SetAttribute(IZelUnknown* attr) const override;
};

} // namespace syllabel
