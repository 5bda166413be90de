// The drivers that walk the element stream: one stack of open drivers for
// the whole conversion, a driver per open part of the tree, and the
// ElementDriver that hands one element to the driver chosen for it.
//
// Ownership of elements (one owner each, freed once):
// - the root stays with the main loop; every mapper under it only refers;
// - a chunk element goes to the mapper made for it (its driver owns that
//   mapper); when no mapper takes it the engine driver holds it until it is
//   destroyed, because a driver's element stack may still name it;
// - a chunk's children stay with the chunk: their mappers only refer
//   (ElementsStayOwned is true for a drive value of 1). The chunk's mapper
//   lives in a driver at or below the children's drivers on the stack, so
//   it outlives them; adopted drivers die before their adopter's mappers.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"

#include "Platform/Orvelle/Element.h"
#include "Platform/Public/IDataBase.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace quennet {

class OrvelleDriver;

// Levels entered and left while the stream is walked; depth is the
// difference.
struct NestingCounter {
    int32_t started = 0;
    int32_t finished = 0;
    int32_t Depth() const { return started - finished; }
    void Start() { ++started; }
    void Finish() { ++finished; }
};

enum DriverKind : int32_t {
    kParentStoryDriver = 0,
    kStoryDriver = 1,
    kStyleDriver = 2,
    kUnsupportDriver = 3,
    kMasterSpreadDriver = 4,
    kRegularSpreadDriver = 5,
    kUnmapDriver = 6,
    kTableDriver = 7,
    kTableParentStoryDriver = 8,
    kTableStoryDriver = 9,
    kCompositeFontDriver = 10,
};

// The base of every driver: the mappers it made (owned, run again by
// Finish), its element stack, its place on the driver stack and what the
// mappers ask of the conversion (answered from the engine driver).
class BasicDriverSet : public DriverSet {
public:
    BasicDriverSet(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent, int32_t kind);
    virtual ~BasicDriverSet();

    virtual void Process() = 0;
    // The later passes (2 and 3) of the mappers, then destroys them.
    virtual void Finish();
    int32_t ReportResult();
    void PushElement();
    void DriveChildren();
    void PopElement();
    orvelle::Element* GetElement() const { return m_element; }
    void SetElement(orvelle::Element* element) { m_element = element; }
    void SetReportsResult(bool flag) { m_reportsResult = flag; }
    bool GetReportsResult() const { return m_reportsResult; }
    void Close() { Finish(); }
    void SetDriveValue(int32_t value) { m_driveValue = value; }
    int32_t GetDriveValue() const { return m_driveValue; }
    int32_t GetKind() const { return m_kind; }
    BasicDriverSet* GetParent() const { return m_parent; }
    int32_t GetLevel() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    void AdoptDriver(std::unique_ptr<BasicDriverSet> driver);
    BasicDriverSet* GetAdoptedDriver(int32_t index) const;
    int32_t GetCurrentMapperIndex() const { return m_mapperIndex; }
    // The ID of the element under the current one before the last push; -1
    // when there was none.
    int32_t GetLastTopID() const { return m_lastTopID; }
    const std::vector<int32_t>& MappedTypes() const { return m_types; }
    OrvelleDriver& GetEngine() const { return m_engine; }
    // While its Process runs (an element driver is inside it) or one of the
    // drivers it adopted runs, a driver must not be destroyed.
    bool IsRunning() const;
    void EnterProcess() { ++m_running; }
    void LeaveProcess() { --m_running; }

    // What mappers ask.
    bool IsPlacing() const override;
    int32_t GetReaderID() const override;
    int32_t GetDefaultEncoding() const override;
    bool ElementsStayOwned() const noexcept override { return !m_mapperTakesElement; }
    int32_t GetUILevel() const override;
    bool GetBrokenLinkAlert() const override;
    void SetBrokenLinkAlert(bool alert) override;
    orvelle::COVStreamRead* GetStream() const override;
    void StorePoint(const ZelPoint& point) override;
    ConversionSetup& GetConversionSetup() override;

protected:
    // The mapper of the current element from the factory, kept and run in
    // pass 1; the common step of every driver's Process. A chunk element
    // the engine driver holds goes to the mapper; any other element stays
    // where it is and the mapper refers to it.
    void MapCurrentElement();
    // One pass over the mappers whose element type the pick takes, in the
    // order they were made.
    void RunPass(int32_t pass, bool (*pick)(int32_t type));
    // Destroys the mappers; answers how many there were.
    int32_t DestroyMappers();

private:
    orvelle::Element* m_element;
    OrvelleDriver& m_engine;
    BasicDriverSet* m_parent;
    std::vector<int32_t> m_types;
    std::vector<std::unique_ptr<ElementMapper>> m_mappers;
    int32_t m_mapperIndex = -1;
    std::deque<orvelle::Element*> m_elements;
    UIDRef m_target;
    bool m_reportsResult = false;
    int32_t m_kind;
    int32_t m_level = 0;
    std::vector<std::unique_ptr<BasicDriverSet>> m_adopted;
    int32_t m_lastTopID = -1;
    int32_t m_driveValue = 0;
    bool m_mapperTakesElement = false;
    int32_t m_running = 0;
};

// The common driver: pushes its element, maps it and drives its children.
// It stands for every kind until that kind's own driver exists.
class CommonDriver final : public BasicDriverSet {
public:
    using BasicDriverSet::BasicDriverSet;
    void Process() override;
};

// The open drivers, top at the back.
class DriverStack {
public:
    explicit DriverStack(NestingCounter& counter) : m_counter(counter) {}
    ~DriverStack(); // destroys the drivers left without Finish
    DriverStack(const DriverStack&) = delete;
    DriverStack& operator=(const DriverStack&) = delete;

    // Start of a conversion on this engine driver.
    void Begin(OrvelleDriver& engine);
    // The driver to process the element (pushed or already open); null when
    // the element is dropped.
    BasicDriverSet* SelectDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent);
    void PopFinished();
    void PopUnsupported();
    void CloseAll();

    int32_t Size() const { return static_cast<int32_t>(m_drivers.size()); }
    BasicDriverSet* Top() const { return m_drivers.empty() ? nullptr : m_drivers.back().get(); }

private:
    BasicDriverSet* Push(int32_t kind, BasicDriverSet* parent);
    BasicDriverSet* TopTakes();
    void TopBecomesParent();
    // Destroys a driver taken off the stack, or keeps it until the stack
    // goes when it is still running: a whole tree is walked from inside
    // the drivers' Process, and a spread list below the root closes every
    // open driver, the root's own too.
    void Discard(std::unique_ptr<BasicDriverSet> driver);

    std::deque<std::unique_ptr<BasicDriverSet>> m_drivers;
    BasicDriverSet* m_currentParent = nullptr;
    OrvelleDriver* m_engine = nullptr;
    NestingCounter& m_counter;
    orvelle::Element* m_element = nullptr;
    std::vector<std::unique_ptr<BasicDriverSet>> m_retired;
};

// One element handed to the driver chosen for it, then destroyed.
class ElementDriver {
public:
    ElementDriver(OrvelleDriver& engine, orvelle::Element* element, BasicDriverSet* parent, int32_t driveValue)
        : m_engine(engine), m_element(element), m_parent(parent), m_driveValue(driveValue)
    {}
    virtual ~ElementDriver() = default;
    // Elements their parent's mapper reads are not driven; a cancel seen
    // after the element finishes the conversion and throws
    // ProgressBarCancelled.
    virtual void Drive();

private:
    OrvelleDriver& m_engine;
    orvelle::Element* m_element;
    BasicDriverSet* m_parent;
    int32_t m_driveValue;
};

} // namespace quennet
