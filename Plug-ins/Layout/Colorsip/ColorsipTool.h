// The pick-up tool's parts as the plug-in's own code reaches them: the
// transfer engine on the tool object, the item and point a sample holds,
// and the one pick-up sample of the session.
#pragma once

#include "Plug-ins/Layout/Colorsip/IColorsip.h"

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"

constexpr ZelIID IID_ICOLORSIPTRANSFER{0xba02};
constexpr ZelIID IID_ICOLORSIPSAMPLEITEM{0xba17};
constexpr ZelIID IID_ICOLORSIPDOCUMENTOBSERVER{0xba0f};
constexpr ZelIID IID_ICOLORSIPAPPLYCMDDATA{0xba0e};

constexpr ClassID kColorsipApplyCmdBoss{0xba13};
constexpr ImplementationID kColorsipTransferImpl{0xba07};
constexpr ImplementationID kColorsipSampleItemImpl{0xba52};
constexpr ImplementationID kColorsipApplyCmdDataImpl{0xba20};
constexpr ImplementationID kColorsipApplyCmdImpl{0xba21};

// The sampled page item and the mouse point (pasteboard coordinates).
class IColorsipSampleItem : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPSAMPLEITEM;
    virtual void SetItem(const UIDRef& item) = 0;     // 3
    virtual UIDRef GetItem() = 0;                     // 4: the empty reference when none
    virtual void ClearItem() = 0;                     // 5
    virtual void SetPoint(const ZelPoint& p) = 0;     // 6
    virtual ZelPoint GetPoint() = 0;                  // 7

protected:
    ~IColorsipSampleItem() = default;
};

// The engine: finds and classifies what lies under a sample's point, picks
// attributes up into the pick-up sample and applies them to a target.
class IColorsipTransfer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPTRANSFER;
    // 3: copies what the pick-up sample holds onto the target sample's
    // object, by the target's kind, through commands.
    virtual void Apply(IColorsipSampleKind* source, IColorsipSampleKind* target) = 0;
    // 4: the item under the sample's point in the view's spread, recorded
    // and classified (kind 0 and no item when nothing lies there).
    virtual void Locate(IColorsipSampleKind* sample, IZelUnknown* layoutView) = 0;
    virtual void Clear(IColorsipSampleKind* sample) = 0;  // 5: empties it (kind 0, no item)
    virtual void SetShiftFlag(int16_t shift) = 0;         // 6: single-colour transfer
    virtual int16_t GetShiftFlag() = 0;                   // 7
    virtual void ReleaseCaches() = 0;                     // 8
    // 9: the kind of the item at the point (1 on its outline, 2 inside, 0
    // neither).
    virtual int32_t Classify(IColorsipSampleKind* sample, const UIDRef& item, const ZelPoint& p) = 0;
    // 10: the session's pick-up sample (one reference), null before the
    // session has started.
    virtual IColorsipSampleKind* QueryPickupSample() = 0;
    // 11: what was picked up, onto the selected page items at once (scope 2
    // in the sample), or nothing when none is selected (scope 1).
    virtual void ApplyToSelection(IColorsipSampleKind* pickup) = 0;

protected:
    ~IColorsipTransfer() = default;
};

// The data of the apply command: the swatch of a source database to bring
// into a target database; the item list holds the swatch before the
// command and the copy (or kInvalidUID) after it.
class IColorsipApplyCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_ICOLORSIPAPPLYCMDDATA;
    virtual void Set(IDataBase* source, IDataBase* target) = 0; // 3
    virtual IDataBase* GetSourceDataBase() = 0;                 // 4
    virtual IDataBase* GetTargetDataBase() = 0;                 // 5

protected:
    ~IColorsipApplyCmdData() = default;
};

namespace colorsip {

// The session's pick-up sample (one reference), or null before start-up
// and after shut-down.
IColorsipSampleKind* QueryPickupSample();
// A new, empty target sample (one reference), or null.
IColorsipSampleKind* NewTargetSample();
// The engine on the tool object (one reference), or null.
IColorsipTransfer* QueryTransfer();
// The tool's group of that interface ID (one reference), or null.
IColorsipGroupPrefs* QueryToolGroup(ZelIID group);
// Attaches the document observer to the document of the database, once.
void WatchDocument(IDataBase* db);
// Runs the Colorsip Options dialog.
void OpenOptionsDialog();

} // namespace colorsip
