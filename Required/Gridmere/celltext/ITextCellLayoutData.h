// ITextCellLayoutData (IID 0xb632) on a text cell content: the cell's text
// settings mirrored from its attributes and one record per parcel (a piece
// of a table frame the cell's text is composed into; normally one). In its
// slot order; every setter compares first and marks the data changed only
// on a change (reals within 1e-8, matrices and rectangles by equality).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelMatrix.h"

namespace gridmere {

// One entry of a parcel's entry list, as the text engine answers it with
// the ink rectangle.
struct TextCellParcelEntry {
    int32_t value = 0;
    UID reference = kInvalidUID;
};

class ITextCellLayoutData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb632};
    // Layout flags of a parcel.
    enum : int32_t {
        kNeedsComposing = 1 << 0,
        kInkValid = 1 << 1,
        kTrackPasteboard = 1 << 2,
        kComposerFlag3 = 1 << 3,
        kAngleAdmitted = 1 << 4,
        kComposerFlag5 = 1 << 5,
    };

    virtual int32_t GetParcelCount() = 0;                                          // 3
    virtual void InsertParcel(int32_t index) = 0;                                  // 4
    virtual void RemoveParcel(int32_t index) = 0;                                  // 5
    virtual double GetRotation() = 0;                                              // 6
    virtual void SetRotation(double degrees) = 0;                                  // 7
    virtual UID* GetStoryUID(UID* out) = 0;                                        // 8
    virtual int32_t GetFirstLineOffset() = 0;                                      // 9
    virtual void SetFirstLineOffset(int32_t code) = 0;                             // 10
    virtual double GetCellRealValue() = 0;                                         // 11
    virtual void SetCellRealValue(double value) = 0;                               // 12
    virtual int32_t GetVerticalJustification() = 0;                                // 13
    virtual void SetVerticalJustification(int32_t code) = 0;                       // 14
    virtual double GetMaxInterParagraphSpace() = 0;                                // 15
    virtual void SetMaxInterParagraphSpace(double space) = 0;                      // 16
    virtual bool16 GetVerticalComposition() = 0;                                   // 17
    virtual void SetVerticalComposition(bool16 on) = 0;                            // 18
    virtual void SetStoryDirection(bool16 on) = 0;                                 // 19
    virtual bool16 GetStoryDirection() = 0;                                        // 20
    virtual void SetOverset(bool16 on) = 0;                                        // 21
    virtual bool16 GetOverset() = 0;                                               // 22
    // 23: invalid while the table's rows are damaged and the cell's row is
    // new (not laid out yet).
    virtual UID GetFrameUID(int32_t index) = 0;
    virtual void SetFrameUID(int32_t index, UID frame) = 0;                        // 24
    virtual const ZelMatrix* GetParcelMatrix(int32_t index) = 0;                   // 25
    virtual bool16 SetParcelMatrix(int32_t index, const ZelMatrix& m) = 0;         // 26: changed
    virtual ZelRect GetBounds(int32_t index) = 0;                                  // 27
    virtual bool16 SetBounds(int32_t index, const ZelRect& r) = 0;                 // 28: changed
    virtual ZelPoint GetEndPoint(int32_t index) = 0;                               // 29
    virtual void SetEndPoint(int32_t index, const ZelPoint& p) = 0;                // 30
    virtual ZelRect GetPasteboardBounds(int32_t index) = 0;                        // 31
    virtual ZelMatrix GetContentMatrix(int32_t index) = 0;                         // 32
    virtual bool16 GetNeedsComposing(int32_t index) = 0;                           // 33
    virtual void SetNeedsComposing(int32_t index, bool16 on) = 0;                  // 34
    virtual int32_t GetTextSpan(int32_t index) = 0;                                // 35
    virtual void SetTextSpan(int32_t index, int32_t span) = 0;                     // 36
    virtual bool16 HasEntries(int32_t index) = 0;                                  // 37
    virtual const TextCellParcelEntry* GetEntries(int32_t index, int32_t* count) = 0; // 38
    // 39: the record takes the buffer (new[]) and frees the one it held;
    // count -1 clears the list.
    virtual void SetEntries(int32_t index, int32_t count, TextCellParcelEntry* entries) = 0;
    virtual bool16 HasInkRect(int32_t index) = 0;                                  // 40
    virtual ZelRect GetInkRect(int32_t index) = 0;                                 // 41
    virtual void SetInkRect(int32_t index, const ZelRect* r) = 0;                  // 42: null clears
    virtual double GetCompositionDepth(int32_t index) = 0;                         // 43
    virtual void SetCompositionDepth(int32_t index, double depth) = 0;             // 44
    virtual bool16 GetAngleAdmitted(int32_t index) = 0;                            // 45
    virtual void SetAngleAdmitted(int32_t index, bool16 on) = 0;                   // 46
    virtual void GetTextExtent(int32_t index, double* top, double* bottom) = 0;    // 47
    virtual void SetTextExtent(int32_t index, double top, double bottom) = 0;      // 48
    virtual bool16 GetComposerFlag3(int32_t index) = 0;                            // 49
    virtual void SetComposerFlag3(int32_t index, bool16 on) = 0;                   // 50
    virtual bool16 GetTrackPasteboard(int32_t index) = 0;                          // 51
    virtual void SetTrackPasteboard(int32_t index, bool16 on) = 0;                 // 52
    virtual bool16 GetComposerFlag5(int32_t index) = 0;                            // 53
    virtual void SetComposerFlag5(int32_t index, bool16 on) = 0;                   // 54
    virtual void ComputeContentMatrix(int32_t index) = 0;                          // 55
    virtual void ComputePasteboardBounds(int32_t index) = 0;                       // 56
    virtual void ClearEntries(int32_t index) = 0;                                  // 57
    virtual void ClearInkRect(int32_t index) = 0;                                  // 58

protected:
    ~ITextCellLayoutData() = default;
};

} // namespace gridmere
