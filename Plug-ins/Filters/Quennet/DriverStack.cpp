// The driver stack, the drivers' common base and the element driver.
#include "Plug-ins/Filters/Quennet/DriverStack.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/ElementFilters.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"
#include "Plug-ins/Filters/Quennet/SpreadDrivers.h"
#include "Plug-ins/Filters/Quennet/StoryDrivers.h"

#include <algorithm>

namespace quennet {

namespace {

int32_t TypeOf(const orvelle::Element* element)
{
    return element ? element->GetElementType() : 139;
}

template <size_t N>
bool OneOf(int32_t code, const int32_t (&codes)[N])
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool IsSpreadKind(int32_t kind) { return kind == kRegularSpreadDriver || kind == kMasterSpreadDriver; }
bool IsStoryKind(int32_t kind) { return kind == kStoryDriver || kind == kTableStoryDriver; }

} // namespace

BasicDriverSet::BasicDriverSet(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent,
                               int32_t kind)
    : m_element(element), m_engine(engine), m_parent(parent), m_kind(kind)
{
    if (const UIDRef* result = engine.GetResult())
        m_target = *result;
}

// Adopted drivers go first: their mappers may refer to elements that this
// driver's mappers own.
BasicDriverSet::~BasicDriverSet()
{
    m_adopted.clear();
    m_mappers.clear();
}

void BasicDriverSet::Finish()
{
    for (int32_t pass = 2; pass <= 3; ++pass)
        for (size_t i = 0; i < m_mappers.size(); ++i) {
            m_mapperIndex = static_cast<int32_t>(i);
            m_mappers[i]->Map(m_engine.GetTargetDataBase(), &m_target, pass);
        }
    m_mappers.clear();
    m_types.clear();
}

void BasicDriverSet::RunPass(int32_t pass, bool (*pick)(int32_t type))
{
    for (size_t i = 0; i < m_mappers.size(); ++i) {
        if (!pick(m_types[i]))
            continue;
        m_mapperIndex = static_cast<int32_t>(i);
        m_mappers[i]->Map(m_engine.GetTargetDataBase(), &m_target, pass);
    }
}

int32_t BasicDriverSet::DestroyMappers()
{
    const auto count = static_cast<int32_t>(m_mappers.size());
    m_mappers.clear();
    m_types.clear();
    return count;
}

int32_t BasicDriverSet::ReportResult()
{
    return m_reportsResult ? m_engine.SetResult(m_target) : 0;
}

void BasicDriverSet::PushElement()
{
    m_lastTopID = m_elements.empty() || !m_elements.back() ? -1 : static_cast<int32_t>(m_elements.back()->GetId());
    m_elements.push_back(m_element);
}

void BasicDriverSet::PopElement()
{
    if (m_elements.empty())
        return;
    m_elements.pop_back();
    if (!m_elements.empty())
        m_element = m_elements.back();
}

void BasicDriverSet::DriveChildren()
{
    orvelle::Element* element = m_element;
    const int32_t count = element ? element->GetChildCount() : 0;
    NestingCounter& counter = m_engine.GetNestingCounter();
    for (int32_t i = 0; i < count; ++i) {
        orvelle::Element* child = element->GetNthChild(i);
        if (!child)
            continue;
        counter.Start();
        BasicDriverSet* parent = m_kind == kParentStoryDriver || m_kind == kTableParentStoryDriver ? this : nullptr;
        ElementDriver(m_engine, child, parent, 1).Drive();
        counter.Finish();
    }
    PopElement();
}

bool BasicDriverSet::IsRunning() const
{
    if (m_running > 0)
        return true;
    for (const auto& adopted : m_adopted)
        if (adopted->IsRunning())
            return true;
    return false;
}

void BasicDriverSet::AdoptDriver(std::unique_ptr<BasicDriverSet> driver)
{
    m_adopted.push_back(std::move(driver));
}

BasicDriverSet* BasicDriverSet::GetAdoptedDriver(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_adopted.size()))
        return nullptr;
    return m_adopted[static_cast<size_t>(index)].get();
}

bool BasicDriverSet::IsPlacing() const { return m_engine.GetImportMethod() == 1; }
int32_t BasicDriverSet::GetReaderID() const { return m_engine.GetReaderID(); }
int32_t BasicDriverSet::GetDefaultEncoding() const { return 1252; }
int32_t BasicDriverSet::GetUILevel() const { return m_engine.GetUIFlags(); }
bool BasicDriverSet::GetBrokenLinkAlert() const { return m_engine.GetEngineFlag(); }
void BasicDriverSet::SetBrokenLinkAlert(bool alert) { m_engine.SetEngineFlag(alert); }
orvelle::COVStreamRead* BasicDriverSet::GetStream() const { return m_engine.GetStream(); }
void BasicDriverSet::StorePoint(const ZelPoint& point) { m_engine.SetEnginePoint(point); }
ConversionSetup& BasicDriverSet::GetConversionSetup() { return m_engine.GetConversionSetup(); }

void BasicDriverSet::MapCurrentElement()
{
    orvelle::Element* element = m_element;
    // The mapper's constructor asks ElementsStayOwned; nothing after it in
    // the factory throws, so the hand-over below is the only one.
    m_mapperTakesElement = m_engine.HoldsPendingChunk(element);
    std::unique_ptr<ElementMapper> mapper = CreateMapper(element, -1, *this);
    if (mapper && m_mapperTakesElement)
        m_engine.PendingChunkTaken();
    m_mapperTakesElement = false;
    if (!mapper)
        return;
    m_types.push_back(TypeOf(element));
    m_mappers.push_back(std::move(mapper));
    m_mapperIndex = static_cast<int32_t>(m_mappers.size()) - 1;
    m_mappers.back()->Map(m_engine.GetTargetDataBase(), &m_target, 1);
}

void CommonDriver::Process()
{
    PushElement();
    MapCurrentElement();
    DriveChildren();
}

DriverStack::~DriverStack()
{
    // Top first, as they were opened, without their later passes.
    while (!m_drivers.empty())
        m_drivers.pop_back();
    while (!m_retired.empty())
        m_retired.pop_back();
}

void DriverStack::Discard(std::unique_ptr<BasicDriverSet> driver)
{
    if (m_currentParent == driver.get())
        m_currentParent = nullptr;
    if (driver->IsRunning())
        m_retired.push_back(std::move(driver));
}

void DriverStack::Begin(OrvelleDriver& engine)
{
    m_engine = &engine;
    m_currentParent = nullptr;
}

BasicDriverSet* DriverStack::Push(int32_t kind, BasicDriverSet* parent)
{
    std::unique_ptr<BasicDriverSet> driver;
    if (kind == kMasterSpreadDriver)
        driver = std::make_unique<MasterSpreadDriver>(*m_engine, m_element, parent);
    else if (kind == kRegularSpreadDriver)
        driver = std::make_unique<RegularSpreadDriver>(*m_engine, m_element, parent);
    else if (kind == kParentStoryDriver || kind == kTableParentStoryDriver)
        driver = std::make_unique<ParentStoryDriver>(*m_engine, m_element, parent, kind);
    else if (IsStoryKind(kind))
        driver = std::make_unique<StoryDriver>(*m_engine, m_element, parent, kind);
    else
        driver = std::make_unique<CommonDriver>(*m_engine, m_element, parent, kind);
    driver->SetLevel(m_counter.Depth());
    m_drivers.push_back(std::move(driver));
    return m_drivers.back().get();
}

BasicDriverSet* DriverStack::TopTakes()
{
    BasicDriverSet* top = Top();
    if (top)
        top->SetElement(m_element);
    return top;
}

void DriverStack::TopBecomesParent()
{
    if (!m_drivers.empty())
        m_currentParent = Top();
}

void DriverStack::PopFinished()
{
    if (m_drivers.empty())
        return;
    static constexpr int32_t kClosingAll[] = {53, 79, 80, 96, 97, 102, 150};
    if (OneOf(TypeOf(m_element), kClosingAll)) {
        CloseAll();
        return;
    }
    while (!m_drivers.empty() && Top()->GetLevel() >= m_counter.Depth()) {
        Top()->Close();
        std::unique_ptr<BasicDriverSet> driver = std::move(m_drivers.back());
        m_drivers.pop_back();
        Discard(std::move(driver));
    }
}

void DriverStack::PopUnsupported()
{
    while (!m_drivers.empty() && Top()->GetKind() == kUnsupportDriver) {
        std::unique_ptr<BasicDriverSet> driver = std::move(m_drivers.back());
        m_drivers.pop_back();
        if (m_currentParent == driver.get())
            m_currentParent = nullptr;
        if (!m_drivers.empty())
            Top()->AdoptDriver(std::move(driver));
        else
            Discard(std::move(driver));
    }
}

void DriverStack::CloseAll()
{
    while (!m_drivers.empty()) {
        Top()->Close();
        std::unique_ptr<BasicDriverSet> driver = std::move(m_drivers.back());
        m_drivers.pop_back();
        Discard(std::move(driver));
    }
    m_currentParent = nullptr;
}

BasicDriverSet* DriverStack::SelectDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent)
{
    m_element = element;
    m_engine = &engine;
    const int32_t type = TypeOf(element);
    ZelString task;
    if ((type == 13 || type == 19 || type == 31 || type == 87) && GetListTaskText(type, task))
        StepProgress(task, 1);

    static constexpr int32_t kDrawing[] = {6, 26, 67, 74, 92, 95};
    static constexpr int32_t kRuns[] = {10, 11, 61, 65, 66, 84, 85, 99, 100, 113,
                                        129, 130, 156, 157, 162, 163, 169, 172, 174, 175};
    static constexpr int32_t kStyles[] = {12, 56, 86, 167};
    static constexpr int32_t kUnmapped[] = {27, 34, 108};
    static constexpr int32_t kPages[] = {50, 77, 136, 148, 93};
    static constexpr int32_t kCells[] = {115, 117, 119, 120, 121};
    static constexpr int32_t kCellLists[] = {116, 118, 122, 131, 151};

    BasicDriverSet* chosen = nullptr;
    const auto pushUnder = [&](int32_t kind, BasicDriverSet* newParent) {
        return Push(kind, newParent);
    };
    if (OneOf(type, kDrawing) || type == 88) {
        if (type != 88)
            PopFinished();
        PopUnsupported();
        if (m_drivers.empty())
            chosen = nullptr;
        else if (IsStoryKind(Top()->GetKind())) {
            TopBecomesParent();
            chosen = pushUnder(kRegularSpreadDriver, parent);
        } else
            chosen = TopTakes();
    } else if (type == 43) {
        PopFinished();
        PopUnsupported();
        if (m_drivers.empty())
            chosen = pushUnder(kRegularSpreadDriver, parent);
        else if (IsSpreadKind(Top()->GetKind()))
            chosen = TopTakes();
        else {
            TopBecomesParent();
            chosen = pushUnder(kRegularSpreadDriver, parent);
        }
    } else if (OneOf(type, kRuns)) {
        PopUnsupported();
        if (m_drivers.empty())
            chosen = nullptr;
        else if (IsStoryKind(Top()->GetKind()))
            chosen = TopTakes();
        else if (IsSpreadKind(Top()->GetKind())) {
            PopFinished();
            PopUnsupported();
            chosen = TopTakes();
        } else if (type == 65) {
            PopFinished();
            PopUnsupported();
            if (!m_drivers.empty()) {
                TopBecomesParent();
                chosen = pushUnder(kUnsupportDriver, m_currentParent);
            }
        }
    } else if (OneOf(type, kStyles)) {
        PopFinished();
        TopBecomesParent();
        chosen = pushUnder(kStyleDriver, m_currentParent);
    } else if (OneOf(type, kUnmapped)) {
        PopFinished();
        const int32_t kind = m_drivers.empty() ? -1 : Top()->GetKind();
        if (IsSpreadKind(kind) || kind == kTableDriver || IsStoryKind(kind))
            chosen = TopTakes();
        else {
            TopBecomesParent();
            chosen = pushUnder(kUnmapDriver, m_currentParent);
        }
    } else if (type == 30) {
        PopFinished();
        TopBecomesParent();
        chosen = pushUnder(kUnmapDriver, m_currentParent);
    } else if (OneOf(type, kPages)) {
        PopFinished();
        PopUnsupported();
        chosen = TopTakes();
    } else if (type == 78 || type == 94) {
        const int32_t spreadKind = type == 78 ? kMasterSpreadDriver : kRegularSpreadDriver;
        if (!m_drivers.empty() && TopTakes()->GetKind() == spreadKind)
            chosen = Top();
        else {
            PopFinished();
            TopBecomesParent();
            chosen = pushUnder(spreadKind, type == 78 ? m_currentParent : parent);
        }
    } else if (type == 79) {
        PopFinished();
        TopBecomesParent();
        chosen = pushUnder(kMasterSpreadDriver, m_currentParent);
    } else if (type == 96 || type == 181) {
        PopFinished();
        TopBecomesParent();
        chosen = pushUnder(kRegularSpreadDriver, m_currentParent);
    } else if (type == 105) {
        PopFinished();
        if (!m_drivers.empty()) {
            TopBecomesParent();
            const int32_t parentKind = m_currentParent->GetKind();
            if (parentKind == kParentStoryDriver || parentKind == kTableParentStoryDriver)
                chosen = pushUnder(parentKind == kTableParentStoryDriver ? kTableStoryDriver : kStoryDriver,
                                   m_currentParent);
        }
    } else if (type == 106) {
        PopFinished();
        m_currentParent = m_drivers.empty() ? nullptr : Top();
        const bool inTable = m_currentParent && m_currentParent->GetKind() == kTableDriver;
        chosen = pushUnder(inTable ? kTableParentStoryDriver : kParentStoryDriver, m_currentParent);
    } else if (type == 112) {
        PopFinished();
        TopBecomesParent();
        chosen = pushUnder(kTableDriver, m_currentParent);
    } else if (OneOf(type, kCells)) {
        PopFinished();
        chosen = TopTakes();
    } else if (OneOf(type, kCellLists)) {
        PopUnsupported();
        chosen = TopTakes();
    } else if (type == 158) {
        PopUnsupported();
        chosen = m_drivers.empty() ? pushUnder(kCompositeFontDriver, m_currentParent) : TopTakes();
    } else if (type == 159) {
        PopFinished();
        TopBecomesParent();
        chosen = pushUnder(kCompositeFontDriver, m_currentParent);
    } else {
        PopFinished();
        TopBecomesParent();
        chosen = pushUnder(kUnsupportDriver, m_currentParent);
    }
    if (chosen && engine.GetImportMethod() == 1)
        chosen->SetReportsResult(true);
    return chosen;
}

void ElementDriver::Drive()
{
    if (!IsDrivenElement(m_element))
        return;
    if (BasicDriverSet* driver = m_engine.GetDriverStack().SelectDriver(m_engine, m_element, m_parent)) {
        driver->SetDriveValue(m_driveValue);
        driver->EnterProcess();
        try {
            driver->Process();
        } catch (...) {
            driver->LeaveProcess();
            throw;
        }
        driver->LeaveProcess();
    }
    if (ProgressCancelled())
        throw ProgressBarCancelled("conversion cancelled");
}

} // namespace quennet
