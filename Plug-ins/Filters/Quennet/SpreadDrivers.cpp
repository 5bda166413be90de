// The spread drivers and the spread and page mappers.
#include "Plug-ins/Filters/Quennet/SpreadDrivers.h"

#include "Plug-ins/Filters/Quennet/ColorMapper.h"
#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/ElementValues.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"
#include "Plug-ins/Filters/Quennet/PublicationMapper.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocumentPageSize.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>

namespace quennet {

namespace {

// Turns the spreads and pages of a source document into host spreads and pages. A driver maps its
// element and drives the children; in pass 1 pages take their index on the spread, and Finish then
// runs the later passes, in which the spread mapper makes or picks the host spread and the page
// mappers find their page on it by that index. The spread's UID is kept in the driver and has to
// be set before a page or its items can be placed. Host commands that are refused have their error
// code cleared so that the conversion continues.
bool NotLate(int32_t type) { return type != 34 && type != 65 && type != 132; }
bool FrameOptionsOrWrap(int32_t type) { return type == 34 || type == 132; }
bool DrawingObject(int32_t type)
{
    // None of these types is held back by NotLate, so they go through pass 2 first and are taken
    // up again in pass 3.
    return type == 6 || type == 26 || type == 43 || type == 67 || type == 74 || type == 92 || type == 95;
}
bool InlineObject(int32_t type) { return type == 65; }

// The page of the index on a spread: pages are a spread's first children,
// so the index is the child's.
UID NthPage(IDataBase* db, UID spread, int32_t index)
{
    if (!db || spread == kInvalidUID || index < 0)
        return kInvalidUID;
    InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
    if (!tree || index >= tree->GetChildCount())
        return kInvalidUID;
    const UID child = tree->GetChildUID(index);
    // An index past the last page can land on an ordinary item. On a spread with 2 pages and 3
    // items, index 2 is an item, and the class test turns it into kInvalidUID.
    return db->GetClass(child) == kPageBoss ? child : kInvalidUID;
}

} // namespace

void SpreadDriver::Process()
{
    PushElement();
    // The type is recorded before the element is mapped and its children are driven. Without an
    // element the earlier value stays.
    if (orvelle::Element* element = GetElement())
        m_currentType = element->GetElementType();
    MapCurrentElement();
    DriveChildren();
}

void SpreadDriver::Finish()
{
    // Master spreads show progress in either case, other spreads only when the driver does not
    // report a result.
    const bool shows = GetKind() == kMasterSpreadDriver || !GetReportsResult();
    const ZelString text(ProgressText());
    if (shows)
        StepProgress(text, 1);
    // The three filters used with pass 2 split the types between them: 34 and 132 wait for the
    // second run, 65 for the last, and the rest go first. No type gets pass 2 twice. Inline
    // objects come after pass 3, when the drawing objects are done.
    RunPass(2, NotLate);
    RunPass(2, FrameOptionsOrWrap);
    RunPass(3, DrawingObject);
    RunPass(2, InlineObject);
    // The mappers are needed by each pass above, so they are destroyed last; their count becomes
    // the progress step below.
    const int32_t count = DestroyMappers();
    m_masks.clear();
    m_masked.clear();
    if (shows)
        StepProgress(text, count);
}

// Gives kInvalidUID until a spread mapper has called SetSpreadUID, as well as for an index that is
// not a page.
UID SpreadDriver::GetSpreadItemUID(int32_t index) const
{
    return NthPage(GetEngine().GetTargetDataBase(), m_spread, index);
}

ZelPoint SpreadDriver::GetSpreadOrigin() const
{
    IDataBase* db = GetEngine().GetTargetDataBase();
    if (!db || m_spread == kInvalidUID)
        return {0, 0};
    InterfacePtr<IGeometry> geometry(db, m_spread, IGeometry::kDefaultIID);
    if (!geometry)
        return {0, 0};
    // The origin is the top left corner of the spread's own bounds, whichever page is being read.
    const ZelRect bounds = geometry->GetBounds();
    return {bounds.left, bounds.top};
}

void SpreadDriver::AddMask(UID mask, const std::vector<int32_t>& maskedIDs)
{
    // The two lists run in parallel: the IDs at an index belong to the mask at the same index, so
    // both are filled and cleared together.
    m_masks.push_back(mask);
    m_masked.push_back(maskedIDs);
}

int32_t SpreadDriver::GetNonPrintingItem(int32_t index) const
{
    // An index outside the list gives -1, which is tested before the cast to an unsigned index.
    if (index < 0 || index >= CountNonPrintingItems())
        return -1;
    return m_nonPrinting[static_cast<size_t>(index)];
}

const char* MasterSpreadDriver::ProgressText() const
{
    return "Converting master spreads (can take several minutes)...";
}

const char* RegularSpreadDriver::ProgressText() const
{
    return "Converting regular spreads (can take several minutes)...";
}

namespace {

// The conversion's page size; letter size for one that is not a usable page.
ZelRect PageBounds(SpreadDriver& driver)
{
    const ZelRect& b = driver.GetConversionSetup().pageBounds;
    const double w = b.right - b.left;
    const double h = b.bottom - b.top;
    // The test is written as a negation so that NaN fails it as well: NaN > 0 is false. Zero,
    // negative and infinite sizes also end up as letter size.
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)))
        return ZelRect{0, 0, 612, 792};
    // The size is kept and the corner moved to zero: bounds from (36, 36) to (648, 828) become 0,
    // 0, 612, 792.
    return ZelRect{0, 0, w, h};
}

// The spread a conversion into a new document adds: after the document's
// spreads, with the driver's pages side by side, kept together as the
// document's page setup has it.
UID MakeSpread(IDataBase* db, InterfacePtr<IHierarchy>& root, SpreadDriver& driver, bool lastSpread)
{
    // A reference into the conversion setup, so the count carries over from one spread to the
    // next. A negative value means not counted yet.
    int32_t& spreads = driver.GetConversionSetup().spreadCount;
    if (spreads < 0) {
        spreads = 0;
        // Only spreads are counted, since the root can have children of other classes and the
        // count is used as the insert position.
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            spreads += db->GetClass(root->GetChildUID(i)) == kSpreadBoss ? 1 : 0;
    }
    int16_t mode = IPageSetupPrefs::kSingleSided;
    bool rightToLeft = false;
    if (InterfacePtr<IPageSetupPrefs> setup{QueryPageSetup(db)}) {
        mode = setup->GetPagesPerSpread();
        rightToLeft = setup->GetRightToLeftBinding() != kFalse;
    }
    const int32_t pages = driver.GetPageCount() > 0 ? driver.GetPageCount() : 1;
    // The pages off side one, or those on it when the binding is right to left. With 3 pages, 1 of
    // them on side one, this is 2 left to right and 1 right to left.
    const int32_t sides = rightToLeft ? driver.GetSideOneCount() : driver.GetPageCount() - driver.GetSideOneCount();
    const bool island = SpreadKeepsPagesTogether(mode, rightToLeft, pages, sides, spreads == 0, lastSpread);
    InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewSpreadCmdBoss));
    InterfacePtr<INewSpreadCmdData> data(cmd, INewSpreadCmdData::kDefaultIID);
    if (!cmd || !data)
        return kInvalidUID;
    data->Set(UIDRef(db, db->GetRootUID()), 1, spreads, PageBounds(driver), pages, island ? kTrue : kFalse);
    if (Utils<ICmdUtils>()->ProcessCommand(cmd) != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0); // the element's items are left out, the conversion goes on
        return kInvalidUID;
    }
    const UIDList* made = cmd->GetItemList();
    if (!made || made->Length() == 0)
        return kInvalidUID;
    // Counted only once the host has made the spread, so a refused one leaves the position and the
    // test for the first spread as they were.
    ++spreads;
    return (*made)[0];
}

} // namespace

// The rules run in order and a later one can override an earlier. Single-sided with 2 pages gives
// true; facing pages with 1 page gives true in the middle of the document but false at its start
// or end. A first spread of 3 facing pages with sides 2 escapes the second rule and is caught by
// the last.
bool SpreadKeepsPagesTogether(int32_t pagesPerSpread, bool rightToLeft, int32_t pages, int32_t sides, bool first,
                              bool last)
{
    bool island = false;
    if (pagesPerSpread == IPageSetupPrefs::kSingleSided && pages > 1)
        island = true;
    if (pagesPerSpread == IPageSetupPrefs::kFacingPages && pages != 2 && !last && !first)
        island = true;
    if (sides == 0 && first && pages == 1)
        island = false;
    if ((rightToLeft || sides > 1) && pages > 2)
        island = true;
    return island;
}

void MasterSpreadMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    auto* driver = dynamic_cast<SpreadDriver*>(&GetDriver());
    // Pass 1 is when pages take their indexes, so the master waits for a later pass. A driver
    // without pages gets no master spread at all.
    if (pass == 1 || !driver || !db || driver->GetPageCount() == 0)
        return;
    InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewMasterSpreadCmdBoss));
    InterfacePtr<INewMasterSpreadCmdData> data(cmd, INewMasterSpreadCmdData::kDefaultIID);
    ThrowIfNil(data.get(), "Unable to create NewMasterSpreadCmd");
    data->Set(UIDRef(db, db->GetRootUID()), driver->GetPageCount(), -1, PageBounds(*driver));
    if (Utils<ICmdUtils>()->ProcessCommand(cmd) != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0); // the element's pages and items are left out
        return;
    }
    const UIDList* made = cmd->GetItemList();
    if (!made || made->Length() == 0)
        return;
    const UID master = (*made)[0];
    // Set before anything else can fail, so the master's pages and items find their spread even
    // when naming it goes wrong.
    driver->SetSpreadUID(master);
    AddElementUID(master, static_cast<ElementID>(GetElementID()));
    // Naming is optional: an Exception in this block is swallowed and the master spread stays in
    // use without the rest of its naming.
    try {
        InterfacePtr<IMasterSpread> names(db, master, IMasterSpread::kDefaultIID);
        ThrowIfNil(names.get(), "Unable to acquire IMasterSpread");
        const auto text = [this](const char* getter) {
            const auto* value = dynamic_cast<const orvelle::ValueString*>(PeekValue(GetElement(), getter));
            // A missing value, or one that is not a string, reads as empty text. An empty prefix
            // is then not set at all, whereas the name is set in any case.
            return value ? DecodeSourceText(value->GetString()) : std::string();
        };
        names->SetName(ZelString(text("GetName")));
        if (const std::string prefix = text("GetPrefix"); !prefix.empty())
            names->SetPrefix(ZelString(prefix));
    } catch (const Exception&) {
    }
    // The document's pages take the converted page size; placing keeps the
    // target's.
    if (driver->IsPlacing())
        return;
    InterfacePtr<ICommand> size(Utils<ICmdUtils>()->CreateCommand(kPageSizeCmdBoss));
    InterfacePtr<IPageSizeCmdData> sizeData(size, IPageSizeCmdData::kDefaultIID);
    // This stands outside the try above, so missing command data throws to the caller, while a
    // command the host refuses does not.
    ThrowIfNil(sizeData.get(), "Unable to create PageSizeCmd");
    sizeData->Set(UIDRef(db, db->GetRootUID()), PageBounds(*driver));
    if (Utils<ICmdUtils>()->ProcessCommand(size) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0); // the pages keep their size, the conversion goes on
}

void RegularSpreadMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    auto* driver = dynamic_cast<SpreadDriver*>(&GetDriver());
    // By pass 2 the pages have been through pass 1, so the counts of pages and of side-one pages
    // that MakeSpread reads are ready.
    if (pass != 2 || !driver || !db)
        return;
    InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
    if (!root)
        return;
    UID spread = kInvalidUID;
    if (driver->IsPlacing()) {
        // Placing adds no spread: the first one in the target is used, and each source spread
        // placed goes onto that same one.
        for (int32_t i = 0; i < root->GetChildCount() && spread == kInvalidUID; ++i)
            if (db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
                spread = root->GetChildUID(i);
    } else {
        spread = MakeSpread(db, root, *driver, ReadBool(GetElement(), "GetIsLastRegularSpread"));
    }
    // Without a spread the driver's UID is left alone and the element is not registered.
    if (spread == kInvalidUID)
        return;
    driver->SetSpreadUID(spread);
    AddElementUID(spread, static_cast<ElementID>(GetElementID()));
}

namespace {

// The host command of the class on the one page, its data set by `set`;
// a refusal clears the host's error code, so the conversion goes on.
template <class Data, class Set>
void ProcessOnPage(IDataBase* db, UID page, ClassID cls, Set&& set)
{
    InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(cls));
    InterfacePtr<Data> data(cmd, Data::kDefaultIID);
    if (!cmd || !data)
        return;
    set(*data);
    // The command works on this one page. Its data is filled in before processing, and a missing
    // command or data object skips the step quietly.
    cmd->SetItemList(UIDList(db, {page}));
    if (Utils<ICmdUtils>()->ProcessCommand(cmd) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0);
}

} // namespace

void PageMapper::MapMargins(IDataBase* db, UID page)
{
    InterfacePtr<IMarginPrefs> current(db, page, IMarginPrefs::kDefaultIID);
    const orvelle::Element* element = GetElement();
    if (!current || !element)
        return;
    ZelReal left, top, right, bottom;
    // Starts from the page's present margins, so a top or bottom the element does not give keeps
    // its value. Left and right are always replaced below.
    current->GetMargins(&left, &top, &right, &bottom);
    const bool inner = PeekValue(element, "GetInnerMargin") != nullptr;
    const bool outer = PeekValue(element, "GetOuterMargin") != nullptr;
    // Inner and outer count only as a pair: inner 36 and outer 54 become left 36 and right 54. If
    // one of them is missing, the other is ignored and the left and right margins are read
    // instead.
    if (inner && outer) {
        left = ReadReal(element, "GetInnerMargin", 0);
        right = ReadReal(element, "GetOuterMargin", 0);
    } else {
        left = ReadReal(element, "GetLeftMargin", 0);
        right = ReadReal(element, "GetRightMargin", 0);
    }
    if (PeekValue(element, "GetTopMargin"))
        top = ReadReal(element, "GetTopMargin", 0);
    if (PeekValue(element, "GetBottomMargin"))
        bottom = ReadReal(element, "GetBottomMargin", 0);
    ProcessOnPage<IMarginsCmdData>(db, page, kSetPageMarginsCmdBoss,
                                   [&](IMarginsCmdData& data) { data.Set(left, top, right, bottom); });
}

void PageMapper::MapBasedOnMaster(IDataBase* db, UID page)
{
    if (!PeekValue(GetElement(), "GetBasedOn"))
        return; // no BasedOn master page
    const int32_t basedOn = ReadID(GetElement(), "GetBasedOn");
    UID masterPage = kInvalidUID;
    // The ID names a source page, and it resolves only if that page was registered by
    // AddElementUID before. Otherwise the page is left without a master.
    if (basedOn < 0 || !GetUIDForElement(static_cast<ElementID>(basedOn), masterPage))
        return;
    InterfacePtr<IHierarchy> tree(db, masterPage, IHierarchy::kDefaultIID);
    // The element refers to a master page, but the command wants the master spread and the page's
    // place on it, so the spread is taken as the page's parent.
    const UID master = tree ? tree->GetParentUID() : kInvalidUID;
    InterfacePtr<IHierarchy> spread(db, master, IHierarchy::kDefaultIID);
    // The ID may belong to some other kind of item, so both classes are checked before the master
    // is applied.
    if (!spread || db->GetClass(masterPage) != kPageBoss || db->GetClass(master) != kMasterSpreadBoss)
        return;
    // For the second page of a master spread this is 1.
    const int32_t index = spread->GetChildIndex(masterPage);
    ProcessOnPage<IApplyMasterCmdData>(db, page, kApplyMasterCmdBoss,
                                       [&](IApplyMasterCmdData& data) { data.Set(UIDRef(db, master), index); });
}

void PageMapper::MapColumns(IDataBase* db, UID page)
{
    InterfacePtr<IColumnPrefs> current(db, page, IColumnPrefs::kDefaultIID);
    const orvelle::Element* element = GetElement();
    if (!current || !element)
        return;
    // The page's present direction holds unless the element gives one, where value 0 means
    // horizontal.
    bool16 horizontal = current->GetHorizontal();
    if (PeekValue(element, "GetColumnDirection"))
        horizontal = ReadEnum<orvelle::ValueColumnDirectionEnum>(element, "GetColumnDirection", 0) == 0 ? kTrue : kFalse;
    std::vector<ZelReal> positions;
    if (const orvelle::Element* list = element->GetChild(21)) {
        for (int32_t i = 0; i < list->GetChildCount(); ++i) {
            const orvelle::Element* column = list->GetNthChild(i);
            double start = 0, end = 0;
            // A column without a start is skipped along with its end; one without an end adds just
            // its start. Columns 0 to 200 and 212 to 412 give 0, 200, 212, 412.
            if (!ReadRealValue(PeekValue(column, "GetStartColumnPosition"), start))
                continue;
            positions.push_back(start);
            if (ReadRealValue(PeekValue(column, "GetEndColumnPosition"), end))
                positions.push_back(end);
        }
    }
    const double gutter = ReadReal(element, "GetSpaceBetweenColumns", 0);
    ProcessOnPage<IPageColumnsCmdData>(db, page, kSetPageColumnsCmdBoss, [&](IPageColumnsCmdData& data) {
        data.Set(positions.data(), static_cast<int32_t>(positions.size()), horizontal);
    });
    // Sent as a command of its own, so the gutter is set even when the host refuses the columns.
    ProcessOnPage<IColumnGutterCmdData>(db, page, kSetColumnGutterCmdBoss,
                                        [&](IColumnGutterCmdData& data) { data.Set(gutter); });
}

UID PageMapper::MapPage(IDataBase* db, int32_t pass, SpreadDriver& driver)
{
    if (pass == 1) {
        // Indexes are handed out in the order in which the pages come through pass 1, and the
        // later passes rely on the one kept here. Returning kInvalidUID tells the caller that
        // there is no host page yet.
        m_pageIndex = driver.TakePageIndex();
        return kInvalidUID;
    }
    const UID page = driver.GetSpreadItemUID(m_pageIndex);
    if (page == kInvalidUID || !db)
        return kInvalidUID;
    // The page is registered even when placing, so that elements referring to it can be resolved,
    // while margins, master and columns of the target page stay untouched.
    AddElementUID(page, static_cast<ElementID>(GetElementID()));
    if (!driver.IsPlacing()) {
        MapMargins(db, page);
        MapBasedOnMaster(db, page);
        MapColumns(db, page);
    }
    return page;
}

void MasterPageMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    // The page that MapPage returns is not needed here, since showing master items is a matter for
    // regular pages.
    if (auto* driver = dynamic_cast<SpreadDriver*>(&GetDriver()))
        MapPage(db, pass, *driver);
}

void RegularPageMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    auto* driver = dynamic_cast<SpreadDriver*>(&GetDriver());
    if (!driver)
        return;
    const UID page = MapPage(db, pass, *driver);
    // Counted in pass 1 because MakeSpread needs the total in pass 2, before any page of the
    // spread exists. A page that gives no side reads as 0 and is not counted.
    if (pass == 1 && ReadEnum<orvelle::ValuePageSideEnum>(GetElement(), "GetPageSide", 0) == 1)
        driver->CountSideOnePage();
    // The spread shows or hides its masters' items as the page says; when
    // placing, the target's spread stays as it is.
    if (page == kInvalidUID || driver->IsPlacing() || !PeekValue(GetElement(), "GetShowMasterItems"))
        return;
    InterfacePtr<ICommand> show(Utils<ICmdUtils>()->CreateCommand(kShowMasterItemsCmdBoss));
    InterfacePtr<IBoolData> flag(show, IBoolData::kDefaultIID);
    if (!flag)
        return;
    flag->Set(ReadBool(GetElement(), "GetShowMasterItems") ? kTrue : kFalse);
    // The setting goes to the whole spread, so among pages that disagree the one mapped last
    // decides.
    show->SetItemList(UIDList(db, {driver->GetSpreadUID()}));
    if (Utils<ICmdUtils>()->ProcessCommand(show) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0);
}

} // namespace quennet
