// The text frame defaults on both workspace classes (ITextFramePrefs 0x244):
// plain stored fields, each setter marking the workspace changed.
#include "Platform/Host/Text/FontFaces.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextFramePrefs.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

namespace {

// Keeps the text frame defaults as one record per workspace, read and changed through getters and
// setters. The record travels to and from the stream as a whole, in one fixed order. What is read
// is checked before it replaces the values in use, with the built-in defaults as the fallback. The
// same implementation is added to the session's and the document's workspace class.
constexpr ImplementationID kTextFramePrefsImpl{0x7f9f9};

// The initial values serve twice: a new workspace starts with them, and ReadWrite returns to them
// when a stored record is not accepted.
struct Fields {
    int32_t columns = 1;
    double gutter = 12;
    bool16 fixed = kFalse;
    bool16 ignoreWrap = kFalse;
    // Kept whether or not the width is fixed, so switching fixed off and on again does not lose
    // it.
    double columnWidth = 144;
    double insets[4] = {0, 0, 0, 0}; // left, top, right, bottom
    bool16 flag = kFalse;
    bool16 preview = kFalse;
    int32_t baselineKind = ITextFramePrefs::kAscent;
    double baselineMinimum = 0;
    int32_t justification = ITextFramePrefs::kTop;
    double spacingLimit = 0;
};

class CTextFramePrefs final : public CZelImplementation<ITextFramePrefs> {
public:
    explicit CTextFramePrefs(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetNumberOfColumns() override { return m_f.columns; }
    void SetNumberOfColumns(int32_t count) override { ChangeStored(m_f.columns, count); }
    double GetGutter() override { return m_f.gutter; }
    void SetGutter(double points) override { ChangeStored(m_f.gutter, points); }
    bool16 GetFixedColumnWidth() override { return m_f.fixed; }
    // Any nonzero flag is stored as kTrue, so the stored record holds one form of "on". The other
    // flag setters do the same.
    void SetFixedColumnWidth(bool16 fixed) override { ChangeStored(m_f.fixed, fixed ? kTrue : kFalse); }
    bool16 GetIgnoreTextWrap() override { return m_f.ignoreWrap; }
    void SetIgnoreTextWrap(bool16 ignore) override { ChangeStored(m_f.ignoreWrap, ignore ? kTrue : kFalse); }
    double GetColumnWidth() override { return m_f.columnWidth; }
    void SetColumnWidth(double points) override { ChangeStored(m_f.columnWidth, points); }
    void GetInsets(double* left, double* top, double* right, double* bottom) override
    {
        // Each pointer may be null, so a caller can ask for just the sides it needs.
        if (left)
            *left = m_f.insets[0];
        if (top)
            *top = m_f.insets[1];
        if (right)
            *right = m_f.insets[2];
        if (bottom)
            *bottom = m_f.insets[3];
    }
    void SetInsets(double left, double top, double right, double bottom) override
    {
        ChangeStored(m_f.insets[0], left);
        ChangeStored(m_f.insets[1], top);
        ChangeStored(m_f.insets[2], right);
        ChangeStored(m_f.insets[3], bottom);
    }
    bool16 GetFlag() override { return m_f.flag; }
    void SetFlag(bool16 on) override { ChangeStored(m_f.flag, on ? kTrue : kFalse); }
    bool16 GetPreview() override { return m_f.preview; }
    void SetPreview(bool16 on) override { ChangeStored(m_f.preview, on ? kTrue : kFalse); }
    int32_t GetFirstBaselineKind() override { return m_f.baselineKind; }
    void SetFirstBaselineKind(int32_t kind) override { ChangeStored(m_f.baselineKind, kind); }
    double GetFirstBaselineMinimum() override { return m_f.baselineMinimum; }
    void SetFirstBaselineMinimum(double points) override { ChangeStored(m_f.baselineMinimum, points); }
    int32_t GetVerticalJustification() override { return m_f.justification; }
    void SetVerticalJustification(int32_t kind) override { ChangeStored(m_f.justification, kind); }
    double GetParagraphSpacingLimit() override { return m_f.spacingLimit; }
    void SetParagraphSpacingLimit(double points) override { ChangeStored(m_f.spacingLimit, points); }

    // A record cut short or out of range (a damaged or foreign file) reads
    // as the defaults: the document opens, its frames keep their own.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Reading fills a local record, so m_f keeps its values until the whole record has been
        // checked; writing takes m_f directly. One list of transfers serves both directions.
        Fields read;
        Fields* record = s->IsReading() ? &read : &m_f;
        // The order and types of these transfers are the stored layout. Moving, adding or removing
        // one shifts what the later fields read from records already written.
        s->XferInt32(record->columns);
        s->XferReal(record->gutter);
        s->XferBool16(record->fixed);
        s->XferBool16(record->ignoreWrap);
        s->XferReal(record->columnWidth);
        for (double& inset : record->insets)
            s->XferReal(inset);
        s->XferBool16(record->flag);
        s->XferBool16(record->preview);
        s->XferInt32(record->baselineKind);
        s->XferReal(record->baselineMinimum);
        s->XferInt32(record->justification);
        s->XferReal(record->spacingLimit);
        if (!s->IsReading())
            return;
        // The stream state is asked after the last transfer, so a record that ended early is
        // caught wherever it broke off. Both ends of the two kind ranges are allowed.
        const bool good = s->GetStreamState() == kStreamStateGood && read.columns >= 1 &&
                          read.baselineKind >= kLeading && read.baselineKind <= kFixed &&
                          read.justification >= kTop && read.justification <= kJustify;
        // The record is taken whole or not at all: one with 0 columns and gutter 20 gives 1 column
        // and gutter 12, not a mixture.
        m_f = good ? read : Fields();
    }

private:
    Fields m_f;
};

} // namespace

// Both classes share the implementation but not the values: each workspace object has its own
// record, so changing a document's defaults leaves the session's alone.
std::string RegisterTextFramePrefsPart(HostRegistrar& r)
{
    r.Implementation<CTextFramePrefs>(kTextFramePrefsImpl);
    r.AddIn(kSessionWorkspaceBoss, {{ITextFramePrefs::kDefaultIID.Get(), kTextFramePrefsImpl.Get()}});
    r.AddIn(kDocWorkspaceBoss, {{ITextFramePrefs::kDefaultIID.Get(), kTextFramePrefsImpl.Get()}});
    return {};
}

} // namespace host
