// The layout data of a text cell content and its compact stream form: one
// header word, the values that are not their defaults, then one record
// block per parcel whose flags word says which fields follow. The writer
// leaves out what the reader can make again (the extents when they are the
// turned bounds', identity matrices, empty pasteboard bounds).
#include "Required/Gridmere/celltext/TextCellLayoutData.h"

#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/celltext/CellTextIDs.h"
#include "Required/Gridmere/celltext/ICellContentRecord.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableLayoutInvalidation.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <cmath>
#include <numbers>

namespace gridmere {

namespace {

// An absolute tolerance, used for angles, lengths and depths alike. Values closer than this count
// as equal, so a setter using Near neither stores the new value nor marks a change.
constexpr double kTolerance = 1e-8;

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// Points multiply from the left, so the unit x vector goes to (cos, sin). Rotation(-90) takes (x,
// y) to (y, -x).
ZelMatrix Rotation(double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// Serves both directions, as the stream either fills the values or writes them. The order left,
// top, right, bottom is part of the stored form.
void XferRect(IZelStream* s, ZelRect& r)
{
    double v[4] = {r.left, r.top, r.right, r.bottom};
    for (double& x : v)
        s->XferReal(x);
    r = {v[0], v[1], v[2], v[3]};
}

void XferPoint(IZelStream* s, ZelPoint& p)
{
    double x = p.x, y = p.y;
    s->XferReal(x);
    s->XferReal(y);
    p = {x, y};
}

void XferMatrix(IZelStream* s, ZelMatrix& m)
{
    for (double* x : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty})
        s->XferReal(*x);
}

// Tells whether a rect read from a stream can be computed with; a NaN or infinity would otherwise
// spread into the content matrix and the extents made from it.
bool Finite(const ZelRect& r)
{
    return std::isfinite(double(r.left)) && std::isfinite(double(r.top)) && std::isfinite(double(r.right)) &&
           std::isfinite(double(r.bottom));
}

// Header word.
constexpr uint32_t kCountMask = 0xf, kCountEscape = 15;
// Below these flags, bits 0-3 hold the parcel count, 4-5 the rotation code, 6-11 the low six
// settings bits and 12-15 the next four. The two zero flags mean that the value is left out of the
// stream.
constexpr uint32_t kSpaceZero = 1u << 16, kVertical = 1u << 17, kRealZero = 1u << 19, kDirection = 1u << 20,
                   kOversetBit = 1u << 21;
// Bit 18 and bits 22 to 31 are not used. The reader refuses a header with one of them set, so
// giving one a meaning makes streams that this reader rejects.
constexpr uint32_t kHeaderReserved = (1u << 18) | 0xffc00000u;
// Record word.
constexpr uint32_t kSpanEscape = 255, kHasEntries = 1u << 8, kEntryEscape = 15, kFlag0 = 1u << 13, kFlag1 = 1u << 14,
                   kIdentity = 1u << 15, kExtentZero = 1u << 16, kFlag2Clear = 1u << 17, kPasteboard = 1u << 18,
                   kDepth = 1u << 19, kFlag4 = 1u << 20, kEndPoint = 1u << 21, kFlag3 = 1u << 22,
                   kTopWritten = 1u << 23, kBottomIsBounds = 1u << 24, kFlag5Clear = 1u << 25;
// Bits 26 to 31, above the last record flag. In the used part, bits 0-7 hold the text span, bit 8
// says that there is a list, and bits 9-12 hold its length.
constexpr uint32_t kRecordReserved = 0xfc000000u;
// The least a record takes: its word, frame and bounds.
constexpr int64_t kLeastRecord = 4 + 4 + 32 + 16;

} // namespace

// The range check the accessors rely on: a bad index gives null, which getters turn into a default
// and setters into no action. The pointer goes stale when records are inserted, removed or reset.
TextCellParcelRecord* CTextCellLayoutData::At(int32_t index)
{
    return index >= 0 && index < int32_t(m_records.size()) ? &m_records[size_t(index)] : nullptr;
}

// The data is stored in the record that holds the content, which a change
// marks too (a content is no object of the database, so its own mark alone
// would reach nothing).
void CTextCellLayoutData::Changed()
{
    ZelUnknownDirty(kTextCellLayoutDataImpl);
    if (InterfacePtr<ICellContentRecord> record{this, ICellContentRecord::kDefaultIID})
        record->RecordChanged();
}

bool16 CTextCellLayoutData::Flag(int32_t index, int32_t bit)
{
    const TextCellParcelRecord* r = At(index);
    return r && (r->flags & bit) ? kTrue : kFalse;
}

// Both sides are reduced to bool first, because the masked flag has the value of its bit and not
// 1. Setting a flag to the state it has marks no change.
void CTextCellLayoutData::SetFlag(int32_t index, int32_t bit, bool16 on)
{
    TextCellParcelRecord* r = At(index);
    if (!r || bool(r->flags & bit) == bool(on))
        return;
    r->flags = on ? r->flags | bit : r->flags & ~bit;
    Changed();
}

void CTextCellLayoutData::SetReal(double& field, double value)
{
    if (Near(field, value))
        return;
    field = value;
    Changed();
}

// The mask is given unshifted. With mask 0xf, shift 6 and value 3, bits 6 to 9 are cleared and 192
// is put in; bits of the value outside the mask are dropped.
void CTextCellLayoutData::SetBits(int32_t mask, int32_t shift, int32_t value)
{
    const int32_t settings = (m_settings & ~(mask << shift)) | ((value & mask) << shift);
    if (settings == m_settings)
        return;
    m_settings = settings;
    Changed();
}

// An index equal to the count appends. The loop therefore runs one step past the last old record:
// inserting at 1 among two records gives old 0, a new one, old 1.
void CTextCellLayoutData::InsertParcel(int32_t index)
{
    if (index < 0 || index > GetParcelCount())
        return;
    // Exactly as many records as parcels: a cell has one or two.
    std::vector<TextCellParcelRecord> records;
    records.reserve(m_records.size() + 1);
    for (int32_t i = 0; i <= GetParcelCount(); ++i) {
        if (i == index)
            records.emplace_back();
        // Moved, because a record owns its entry array and the old vector is replaced right after
        // the loop.
        if (i < GetParcelCount())
            records.push_back(std::move(m_records[size_t(i)]));
    }
    m_records = std::move(records);
    Changed();
}

// Later parcels move down by one. The swap gives back the vector's memory once no parcel is left,
// which erase alone does not do.
void CTextCellLayoutData::RemoveParcel(int32_t index)
{
    if (!At(index))
        return;
    m_records.erase(m_records.begin() + index);
    if (m_records.empty())
        std::vector<TextCellParcelRecord>().swap(m_records);
    Changed();
}

// Returns its own argument, filled in, and null for null. The table's story-text side is asked
// first; if it exists but yields no story, the result stays kInvalidUID and the link is not tried.
UID* CTextCellLayoutData::GetStoryUID(UID* out)
{
    if (!out)
        return out;
    *out = kInvalidUID;
    InterfacePtr<ITableCellContent> content(this, ITableCellContent::kDefaultIID);
    InterfacePtr<ITableStoryText> text(content ? content->GetGridmere() : UIDRef(), ITableStoryText::kDefaultIID);
    InterfacePtr<ITextModel> story(text ? static_cast<ITextModel*>(QueryInterfaceOrNil(
                                              InterfacePtr<IZelUnknown>(text->QueryStory()), ITextModel::kDefaultIID))
                                        : nullptr);
    if (story)
        *out = story->GetStoryUID();
    // A table without its story-text side: the story its link names.
    else if (InterfacePtr<ITableStoryLink> link{content ? content->GetGridmere() : UIDRef(), ITableStoryLink::kDefaultIID};
             link && !text)
        *out = link->GetStoryRef().GetUID();
    return out;
}

// The stored frame is hidden, not cleared: once the row is no longer new, the same UID is answered
// again. Drawing, invalidation and pasteboard bounds that go through here treat the parcel as
// unplaced until then.
UID CTextCellLayoutData::GetFrameUID(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    if (!r)
        return kInvalidUID;
    // A new row is not laid out yet: its parcels are in no frame.
    InterfacePtr<ITableCellContent> content(this, ITableCellContent::kDefaultIID);
    if (content && r->frame != kInvalidUID)
        if (InterfacePtr<ITableRowDamage> damage{content->GetGridmere(), ITableRowDamage::kDefaultIID})
            if (damage->HasDamage() && damage->IsRowNew(content->GetGridAddress().row))
                return kInvalidUID;
    return r->frame;
}

void CTextCellLayoutData::SetFrameUID(int32_t index, UID frame)
{
    TextCellParcelRecord* r = At(index);
    // Compares with the stored frame and not with GetFrameUID, which may be hiding it for a new
    // row.
    if (!r || r->frame == frame)
        return;
    r->frame = frame;
    Changed();
}

// Points into the record itself, so it must not be kept across a call that inserts or removes
// parcels. Null means that there is no such parcel.
const ZelMatrix* CTextCellLayoutData::GetParcelMatrix(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? &r->parcelMatrix : nullptr;
}

// Returns kTrue only if the matrix changed. The pasteboard bounds depend on it but are not updated
// here; ComputePasteboardBounds does that.
bool16 CTextCellLayoutData::SetParcelMatrix(int32_t index, const ZelMatrix& m)
{
    TextCellParcelRecord* r = At(index);
    if (!r || r->parcelMatrix == m)
        return kFalse;
    r->parcelMatrix = m;
    Changed();
    return kTrue;
}

ZelRect CTextCellLayoutData::GetBounds(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? r->bounds : ZelRect{0, 0, 0, 0};
}

// Changes the bounds alone. The content matrix is derived from them, so ComputeContentMatrix has
// to follow, or GetContentMatrix goes on answering for the old bounds.
bool16 CTextCellLayoutData::SetBounds(int32_t index, const ZelRect& bounds)
{
    TextCellParcelRecord* r = At(index);
    if (!r || r->bounds == bounds)
        return kFalse;
    r->bounds = bounds;
    Changed();
    return kTrue;
}

ZelPoint CTextCellLayoutData::GetEndPoint(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? r->endPoint : ZelPoint{0, 0};
}

void CTextCellLayoutData::SetEndPoint(int32_t index, const ZelPoint& p)
{
    TextCellParcelRecord* r = At(index);
    if (!r || !(r->endPoint != p))
        return;
    r->endPoint = p;
    Changed();
}

ZelRect CTextCellLayoutData::GetPasteboardBounds(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? r->pasteboardBounds : ZelRect{0, 0, 0, 0};
}

ZelMatrix CTextCellLayoutData::GetContentMatrix(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? r->contentMatrix : ZelMatrix();
}

void CTextCellLayoutData::SetNeedsComposing(int32_t index, bool16 on)
{
    // The old state has to be read before SetFlag overwrites it. Only the step from off to on
    // invalidates the row, so flagging a parcel again costs nothing.
    const bool wasOff = !Flag(index, kNeedsComposing);
    SetFlag(index, kNeedsComposing, on);
    // Flag also answers off for an index without a record, hence the extra test of the record.
    if (!(on && wasOff && At(index)))
        return;
    InterfacePtr<ITableCellContent> content(this, ITableCellContent::kDefaultIID);
    if (!content)
        return;
    if (InterfacePtr<ITableLayoutInvalidation> layout{content->GetGridmere(), ITableLayoutInvalidation::kDefaultIID}) {
        const GridAddress at = content->GetGridAddress();
        layout->InvalidateRow(at);
    }
}

int32_t CTextCellLayoutData::GetTextSpan(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? r->textSpan : 0;
}

void CTextCellLayoutData::SetTextSpan(int32_t index, int32_t span)
{
    TextCellParcelRecord* r = At(index);
    if (!r || r->textSpan == span)
        return;
    r->textSpan = span;
    Changed();
}

// A count of -1 means that no list was made; 0 means a list that was made and is empty, and that
// counts as having one.
bool16 CTextCellLayoutData::HasEntries(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r && r->entryCount >= 0 ? kTrue : kFalse;
}

// Read the count before the pointer: an empty list gives count 0 with a null pointer, a missing
// one gives -1 with null.
const TextCellParcelEntry* CTextCellLayoutData::GetEntries(int32_t index, int32_t* count)
{
    const TextCellParcelRecord* r = At(index);
    if (count)
        *count = r ? r->entryCount : -1;
    return r ? r->entries.get() : nullptr;
}

void CTextCellLayoutData::SetEntries(int32_t index, int32_t count, TextCellParcelEntry* entries)
{
    TextCellParcelRecord* r = At(index);
    if (!r) {
        // The caller has already given the array up, so it is freed even though there is no record
        // to hold it.
        delete[] entries;
        return;
    }
    if (count < 0) {
        if (r->entryCount == -1 && !r->entries)
            return;
        r->entryCount = -1;
        r->entries.reset();
        delete[] entries;
    } else {
        r->entryCount = count;
        // With a positive count the record owns the array from here on, and the one it held before
        // is freed.
        r->entries.reset(count > 0 ? entries : nullptr);
        if (count == 0)
            delete[] entries;
    }
    Changed();
}

ZelRect CTextCellLayoutData::GetInkRect(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? r->inkRect : ZelRect{0, 0, 0, 0};
}

// Null clears the rect. Otherwise the rect is stored and marked valid; an equal rect is skipped
// only while the stored one is valid, since after clearing the flag has to be set again.
void CTextCellLayoutData::SetInkRect(int32_t index, const ZelRect* ink)
{
    TextCellParcelRecord* r = At(index);
    if (!r)
        return;
    if (!ink)
        return ClearInkRect(index);
    if ((r->flags & kInkValid) && r->inkRect == *ink)
        return;
    r->inkRect = *ink;
    // Set directly and not through SetFlag, so that rect and flag together mark one change.
    r->flags |= kInkValid;
    Changed();
}

double CTextCellLayoutData::GetCompositionDepth(int32_t index)
{
    const TextCellParcelRecord* r = At(index);
    return r ? r->compositionDepth : 0;
}

void CTextCellLayoutData::SetCompositionDepth(int32_t index, double depth)
{
    if (TextCellParcelRecord* r = At(index))
        SetReal(r->compositionDepth, depth);
}

void CTextCellLayoutData::GetTextExtent(int32_t index, double* top, double* bottom)
{
    const TextCellParcelRecord* r = At(index);
    if (top)
        *top = r ? r->textTop : 0;
    if (bottom)
        *bottom = r ? r->textBottom : 0;
}

// Top and bottom are taken as a pair: if either moves by the tolerance or more, both are stored.
void CTextCellLayoutData::SetTextExtent(int32_t index, double top, double bottom)
{
    TextCellParcelRecord* r = At(index);
    if (!r || (Near(r->textTop, top) && Near(r->textBottom, bottom)))
        return;
    r->textTop = top;
    r->textBottom = bottom;
    Changed();
}

void CTextCellLayoutData::SetTrackPasteboard(int32_t index, bool16 on)
{
    // The flag goes in first because ComputePasteboardBounds reads it. Switching it off computes
    // nothing, so the old bounds stay until the next computation.
    SetFlag(index, kTrackPasteboard, on);
    if (on)
        ComputePasteboardBounds(index);
}

// Builds the matrix from the parcel's coordinates to composition coordinates: turn the bounds back
// by the text's angle, then shift their top left corner to the origin.
ZelMatrix CTextCellLayoutData::ContentMatrixFor(const ZelRect& bounds) const
{
    // Settings bit 10 adds nothing; without it, bit 11 adds 270 and otherwise 90 is added. A
    // rotation of 270 with both bits clear makes 360, which wraps to 0.
    double angle = m_rotation + ((m_settings >> 10) & 1 ? 0 : (m_settings >> 11) & 1 ? 270 : 90);
    if (angle >= 360 - kTolerance)
        angle -= 360;
    ZelMatrix m;
    ZelRect turned = bounds;
    if (std::fabs(angle) >= kTolerance) {
        // For an angle of 90 and bounds (0, 0, 100, 50), the turned rect is (0, -100, 50, 0). The
        // shift by (0, 100) then makes it (0, 0, 50, 100).
        m = Rotation(-angle);
        turned = m.TransformRect(bounds);
    }
    return m * ZelMatrix::Translation(-double(turned.left), -double(turned.top));
}

// Needed after the bounds, the rotation or settings bits 10 and 11 change, since the stored matrix
// depends on all of them.
void CTextCellLayoutData::ComputeContentMatrix(int32_t index)
{
    TextCellParcelRecord* r = At(index);
    if (!r)
        return;
    const ZelMatrix m = ContentMatrixFor(r->bounds);
    if (m == r->contentMatrix)
        return;
    r->contentMatrix = m;
    Changed();
}

void CTextCellLayoutData::ComputePasteboardBounds(int32_t index)
{
    TextCellParcelRecord* r = At(index);
    if (!r)
        return;
    // The result for an untracked or unplaced parcel: the old rect shrunk to its top left corner.
    // Bounds of (10, 20, 60, 80) become (10, 20, 10, 20), which the writer leaves out as empty.
    ZelRect bounds{r->pasteboardBounds.left, r->pasteboardBounds.top, r->pasteboardBounds.left,
                   r->pasteboardBounds.top};
    const UID frame = GetFrameUID(index);
    if ((r->flags & kTrackPasteboard) && frame != kInvalidUID) {
        InterfacePtr<IZelUnknown> item(::GetDataBase(this), frame, IID_IZELUNKNOWN);
        // Maps parcel to frame and then frame to pasteboard, so the result is stale once the
        // parcel matrix or the frame's own position changes.
        bounds = (r->parcelMatrix * InnerToPasteboardMatrix(item)).TransformRect(r->bounds);
    }
    if (bounds == r->pasteboardBounds)
        return;
    r->pasteboardBounds = bounds;
    Changed();
}

// Marks no change, as it serves the reader both before it fills the data and after a failed read.
// The settings go back to their default constant, not to 0.
void CTextCellLayoutData::Reset()
{
    std::vector<TextCellParcelRecord>().swap(m_records);
    m_rotation = m_maxSpace = m_realValue = 0;
    m_settings = kDefaultTextCellSettings;
}

// Both directions must keep the same order: header word, escaped count, free rotation, space, real
// value, then the records. A read starts from Reset and, if it fails, ends in Reset with the
// stream marked failed, so no half-read data stays.
void CTextCellLayoutData::ReadWrite(IZelStream* s, ImplementationID)
{
    if (s->IsReading()) {
        Reset();
        uint32_t h = 0;
        s->XferUInt32(h);
        bool good = s->GetStreamState() == kStreamStateGood && (h & kHeaderReserved) == 0;
        int32_t count = int32_t(h & kCountMask);
        if (good && uint32_t(count) == kCountEscape)
            s->XferInt32(count);
        // Codes 0, 1 and 2 stand for 0, 90 and 270 degrees; with code 3 the angle follows as a
        // real.
        const uint32_t code = (h >> 4) & 3;
        double rotation = code == 1 ? 90 : code == 2 ? 270 : 0;
        if (good && code == 3)
            s->XferReal(rotation);
        double space = 0, real = 0;
        if (good && !(h & kSpaceZero))
            s->XferReal(space);
        if (good && !(h & kRealZero))
            s->XferReal(real);
        // Checked before memory is set aside for the records: each takes at least 56 bytes, so a
        // count of 2 needs 112 bytes left in the stream. The product is formed in 64 bits because
        // a large count would overflow 32.
        good = good && s->GetStreamState() == kStreamStateGood && count >= 0 &&
               int64_t(count) * kLeastRecord <= s->Size() - s->Tell() && std::isfinite(rotation) &&
               std::isfinite(space) && std::isfinite(real);
        if (good) {
            // Assigned before the records are read, because ReadRecords rebuilds each content
            // matrix from the rotation and the settings.
            m_rotation = rotation;
            m_maxSpace = space;
            m_realValue = real;
            // Puts the settings together again: header bits 6-11 go to bits 0-5, 12-15 to bits
            // 6-9, and the three flags to bits 10, 11 and 12.
            m_settings = int32_t(((h >> 6) & 0x3f) | (((h >> 12) & 0xf) << 6) | ((h & kVertical) ? 1 << 10 : 0) |
                                 ((h & kDirection) ? 1 << 11 : 0) | ((h & kOversetBit) ? 1 << 12 : 0));
            good = ReadRecords(s, count);
        }
        if (!good) {
            Reset();
            s->SetFailed();
        }
        return;
    }
    uint32_t h = 0;
    const int32_t count = GetParcelCount();
    // Counts up to 14 fit in the word. From 15 on the word holds 15 and the real count follows as
    // an integer.
    h |= count < int32_t(kCountEscape) ? uint32_t(count) : kCountEscape;
    const uint32_t code = Near(m_rotation, 0) ? 0 : Near(m_rotation, 90) ? 1 : Near(m_rotation, 270) ? 2 : 3;
    h |= code << 4;
    h |= uint32_t(m_settings & 0x3f) << 6;
    h |= uint32_t((m_settings >> 6) & 0xf) << 12;
    // A value within the tolerance of zero is left out and comes back as exactly 0.
    if (std::fabs(m_maxSpace) < kTolerance)
        h |= kSpaceZero;
    if (m_settings & (1 << 10))
        h |= kVertical;
    if (std::fabs(m_realValue) < kTolerance)
        h |= kRealZero;
    if (m_settings & (1 << 11))
        h |= kDirection;
    if (m_settings & (1 << 12))
        h |= kOversetBit;
    s->XferUInt32(h);
    int32_t n = count;
    if (count >= int32_t(kCountEscape))
        s->XferInt32(n);
    double rotation = m_rotation, space = m_maxSpace, real = m_realValue;
    if (code == 3)
        s->XferReal(rotation);
    if (!(h & kSpaceZero))
        s->XferReal(space);
    if (!(h & kRealZero))
        s->XferReal(real);
    for (TextCellParcelRecord& r : m_records) {
        // The content matrix is not written; the reader makes it again from the bounds. It must be
        // up to date here, or the extents are compared with a rect other than the one the reader
        // will get.
        const ZelRect t = r.contentMatrix.TransformRect(r.bounds);
        // Spans from 0 to 254 fit in the low byte. 255 is the escape, so a span of 255 also has to
        // be written in full after the bounds.
        uint32_t w = r.textSpan >= 0 && r.textSpan < int32_t(kSpanEscape) ? uint32_t(r.textSpan) : kSpanEscape;
        // A list of 20 entries puts 15 in the four bits and 20 in the integer that follows. An
        // empty list sets the bit with a count of 0, which keeps it apart from no list.
        if (r.entryCount >= 0)
            w |= kHasEntries | (uint32_t(std::min(r.entryCount, int32_t(kEntryEscape))) << 9);
        if (r.flags & kNeedsComposing)
            w |= kFlag0;
        if (r.flags & kInkValid)
            w |= kFlag1;
        if (r.parcelMatrix == ZelMatrix())
            w |= kIdentity;
        // An extent without height keeps no position: 12 to 12 comes back as 0 to 0.
        const bool extentZero = Near(r.textTop, r.textBottom);
        if (extentZero)
            w |= kExtentZero;
        // This flag and kFlag5Clear are stored the other way round: the bit is set when the flag
        // is off.
        if (!(r.flags & kTrackPasteboard))
            w |= kFlag2Clear;
        if (!RectIsEmpty(r.pasteboardBounds))
            w |= kPasteboard;
        if (r.compositionDepth != 0)
            w |= kDepth;
        if (r.flags & kAngleAdmitted)
            w |= kFlag4;
        w |= kEndPoint;
        if (r.flags & kComposerFlag3)
            w |= kFlag3;
        // The two bits work in opposite ways: this one says that the top follows, kBottomIsBounds
        // that the bottom does not. With turned bounds from 0 to 100 and an extent from 0 to 80,
        // only the bottom is written. The comparison is exact, so a value that differs slightly is
        // kept as it is.
        if (!extentZero && r.textTop != double(t.top))
            w |= kTopWritten;
        if (!extentZero && r.textBottom == double(t.bottom))
            w |= kBottomIsBounds;
        if (!(r.flags & kComposerFlag5))
            w |= kFlag5Clear;
        s->XferUInt32(w);
        s->XferWeakReference(r.frame); // the table frame: a copy leaves it out
        if (!(w & kIdentity))
            XferMatrix(s, r.parcelMatrix);
        XferRect(s, r.bounds);
        if ((w & 0xff) == kSpanEscape)
            s->XferInt32(r.textSpan);
        if (r.entryCount >= int32_t(kEntryEscape))
            s->XferInt32(r.entryCount);
        // Runs zero times for a count of -1, so a record without a list writes nothing here.
        for (int32_t i = 0; i < r.entryCount; ++i) {
            s->XferInt32(r.entries[size_t(i)].value);
            s->XferReference(r.entries[size_t(i)].reference);
        }
        if (r.flags & kInkValid)
            XferRect(s, r.inkRect);
        // The bottom comes before the pasteboard bounds and the top after the end point;
        // ReadRecords takes them in that same order.
        if (!(w & (kExtentZero | kBottomIsBounds)))
            s->XferReal(r.textBottom);
        if (w & kPasteboard)
            XferRect(s, r.pasteboardBounds);
        if (w & kDepth)
            s->XferReal(r.compositionDepth);
        XferPoint(s, r.endPoint);
        if (w & kTopWritten)
            s->XferReal(r.textTop);
    }
}

// Mirrors the writer's record loop, so a field added there must be read here at the same place. On
// false the records may be partly filled; the caller clears them.
bool CTextCellLayoutData::ReadRecords(IZelStream* s, int32_t count)
{
    m_records.resize(size_t(count));
    for (int32_t index = 0; index < count; ++index) {
        TextCellParcelRecord& r = m_records[size_t(index)];
        uint32_t w = 0;
        s->XferUInt32(w);
        // The stream is tested before the word is used, as the flags decide how much is read next.
        if (s->GetStreamState() != kStreamStateGood || (w & kRecordReserved))
            return false;
        s->XferWeakReference(r.frame); // the table frame: a copy leaves it out
        if (!(w & kIdentity))
            XferMatrix(s, r.parcelMatrix);
        XferRect(s, r.bounds);
        r.textSpan = int32_t(w & 0xff);
        if (r.textSpan == int32_t(kSpanEscape))
            s->XferInt32(r.textSpan);
        r.entryCount = -1;
        if (w & kHasEntries) {
            r.entryCount = int32_t((w >> 9) & 0xf);
            if (r.entryCount == int32_t(kEntryEscape))
                s->XferInt32(r.entryCount);
        } else if ((w >> 9) & 0xf) {
            return false; // an entry count without the list
        }
        // Each entry takes eight bytes: a count the stream cannot hold is bad.
        if (s->GetStreamState() != kStreamStateGood || r.textSpan < 0 || r.entryCount < -1 ||
            int64_t(std::max(r.entryCount, 0)) * 8 > s->Size() - s->Tell())
            return false;
        // For counts of -1 and 0 the array stays null, the same state SetEntries leaves.
        if (r.entryCount > 0) {
            r.entries = std::make_unique<TextCellParcelEntry[]>(size_t(r.entryCount));
            for (int32_t i = 0; i < r.entryCount; ++i) {
                s->XferInt32(r.entries[size_t(i)].value);
                s->XferReference(r.entries[size_t(i)].reference);
            }
        }
        r.flags = ((w & kFlag0) ? kNeedsComposing : 0) | ((w & kFlag1) ? kInkValid : 0) |
                  ((w & kFlag2Clear) ? 0 : kTrackPasteboard) | ((w & kFlag3) ? kComposerFlag3 : 0) |
                  ((w & kFlag4) ? kAngleAdmitted : 0) | ((w & kFlag5Clear) ? 0 : kComposerFlag5);
        if (r.flags & kInkValid)
            XferRect(s, r.inkRect);
        // Held in a local because its place in the stream comes before the turned bounds are
        // known, while the choice between the two is made further down.
        double bottom = 0;
        if (!(w & (kExtentZero | kBottomIsBounds)))
            s->XferReal(bottom);
        if (w & kPasteboard)
            XferRect(s, r.pasteboardBounds);
        if (s->GetStreamState() != kStreamStateGood || !Finite(r.bounds))
            return false;
        // The stored bounds have just been checked as finite, and the rotation and settings are
        // already in place, so the matrix can be derived here.
        r.contentMatrix = ContentMatrixFor(r.bounds);
        const ZelRect t = r.contentMatrix.TransformRect(r.bounds);
        if (w & kDepth)
            s->XferReal(r.compositionDepth);
        // The default is the bottom right corner of the turned bounds. The writer sets kEndPoint
        // on each record, so the default serves only records that lack the bit.
        r.endPoint = {t.right, t.bottom};
        if (w & kEndPoint)
            XferPoint(s, r.endPoint);
        if (w & kExtentZero) {
            r.textTop = r.textBottom = 0;
        } else {
            r.textBottom = (w & kBottomIsBounds) ? double(t.bottom) : bottom;
            r.textTop = double(t.top);
            if (w & kTopWritten)
                s->XferReal(r.textTop);
        }
        // Covers the depth, the end point and the top, which were read after the last test of the
        // stream.
        if (s->GetStreamState() != kStreamStateGood)
            return false;
    }
    return true;
}

// The persistent macro goes with ReadWrite, and the ID is the same one that Changed passes on when
// it marks the data as altered.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTextCellLayoutData, kTextCellLayoutDataImpl)

} // namespace gridmere
