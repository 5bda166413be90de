// The layout data of a text cell content (implementation 0xb695 of
// ITextCellLayoutData): its records and their compact stream form, open to
// the tests and the fuzzer, which read and write it without a host.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/celltext/ITextCellLayoutData.h"

#include <memory>
#include <vector>

// Keeps the layout of one text cell as a list of parcel records beside four values that hold for
// the whole cell: the rotation, two reals and a packed settings word. Accessors that take an index
// work on one record, the others on the cell's own values. The content matrix follows from a
// parcel's bounds together with the rotation and the settings, so bounds are set before
// ComputeContentMatrix is called, and the matrix is left out of the stream. ReadWrite serves both
// directions, and the stream it is given decides which.
class IZelStream;

namespace gridmere {

// A record can be moved but not copied, because entries owns its array. The vector may move its
// records when parcels are inserted or removed, so no pointer or reference to one may be kept
// across those calls.
struct TextCellParcelRecord {
    UID frame = kInvalidUID;
    ZelMatrix parcelMatrix;
    // Derived, not free to set: with no rotation and the default settings, bounds of (10, 20, 110,
    // 70) give a translation by (-10, -20), which puts the content's corner at (0, 0).
    ZelMatrix contentMatrix;
    ZelRect bounds{0, 0, 0, 0};
    ZelRect pasteboardBounds{0, 0, 0, 0};
    double compositionDepth = 0;
    int32_t textSpan = 0;
    // -1 means that the parcel has no list, and entries is null then.
    int32_t entryCount = -1;
    std::unique_ptr<TextCellParcelEntry[]> entries;
    // Means something only while kInkValid is set in flags, which is what HasInkRect reports.
    ZelRect inkRect{0, 0, 0, 0};
    double textTop = 0;
    double textBottom = 0;
    ZelPoint endPoint{0, 0};
    int32_t flags = 0;
};

// The settings word's default: first-line offset 1, vertical composition
// and story direction on.
constexpr int32_t kDefaultTextCellSettings = 0xC01;

class CTextCellLayoutData : public CZelImplementation<ITextCellLayoutData> {
public:
    explicit CTextCellLayoutData(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetParcelCount() override { return int32_t(m_records.size()); }
    void InsertParcel(int32_t index) override;
    void RemoveParcel(int32_t index) override;
    double GetRotation() override { return m_rotation; }
    void SetRotation(double degrees) override { SetReal(m_rotation, degrees); }
    UID* GetStoryUID(UID* out) override;
    int32_t GetFirstLineOffset() override { return m_settings & 0x3f; }
    void SetFirstLineOffset(int32_t code) override { SetBits(0x3f, 0, code); }
    double GetCellRealValue() override { return m_realValue; }
    void SetCellRealValue(double value) override { SetReal(m_realValue, value); }
    // Four bits wide, so codes run from 0 to 15.
    int32_t GetVerticalJustification() override { return (m_settings >> 6) & 0xf; }
    void SetVerticalJustification(int32_t code) override { SetBits(0xf, 6, code); }
    double GetMaxInterParagraphSpace() override { return m_maxSpace; }
    void SetMaxInterParagraphSpace(double space) override { SetReal(m_maxSpace, space); }
    bool16 GetVerticalComposition() override { return (m_settings >> 10) & 1; }
    void SetVerticalComposition(bool16 on) override { SetBits(1, 10, on ? 1 : 0); }
    void SetStoryDirection(bool16 on) override { SetBits(1, 11, on ? 1 : 0); }
    bool16 GetStoryDirection() override { return (m_settings >> 11) & 1; }
    void SetOverset(bool16 on) override { SetBits(1, 12, on ? 1 : 0); }
    bool16 GetOverset() override { return (m_settings >> 12) & 1; }
    UID GetFrameUID(int32_t index) override;
    void SetFrameUID(int32_t index, UID frame) override;
    const ZelMatrix* GetParcelMatrix(int32_t index) override;
    bool16 SetParcelMatrix(int32_t index, const ZelMatrix& m) override;
    ZelRect GetBounds(int32_t index) override;
    bool16 SetBounds(int32_t index, const ZelRect& r) override;
    ZelPoint GetEndPoint(int32_t index) override;
    void SetEndPoint(int32_t index, const ZelPoint& p) override;
    ZelRect GetPasteboardBounds(int32_t index) override;
    ZelMatrix GetContentMatrix(int32_t index) override;
    bool16 GetNeedsComposing(int32_t index) override { return Flag(index, kNeedsComposing); }
    void SetNeedsComposing(int32_t index, bool16 on) override;
    int32_t GetTextSpan(int32_t index) override;
    void SetTextSpan(int32_t index, int32_t span) override;
    bool16 HasEntries(int32_t index) override;
    // The pointer is non-null exactly when the count is above 0, a rule the fuzzer checks for each
    // parcel it reads.
    const TextCellParcelEntry* GetEntries(int32_t index, int32_t* count) override;
    // The record takes over the array, so the caller must not delete it. It has to come from
    // new[], since the unique_ptr that holds it frees it with delete[].
    void SetEntries(int32_t index, int32_t count, TextCellParcelEntry* entries) override;
    bool16 HasInkRect(int32_t index) override { return Flag(index, kInkValid); }
    ZelRect GetInkRect(int32_t index) override;
    void SetInkRect(int32_t index, const ZelRect* r) override;
    double GetCompositionDepth(int32_t index) override;
    void SetCompositionDepth(int32_t index, double depth) override;
    bool16 GetAngleAdmitted(int32_t index) override { return Flag(index, kAngleAdmitted); }
    void SetAngleAdmitted(int32_t index, bool16 on) override { SetFlag(index, kAngleAdmitted, on); }
    void GetTextExtent(int32_t index, double* top, double* bottom) override;
    void SetTextExtent(int32_t index, double top, double bottom) override;
    bool16 GetComposerFlag3(int32_t index) override { return Flag(index, kComposerFlag3); }
    void SetComposerFlag3(int32_t index, bool16 on) override { SetFlag(index, kComposerFlag3, on); }
    bool16 GetTrackPasteboard(int32_t index) override { return Flag(index, kTrackPasteboard); }
    void SetTrackPasteboard(int32_t index, bool16 on) override;
    bool16 GetComposerFlag5(int32_t index) override { return Flag(index, kComposerFlag5); }
    void SetComposerFlag5(int32_t index, bool16 on) override { SetFlag(index, kComposerFlag5, on); }
    void ComputeContentMatrix(int32_t index) override;
    void ComputePasteboardBounds(int32_t index) override;
    // Passes -1 and not 0, which brings back the state of a fresh record.
    void ClearEntries(int32_t index) override { SetEntries(index, -1, nullptr); }
    // Only the flag is dropped here and no rectangle is passed, so the validity of the ink
    // rectangle rests on the flag and not on its numbers.
    void ClearInkRect(int32_t index) override { SetFlag(index, kInkValid, kFalse); }

    // Reading checks every count and code against the stream: a bad one
    // fails the read and leaves the data empty (no parcels, defaults).
    void ReadWrite(IZelStream* stream, ImplementationID);

    // Gives the whole word, so that one comparison with kDefaultTextCellSettings covers every
    // packed setting.
    int32_t Settings() const { return m_settings; }
    // The content matrix of bounds under the present rotation and settings.
    ZelMatrix ContentMatrixFor(const ZelRect& bounds) const;

private:
    TextCellParcelRecord* At(int32_t index);
    bool16 Flag(int32_t index, int32_t bit);
    void SetFlag(int32_t index, int32_t bit, bool16 on);
    // A value within 1e-8 of the field counts as the same and is not stored: setting 1e-9 over 0
    // leaves 0.
    void SetReal(double& field, double value);
    // The mask is given unshifted, matching getters that shift first and mask after. Code 3 with
    // mask 0xf and shift 6 turns 0xC01 into 0xCC1.
    void SetBits(int32_t mask, int32_t shift, int32_t value);
    void Changed();
    void Reset();
    // The count is the stream's own claim: it may be negative, or far larger than the bytes that
    // follow can hold.
    bool ReadRecords(IZelStream* s, int32_t count);

    std::vector<TextCellParcelRecord> m_records;
    double m_rotation = 0;
    double m_maxSpace = 0;
    double m_realValue = 0;
    // Bits 0 to 5 hold the first-line offset, 6 to 9 the vertical justification, 10 the vertical
    // composition, 11 the story direction and 12 the overset mark.
    int32_t m_settings = kDefaultTextCellSettings;
};

} // namespace gridmere
