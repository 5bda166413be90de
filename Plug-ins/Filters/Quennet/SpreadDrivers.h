// The drivers of master and regular spreads, and the mappers of spreads and
// pages that give them their host spread. A spread driver holds every
// mapper made while its spread is read and runs their later passes once
// the spread is complete: pass 2 on all but frame options (34), inline
// objects (65) and wrap settings (132), pass 2 on 34 and 132, pass 3 on
// the drawing objects, pass 2 on 65; then it destroys them.
#pragma once

#include "Plug-ins/Filters/Quennet/DriverStack.h"
#include "Plug-ins/Filters/Quennet/SpreadDriverSet.h"

#include <cstdint>
#include <vector>

namespace quennet {

class SpreadDriver : public BasicDriverSet, public SpreadDriverSet {
public:
    SpreadDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent, int32_t kind)
        : BasicDriverSet(engine, element, parent, kind)
    {}

    void Process() override;
    void Finish() override;

    // The page of the index on the current spread; invalid without one.
    UID GetSpreadItemUID(int32_t index) const;
    ZelPoint GetSpreadOrigin() const override;
    UID GetSpreadUID() const override { return m_spread; }
    void SetSpreadUID(UID uid) { m_spread = uid; }
    void SetLastItemUID(UID uid) override { m_lastItem = uid; }
    UID GetLastItemUID() const override { return m_lastItem; }
    void AddMask(UID mask, const std::vector<int32_t>& maskedIDs) override;
    void AddNonPrintingItem(int32_t elementID) override { m_nonPrinting.push_back(elementID); }
    int32_t CountNonPrintingItems() const { return static_cast<int32_t>(m_nonPrinting.size()); }
    // -1 when the index is not below the count.
    int32_t GetNonPrintingItem(int32_t index) const;

    // The page mappers count the spread's pages in pass 1 (and the regular
    // pages on side one); the spread mapper reads the counts in pass 2.
    int32_t TakePageIndex() { return m_pageCount++; }
    void CountSideOnePage() { ++m_sideOneCount; }
    int32_t GetPageCount() const { return m_pageCount; }
    int32_t GetSideOneCount() const { return m_sideOneCount; }
    // The type code of the spread element being processed (140 before).
    int32_t GetCurrentElementType() const { return m_currentType; }

protected:
    virtual const char* ProgressText() const = 0;

private:
    UID m_spread = kInvalidUID;
    UID m_lastItem = kInvalidUID;
    std::vector<UID> m_masks;
    std::vector<std::vector<int32_t>> m_masked;
    std::vector<int32_t> m_nonPrinting;
    int32_t m_currentType = 140;
    int32_t m_pageCount = 0;
    int32_t m_sideOneCount = 0;
};

class MasterSpreadDriver final : public SpreadDriver {
public:
    MasterSpreadDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent)
        : SpreadDriver(engine, element, parent, kMasterSpreadDriver)
    {}

protected:
    const char* ProgressText() const override;
};

class RegularSpreadDriver final : public SpreadDriver {
public:
    RegularSpreadDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent)
        : SpreadDriver(engine, element, parent, kRegularSpreadDriver)
    {}

protected:
    const char* ProgressText() const override;
};

// The regular spread (type 96): in pass 2, under a spread driver, the host
// spread its items go to, entered in the ID map for the element. Opening
// makes it through the host's "New Spread" after the document's spreads,
// with the pages its driver counted (at least one) of the conversion's page
// size (the publication's; 612 x 792 without one), kept together as
// SpreadKeepsPagesTogether says; placing puts the
// items on the document's first spread. A spread the host does not make
// leaves the element's items unmade.
// Whether a new spread keeps its pages together (an island): a
// single-sided spread of several pages does, a facing-pages spread neither
// first nor last without the usual two pages does, a lone first page on
// side one never does, and more than two pages with right-to-left binding
// or more than one page on the counted side always do. `sides`: the pages
// on side one with right-to-left binding, else the others.
bool SpreadKeepsPagesTogether(int32_t pagesPerSpread, bool rightToLeft, int32_t pages, int32_t sides, bool first,
                              bool last);

// A master spread (type 79): in a later pass, under a spread driver that
// counted pages, a new master spread of the document ("New Master Spread",
// last in its list) with the driver's pages at the conversion's page size,
// the driver's spread from then on, entered in the ID map for the element;
// it takes the element's name and, where given, its prefix (else the
// host's). A master spread without pages makes nothing; one the host does
// not make leaves the element's pages and items unmade.
class MasterSpreadMapper final : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

class RegularSpreadMapper final : public ElementMapper {
public:
    using ElementMapper::ElementMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

// The pages of a spread (master pages 77, regular pages 93): in pass 1 a
// page takes the next page index of its spread driver; in a later pass it
// finds its page on the driver's spread and enters it in the ID map and,
// when opening, gives it its margins, master and columns (placing keeps the
// document's pages as they are). A step the host refuses is left out and
// the conversion goes on.
class PageMapper : public ElementMapper {
public:
    using ElementMapper::ElementMapper;

    // The page's margins: left and right from the inner and outer margins
    // when the element has both, else from its left and right margins (0
    // when missing); top and bottom from its own where it has them; what it
    // lacks keeps the page's current value.
    void MapMargins(IDataBase* db, UID page);
    // The master page the element is based on (a master page the ID map
    // knows, on a master spread of the document), applied to the page
    // through the host's "Apply Master"; a page based on none keeps the
    // master it has.
    void MapBasedOnMaster(IDataBase* db, UID page);
    // The page's column guides (each column position's start, then its end
    // when given, in the order of the element's column-position list), the
    // direction (side by side for direction 0; the page's own without one)
    // and the gutter (0 without one).
    void MapColumns(IDataBase* db, UID page);

protected:
    // Pass 1: the page index; a later pass: the page, margins and columns.
    // Answers the page (invalid in pass 1 and without one).
    UID MapPage(IDataBase* db, int32_t pass, SpreadDriver& driver);

private:
    int32_t m_pageIndex = -1;
};

class MasterPageMapper final : public PageMapper {
public:
    using PageMapper::PageMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

// A regular page counts itself on side one in pass 1 when its page side is 1.
class RegularPageMapper final : public PageMapper {
public:
    using PageMapper::PageMapper;
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;
};

} // namespace quennet
