// A page's margins and columns (SDK IPageMargins.h) and the three commands
// that set them. Both are kept with the page only while they differ from a
// new page's, so pages that never had them keep their stored bytes. Undo:
// the values are stored with the document, so the host's undo gives them
// back; a command that changed nothing is no step.
#include "Platform/Host/Documents/PageMarginsPart.h"

#include "Platform/Host/Database/FourSides.h"
#include "Platform/Host/Database/StoredUnlessDefault.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace host {

namespace {

// Keeps four margins and a list of column positions on a page, and changes them through commands
// that cover a whole item list. A command's data object takes values unchecked; Do then calls
// Check, which tests them and copies them into the command, and after that Apply for the listed
// pages, which hands the copy to the page's own object. That object tests the values again,
// ignores ones it already holds, and otherwise marks itself dirty, saying whether it is back at a
// new page's values. The setter, the stream reader and the columns command share one test for
// positions.
constexpr double kDefaultMargin = 36;
constexpr double kDefaultGutter = 12;

// Positions must be finite and must not descend. Equal neighbours are allowed: 40, 100, 100
// passes, while 40, 100, 90 fails at the third value. A count of 0 passes even with a null
// pointer, which is how a page's columns are cleared.
bool UsablePositions(const ZelReal* positions, int32_t count)
{
    if (count < 0 || count > IColumnPrefs::kMaxPositions || (count > 0 && !positions))
        return false;
    // NaN needs the finite test of its own: comparisons with NaN are false, so the order test
    // alone would let it through.
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(double(positions[i])) || (i > 0 && double(positions[i]) < double(positions[i - 1])))
            return false;
    return true;
}

class CPageMargins final : public CStoredUnlessDefault<IMarginPrefs> {
public:
    explicit CPageMargins(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    void GetMargins(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) override
    {
        m_sides.Get(left, top, right, bottom);
    }
    // Returns kTrue both for a change and for values already held, so the result does not tell a
    // caller whether the page changed. The margins command compares old and new values itself for
    // that reason.
    bool16 SetMargins(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom) override
    {
        const FourSides sides(left, top, right, bottom);
        if (!sides.AllMeasures())
            return kFalse;
        // Leaves before MarkDirty, so setting the same margins again does not dirty the page.
        if (sides == m_sides)
            return kTrue;
        m_sides = sides;
        // The flag is true only when all four sides are 36: 36 36 36 36 counts as a new page's
        // margins, 36 36 36 0 does not.
        MarkDirty(kPageMarginsImpl, sides.AllEqual(kDefaultMargin));
        return kTrue;
    }
    // A damaged margin reads as the default.
    void ReadWrite(IZelStream* s, ImplementationID) { m_sides.ReadWrite(s, kDefaultMargin); }

private:
    FourSides m_sides{kDefaultMargin};
};

// Positions, direction and gutter share one stored record. Each setter therefore goes through
// Changed, which judges the three together.
class CPageColumns final : public CStoredUnlessDefault<IColumnPrefs> {
public:
    explicit CPageColumns(IZelUnknown* boss) : CStoredUnlessDefault(boss) {}
    int32_t CountPositions() override { return static_cast<int32_t>(m_positions.size()); }
    // An index out of range gives 0.0, which is also a valid position, so bound the index by
    // CountPositions rather than testing the result.
    ZelReal GetPosition(int32_t index) override
    {
        return index >= 0 && index < CountPositions() ? m_positions[size_t(index)] : 0.0;
    }
    bool16 GetHorizontal() override { return m_horizontal ? kTrue : kFalse; }
    ZelReal GetGutter() override { return m_gutter; }
    // Replaces the positions and the direction together and leaves the gutter alone. A refused
    // list leaves the old one in place.
    bool16 SetColumns(const ZelReal* positions, int32_t count, bool16 horizontal) override
    {
        if (!UsablePositions(positions, count))
            return kFalse;
        std::vector<double> v(positions, positions + count);
        const bool h = horizontal != kFalse;
        // Comparing element by element is reliable here because UsablePositions has already
        // refused NaN, which never equals itself.
        if (v == m_positions && h == m_horizontal)
            return kTrue;
        m_positions = std::move(v);
        m_horizontal = h;
        Changed();
        return kTrue;
    }
    bool16 SetGutter(ZelReal gutter) override
    {
        if (!IsMeasure(double(gutter)))
            return kFalse;
        // A gutter equal to the held one is accepted without marking the page dirty.
        if (double(gutter) != m_gutter) {
            m_gutter = double(gutter);
            Changed();
        }
        return kTrue;
    }
    // A damaged record (cut short, a count past the most, positions out of
    // order) reads as a new page's columns.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The locals start with the held values, so the same transfer calls serve both directions:
        // they write these when saving and overwrite them when reading. The order of the calls is
        // the stored layout: direction, gutter, count, then the positions.
        bool16 horizontal = m_horizontal ? kTrue : kFalse;
        double gutter = m_gutter;
        int32_t count = CountPositions();
        s->XferBool16(horizontal);
        s->XferReal(gutter);
        s->XferInt32(count);
        if (!s->IsReading()) {
            for (double x : m_positions)
                s->XferReal(x);
            return;
        }
        // Positions are read into a local list, and the members are assigned only once the whole
        // record has passed.
        std::vector<ZelReal> read;
        // The count comes from the stream, so it is bounded before it drives the loop. A negative
        // or too large count, or a stream already failed, reads no positions and falls to the
        // reset below.
        const bool counted = s->GetStreamState() == kStreamStateGood && count >= 0 && count <= IColumnPrefs::kMaxPositions;
        for (int32_t i = 0; counted && i < count; ++i) {
            double x = 0;
            s->XferReal(x);
            read.push_back(x);
        }
        // The stream state is tested again because the record may have ended among the positions.
        // The gutter and the positions must meet the same rules as in the setters.
        if (!counted || s->GetStreamState() != kStreamStateGood || !IsMeasure(gutter) ||
            !UsablePositions(read.data(), int32_t(read.size()))) {
            // The three fields are reset together: a bad gutter also discards good positions, so
            // no half of a damaged record is kept.
            m_positions.clear();
            m_horizontal = true;
            m_gutter = kDefaultGutter;
            return;
        }
        m_positions.assign(read.begin(), read.end());
        m_horizontal = horizontal != kFalse;
        m_gutter = gutter;
    }

private:
    // The flag needs all three at a new page's values. Emptying the columns while the gutter is 6
    // still passes false, and so does an empty list with the other direction.
    void Changed() { MarkDirty(kPageColumnsImpl, m_positions.empty() && m_horizontal && m_gutter == kDefaultGutter); }

    std::vector<double> m_positions;
    bool m_horizontal = true;
    double m_gutter = kDefaultGutter;
};

// The values a command applies.
class CMarginsCmdData final : public CZelImplementation<IMarginsCmdData> {
public:
    explicit CMarginsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom) override
    {
        // Taken as given; the command's Check refuses unusable values.
        m_sides = FourSides(left, top, right, bottom);
    }
    void Get(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) override
    {
        m_sides.Get(left, top, right, bottom);
    }

private:
    FourSides m_sides{kDefaultMargin};
};

class CPageColumnsCmdData final : public CZelImplementation<IPageColumnsCmdData> {
public:
    explicit CPageColumnsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelReal* positions, int32_t count, bool16 horizontal) override
    {
        // With a null pointer or a count of 0 or less the range is empty, so no pointer arithmetic
        // is done on either. Given two positions and a count of -2, the object holds no positions
        // and a count of -2.
        m_positions.assign(positions && count > 0 ? positions : nullptr,
                           positions && count > 0 ? positions + count : nullptr);
        m_count = count; // kept as given, so a bad count fails the command
        m_horizontal = horizontal;
    }
    int32_t CountPositions() override { return m_count; }
    // Points into this object's own list, so the next Set may invalidate it. The command copies
    // the positions for its own use.
    const ZelReal* GetPositions() override { return m_positions.data(); }
    bool16 GetHorizontal() override { return m_horizontal; }

private:
    std::vector<ZelReal> m_positions;
    int32_t m_count = 0;
    bool16 m_horizontal = kTrue;
};

class CColumnGutterCmdData final : public CZelImplementation<IColumnGutterCmdData> {
public:
    explicit CColumnGutterCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(ZelReal gutter) override { m_gutter = gutter; }
    ZelReal Get() override { return m_gutter; }

private:
    ZelReal m_gutter = kDefaultGutter;
};

// Applies one change to every page of the item list. The values are
// checked once before any page takes them, so a refusal changes nothing.
template <class PageInterface>
class CPageSettingsCmd : public Command {
public:
    using Command::Command;

protected:
    // Whether the command's values are usable.
    virtual bool Check() = 0;
    // Applies them to one page; true when it changed.
    virtual bool Apply(PageInterface& page) = 0;

    // Check must come first, since Apply works from what Check stored in the command.
    void Do() override
    {
        if (!Check())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        const UIDList& items = *GetItemList();
        bool changed = false;
        for (int32_t i = 0; i < items.Length(); ++i) {
            const UIDRef ref = items.GetRef(i);
            // An item that is not a page is passed over without an error, so a mixed selection
            // works and a list without pages succeeds while changing nothing.
            if (!ref.GetDataBase() || ref.GetDataBase()->GetClass(ref.GetUID()) != kPageBoss)
                continue;
            if (InterfacePtr<PageInterface> page{ref, PageInterface::kDefaultIID})
                changed = Apply(*page) || changed;
        }
        // A single changed page is enough to keep the undo step.
        if (!changed)
            SetUndoability(kAutoUndo);
    }
};

class CSetPageMarginsCmd final : public CPageSettingsCmd<IMarginPrefs> {
public:
    using CPageSettingsCmd::CPageSettingsCmd;

protected:
    bool Check() override
    {
        InterfacePtr<IMarginsCmdData> data(this, IMarginsCmdData::kDefaultIID);
        if (!data)
            return false;
        ZelReal l, t, r, b;
        data->Get(&l, &t, &r, &b);
        // Kept in the command so that each page gets the very values tested here.
        m_sides = FourSides(l, t, r, b);
        return m_sides.AllMeasures();
    }
    bool Apply(IMarginPrefs& page) override
    {
        ZelReal l, t, r, b;
        // The old margins must be read before SetMargins overwrites them; they are what the result
        // is judged by.
        page.GetMargins(&l, &t, &r, &b);
        page.SetMargins(m_sides.v[0], m_sides.v[1], m_sides.v[2], m_sides.v[3]);
        return !(FourSides(l, t, r, b) == m_sides);
    }
    ZelString* CreateName() override { return new ZelString("Set Page Margins"); }

private:
    FourSides m_sides;
};

class CSetPageColumnsCmd final : public CPageSettingsCmd<IColumnPrefs> {
public:
    using CPageSettingsCmd::CPageSettingsCmd;

protected:
    bool Check() override
    {
        InterfacePtr<IPageColumnsCmdData> data(this, IPageColumnsCmdData::kDefaultIID);
        if (!data || !UsablePositions(data->GetPositions(), data->CountPositions()))
            return false;
        // Copied only after the test, which has established that the count is not negative and
        // within the limit.
        m_positions.assign(data->GetPositions(), data->GetPositions() + data->CountPositions());
        m_horizontal = data->GetHorizontal() != kFalse;
        return true;
    }
    bool Apply(IColumnPrefs& page) override
    {
        const auto n = int32_t(m_positions.size());
        // Compared before the page is set. The count is tested first, so the loop reads only
        // positions the page has; the gutter plays no part.
        bool same = page.CountPositions() == n && (page.GetHorizontal() != kFalse) == m_horizontal;
        for (int32_t i = 0; same && i < n; ++i)
            same = double(page.GetPosition(i)) == double(m_positions[size_t(i)]);
        page.SetColumns(m_positions.data(), n, m_horizontal ? kTrue : kFalse);
        return !same;
    }
    ZelString* CreateName() override { return new ZelString("Set Page Columns"); }

private:
    std::vector<ZelReal> m_positions;
    bool m_horizontal = true;
};

class CSetColumnGutterCmd final : public CPageSettingsCmd<IColumnPrefs> {
public:
    using CPageSettingsCmd::CPageSettingsCmd;

protected:
    bool Check() override
    {
        InterfacePtr<IColumnGutterCmdData> data(this, IColumnGutterCmdData::kDefaultIID);
        // Without a data object the gutter becomes -1, which the measure test refuses, so both
        // failures take one path.
        m_gutter = data ? data->Get() : ZelReal(-1.0);
        return IsMeasure(double(m_gutter));
    }
    bool Apply(IColumnPrefs& page) override
    {
        // Must be taken before SetGutter, after which the two would agree.
        const bool same = double(page.GetGutter()) == double(m_gutter);
        page.SetGutter(m_gutter);
        return !same;
    }
    ZelString* CreateName() override { return new ZelString("Set Column Gutter"); }

private:
    ZelReal m_gutter;
};

} // namespace

std::string RegisterPageMarginsPart(HostRegistrar& r)
{
    r.Implementation<CPageMargins>(kPageMarginsImpl);
    r.Implementation<CPageColumns>(kPageColumnsImpl);
    r.Implementation<CMarginsCmdData>(kMarginsCmdDataImpl);
    r.Implementation<CPageColumnsCmdData>(kPageColumnsCmdDataImpl);
    r.Implementation<CColumnGutterCmdData>(kColumnGutterCmdDataImpl);
    r.Implementation<CSetPageMarginsCmd>(kSetPageMarginsCmdImpl);
    r.Implementation<CSetPageColumnsCmd>(kSetPageColumnsCmdImpl);
    r.Implementation<CSetColumnGutterCmd>(kSetColumnGutterCmdImpl);
    // Puts both interfaces on the page class, which is where the commands look for them on each
    // listed page.
    r.AddIn(kPageBoss, {{IMarginPrefs::kDefaultIID.Get(), kPageMarginsImpl.Get()},
                        {IColumnPrefs::kDefaultIID.Get(), kPageColumnsImpl.Get()}});
    std::string e;
    // Each command class pairs the command with its data interface, because Check asks the command
    // object itself for the data; without the pair it would fail. The returned texts are joined,
    // so one call's result does not replace another's.
    e += r.Class(kSetPageMarginsCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kSetPageMarginsCmdImpl.Get()},
                  {IMarginsCmdData::kDefaultIID.Get(), kMarginsCmdDataImpl.Get()}});
    e += r.Class(kSetPageColumnsCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kSetPageColumnsCmdImpl.Get()},
                  {IPageColumnsCmdData::kDefaultIID.Get(), kPageColumnsCmdDataImpl.Get()}});
    e += r.Class(kSetColumnGutterCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kSetColumnGutterCmdImpl.Get()},
                  {IColumnGutterCmdData::kDefaultIID.Get(), kColumnGutterCmdDataImpl.Get()}});
    return e;
}

} // namespace host
