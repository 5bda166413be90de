// The composed-line objects a composer's line output fills (SDK
// IComposedLine.h): runs of the six run and group classes and the run
// container of the line and of the groups. They are plain records: the
// composer decides every value, the host keeps and answers them.
#include "Platform/Host/Text/ComposedLinesPart.h"

#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <string>
#include <vector>

namespace host {
namespace {

// Holds what a composer decides about a line: runs with their glyphs, advances, font and position,
// and containers that keep runs in order. One template serves the registered run classes, which
// differ only in the class number GetRunClass answers. Setters store and getters answer, though a
// width given outright takes the place of the sum of the advances. Advances are 16.16 fixed-point
// integers, while widths and glyph positions come out as reals. A run counts a reference on its
// inline object and a container on its runs, but a container's parent is not counted.
template <uint32_t Class>
class CComposedRun : public CZelImplementation<IComposedRun> {
public:
    explicit CComposedRun(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CComposedRun() override
    {
        if (m_object)
            m_object->Release();
    }
    ClassID GetRunClass() override { return ClassID{Class}; }
    void SetOrientation(int16_t code) override { m_orientation = code; }
    int16_t GetOrientation() override { return m_orientation; }
    void SetPosition(ZelReal x, ZelReal y) override
    {
        m_x = x;
        m_y = y;
    }
    ZelReal GetX() override { return m_x; }
    ZelReal GetY() override { return m_y; }
    void SetFont(uint32_t font, ZelReal pointSize) override
    {
        m_font = font;
        m_size = pointSize;
    }
    uint32_t GetFont() override { return m_font; }
    ZelReal GetPointSize() override { return m_size; }
    void SetFlags(uint32_t flags) override { m_flags = flags; }
    uint32_t GetFlags() override { return m_flags; }
    void SetScale(ZelReal xScale) override { m_scale = xScale; }
    ZelReal GetScale() override { return m_scale; }
    // Replaces the glyphs and advances together, so the two vectors keep equal length and one
    // index check serves both. Null records or a count of zero or less leave the run empty. A
    // width set earlier stays in force.
    void SetGlyphs(const fontrel::GlyphRecord* records, int32_t count, const int32_t* advances) override
    {
        m_glyphs.clear();
        m_advances.clear();
        if (!records || count <= 0)
            return;
        m_glyphs.reserve(size_t(count));
        m_advances.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            m_glyphs.push_back(records[i].glyph);
            // Without given advances, each is the distance to the next record's x, so records must
            // then hold count + 1 entries, the last giving the end position. With x values 0,
            // 65536 and 163840 and a count of 2, the advances are 65536 and 98304.
            m_advances.push_back(advances ? advances[i] : records[i + 1].x - records[i].x);
        }
    }
    int32_t GetGlyphCount() override { return int32_t(m_glyphs.size()); }
    int32_t GetGlyph(int32_t n) override { return Inside(n) ? m_glyphs[size_t(n)] : 0; }
    // Sums the advances before glyph n, so a changed advance moves the later glyphs without
    // further work. With advances 65536 and 98304, glyph 1 is at 1.0. The cost grows with n, and
    // an index outside the run answers 0, as glyph 0 does.
    ZelReal GetGlyphX(int32_t n) override
    {
        if (!Inside(n))
            return 0;
        // A 64-bit sum, since many 32-bit advances can add up past the int32_t range.
        int64_t x = 0;
        for (int32_t i = 0; i < n; ++i)
            x += m_advances[size_t(i)];
        return double(x) / 65536.0;
    }
    int32_t GetGlyphAdvance(int32_t n) override { return Inside(n) ? m_advances[size_t(n)] : 0; }
    void SetGlyphAdvance(int32_t n, int32_t advance) override
    {
        if (Inside(n))
            m_advances[size_t(n)] = advance;
    }
    // A width set through SetWidth or SetLeader wins. Otherwise the advances are summed, so
    // advances of 65536 and 98304 give 2.5. A run with neither glyphs nor a set width answers 0.
    ZelReal GetWidth() override
    {
        if (m_hasWidth || m_glyphs.empty())
            return m_width;
        int64_t w = 0;
        for (int32_t a : m_advances)
            w += a;
        return double(w) / 65536.0;
    }
    void SetWidth(ZelReal width) override
    {
        m_width = width;
        m_hasWidth = true;
    }
    // The width is 16.16 fixed point, unlike SetWidth's real: 98304 is stored as 1.5. It is set
    // even when the text is null or empty, which clears the leader.
    void SetLeader(const char16_t* text, int32_t length, int32_t width) override
    {
        m_leader.assign(text && length > 0 ? std::u16string(text, size_t(length)) : std::u16string());
        SetWidth(width / 65536.0);
    }
    int32_t GetLeaderLength() override { return int32_t(m_leader.size()); }
    void SetGlyphMatrices(const ZelMatrix* matrices, int32_t count) override
    {
        // Null matrices or a count of zero or less make an empty range, which clears the list. The
        // count is not compared with the glyph count.
        m_matrices.assign(matrices, matrices + (matrices && count > 0 ? count : 0));
    }
    int32_t GetMatrixCount() override { return int32_t(m_matrices.size()); }
    ZelMatrix GetMatrix(int32_t n) override
    {
        return n >= 0 && n < int32_t(m_matrices.size()) ? m_matrices[size_t(n)] : ZelMatrix{};
    }
    void SetInlineObject(IZelUnknown* object) override
    {
        // The new object gains its reference before the old one loses its own, so setting the same
        // object again cannot destroy it in between. Null just drops the held object.
        if (object)
            object->AddRef();
        if (m_object)
            m_object->Release();
        m_object = object;
    }
    // The caller receives its own reference and must release it; null when no object is set.
    IZelUnknown* QueryInlineObject() override
    {
        if (m_object)
            m_object->AddRef();
        return m_object;
    }
    void SetTransform(const ZelMatrix& m) override { m_transform = m; }
    ZelMatrix GetTransform() override { return m_transform; }

private:
    bool Inside(int32_t n) const { return n >= 0 && n < int32_t(m_glyphs.size()); }
    int16_t m_orientation = 0;
    double m_x = 0, m_y = 0;
    uint32_t m_font = 0;
    double m_size = 0;
    uint32_t m_flags = 0;
    double m_scale = 1;
    std::vector<int32_t> m_glyphs;
    std::vector<int32_t> m_advances;
    double m_width = 0;
    bool m_hasWidth = false;
    std::u16string m_leader;
    std::vector<ZelMatrix> m_matrices;
    IZelUnknown* m_object = nullptr;
    ZelMatrix m_transform;
};

// Keeps the runs of a line or of a group in the order they were added, with the measures available
// to them. The same class serves both, since a group is a run that also carries this container.
class CComposedRunContainer : public CZelImplementation<IComposedRunContainer> {
public:
    explicit CComposedRunContainer(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CComposedRunContainer() override
    {
        for (IZelUnknown* run : m_runs)
            run->Release();
    }
    IComposedRunContainer* QueryParent() override
    {
        if (m_parent)
            m_parent->AddRef();
        return m_parent;
    }
    // The parent must outlive this container or be reset first, because no reference is taken
    // here.
    void SetParent(IComposedRunContainer* parent) override { m_parent = parent; }
    // Takes a reference that the destructor gives back. Null is ignored, so the other methods can
    // use each entry unchecked; a run added twice is listed and counted twice.
    void AddRun(IZelUnknown* run) override
    {
        if (!run)
            return;
        run->AddRef();
        m_runs.push_back(run);
    }
    int32_t GetRunCount() override { return int32_t(m_runs.size()); }
    IZelUnknown* QueryRun(int32_t n) override
    {
        if (n < 0 || n >= int32_t(m_runs.size()))
            return nullptr;
        m_runs[size_t(n)]->AddRef();
        return m_runs[size_t(n)];
    }
    // A tab index without an entry, negative ones included, answers the measure of the whole line.
    ZelReal GetMeasure(int32_t tabIndex) override
    {
        return tabIndex >= 0 && tabIndex < int32_t(m_tabs.size()) ? m_tabs[size_t(tabIndex)].width : m_measure;
    }
    ZelReal GetTabOffset(int32_t tabIndex) override
    {
        return tabIndex >= 0 && tabIndex < int32_t(m_tabs.size()) ? m_tabs[size_t(tabIndex)].offset : 0.0;
    }
    void SetMeasure(ZelReal width) override { m_measure = width; }
    void SetTabMeasure(int32_t tabIndex, ZelReal width, ZelReal offset) override
    {
        if (tabIndex < 0)
            return;
        // Skipped indexes are filled with the measure as it is now and offset 0. With a measure of
        // 300 and no entries, setting index 2 to width 80 and offset 220 leaves 0 and 1 at width
        // 300. A later SetMeasure does not change these filled entries.
        if (size_t(tabIndex) >= m_tabs.size())
            m_tabs.resize(size_t(tabIndex) + 1, TabRoom{m_measure, 0});
        m_tabs[size_t(tabIndex)] = TabRoom{width, offset};
    }
    void SetHoldsSpecialText() override { m_special = true; }
    bool16 HoldsSpecialText() override { return m_special ? kTrue : kFalse; }
    void Complete() override { m_complete = true; }
    bool16 IsComplete() override { return m_complete ? kTrue : kFalse; }

private:
    struct TabRoom {
        double width = 0, offset = 0;
    };
    // A group's line: not counted, the line holds the group.
    IComposedRunContainer* m_parent = nullptr;
    std::vector<IZelUnknown*> m_runs;
    double m_measure = 0;
    std::vector<TabRoom> m_tabs;
    bool m_special = false;
    bool m_complete = false;
};

} // namespace

std::string RegisterComposedLinesPart(HostRegistrar& r)
{
    r.Implementation<CComposedRunContainer>(kComposedRunContainerImpl);
    // The template argument becomes the answer of GetRunClass, so it must match the class number
    // that readers of the run compare with.
    r.Implementation<CComposedRun<0x24f>>(kComposedGlyphRunImpl);
    r.Implementation<CComposedRun<0x238>>(kComposedTabRunImpl);
    r.Implementation<CComposedRun<0x207>>(kComposedInlineRunImpl);
    r.Implementation<CComposedRun<0x2a9>>(kComposedOuterWarichuImpl);
    r.Implementation<CComposedRun<0x2aa>>(kComposedWarichuLineImpl);
    r.Implementation<CComposedRun<0x2ab>>(kComposedTateChuYokoImpl);
    r.Implementation<CComposedRun<0x1bf0>>(kComposedRubyRunImpl);
    const uint32_t container = IComposedRunContainer::kDefaultIID.Get();
    const uint32_t run = IComposedRun::kDefaultIID.Get();
    // Collects the error text of each registration. One failure does not stop the following ones,
    // and the result stays empty only if all return empty text.
    std::string e;
    e += r.Class(kComposedLineBoss, kInvalidClass, {{container, kComposedRunContainerImpl.Get()}});
    e += r.Class(kComposedGlyphRunBoss, kInvalidClass, {{run, kComposedGlyphRunImpl.Get()}});
    e += r.Class(kComposedTabRunBoss, kInvalidClass, {{run, kComposedTabRunImpl.Get()}});
    e += r.Class(kComposedInlineRunBoss, kInvalidClass, {{run, kComposedInlineRunImpl.Get()}});
    // Groups carry both interfaces on one object: the run places the group in its line, and the
    // container holds the runs inside it.
    e += r.Class(kComposedOuterWarichuBoss, kInvalidClass,
                 {{run, kComposedOuterWarichuImpl.Get()}, {container, kComposedRunContainerImpl.Get()}});
    e += r.Class(kComposedWarichuLineBoss, kInvalidClass,
                 {{run, kComposedWarichuLineImpl.Get()}, {container, kComposedRunContainerImpl.Get()}});
    e += r.Class(kComposedTateChuYokoBoss, kInvalidClass,
                 {{run, kComposedTateChuYokoImpl.Get()}, {container, kComposedRunContainerImpl.Get()}});
    e += r.Class(kComposedRubyRunBoss, kInvalidClass, {{run, kComposedRubyRunImpl.Get()}});
    return e;
}

} // namespace host
