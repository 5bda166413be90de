// The story service stand-in and the save flag (see the header). Imports
// are checked whole before anything changes: a malformed line, or a count
// or value out of bounds, gives kBadStory; a frame the document lacks gives
// kMissingStory; then the frames' bounds change in one undo step.
#include "Platform/Host/Structure/testing/StoryServicePart.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace host {

namespace {

constexpr ImplementationID kStoryServiceImpl{0xfed0};
constexpr ImplementationID kStoryServiceControlImpl{0xfed1};
constexpr ImplementationID kDocumentSaveFlagImpl{0xfed2};

// Export writes this line and import wants it back exactly. Files are opened in binary, so a
// carriage return at its end makes the import fail.
constexpr const char* kHeader = "DesignUpdate 1";
// 1048576 bytes; a file of just that size is still accepted.
constexpr std::streamoff kMaxDesignUpdateBytes = 1 << 20;
constexpr size_t kMaxFrames = 100000;
constexpr double kMaxCoordinate = 1e7;

// Keyed by database number and UID. An unlocked frame keeps its entry with the value false.
struct FrameLocks {
    std::map<std::pair<int32_t, uint32_t>, bool> locked;
    bool16 flag = kFalse;
};

// The state lives on the session's stand-in boss (one per host run).
FrameLocks& Locks(IZelUnknown* anyImplementation);

class CStoryService : public CZelImplementation<IStoryService> {
public:
    explicit CStoryService(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t ExportDesignUpdate(const UIDRef& document, const SysFile& file, int32_t) override
    {
        IDataBase* db = document.GetDataBase();
        if (!db || file.GetPath().empty())
            return 1;
        std::ofstream out(file.GetPath(), std::ios::binary | std::ios::trunc);
        if (!out)
            return 1;
        out << kHeader << "\n";
        for (UID frame : db->UIDsOfClass(kGraphicFrameBoss)) {
            InterfacePtr<IGeometry> g(db, frame, IGeometry::kDefaultIID);
            if (!g)
                continue;
            const ZelRect b = g->GetBounds();
            out << "frame " << frame.Get() << " " << double(b.left) << " " << double(b.top) << " " << double(b.right)
                << " " << double(b.bottom) << "\n";
        }
        // Flushing first lets a write that fails late, such as on a full disk, show in the stream
        // state returned below.
        out.flush();
        return out ? 0 : 1;
    }

    int32_t ImportDesignUpdate(const UIDRef& document, const SysFile& file, int32_t) override
    {
        IDataBase* db = document.GetDataBase();
        // Opened at its end, so that tellg gives the size before anything is read.
        std::ifstream in(file.GetPath(), std::ios::binary | std::ios::ate);
        if (!db || !in)
            return kBadStory;
        const std::streamoff size = in.tellg();
        if (size < 0 || size > kMaxDesignUpdateBytes)
            return kBadStory;
        in.seekg(0);
        std::string line;
        if (!std::getline(in, line) || line != kHeader)
            return kBadStory;
        std::vector<std::pair<UID, ZelRect>> frames;
        while (std::getline(in, line)) {
            if (line.empty())
                continue;
            std::istringstream fields(line);
            std::string word, rest;
            uint32_t uid = 0;
            double v[4];
            // A line needs exactly six fields: "frame 12 0 0 100 50" gives frame 12 the left 0,
            // top 0, right 100 and bottom 50. A seventh field is refused. The count is tested
            // before adding, so frame 100000 is taken and the next is not.
            if (!(fields >> word >> uid >> v[0] >> v[1] >> v[2] >> v[3]) || word != "frame" || (fields >> rest) ||
                frames.size() >= kMaxFrames)
                return kBadStory;
            // NaN compares false with everything and would pass the limit test alone, hence
            // isfinite.
            for (double d : v)
                if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate)
                    return kBadStory;
            frames.push_back({UID(uid), {v[0], v[1], v[2], v[3]}});
        }
        // Runs over the whole list before the transaction starts, so a bad frame on the last line
        // leaves the earlier ones untouched. A UID of another class counts as missing too.
        for (const auto& [uid, bounds] : frames)
            if (!db->IsValidUID(uid) || db->GetClass(uid) != kGraphicFrameBoss)
                return kMissingStory;
        // Bounds are set in file order, so if a frame is listed twice its last line wins. A file
        // with only the header gets this far and returns 0.
        db->BeginTransaction("Update Design");
        for (const auto& [uid, bounds] : frames)
            if (InterfacePtr<IGeometry> g{db, uid, IGeometry::kDefaultIID})
                g->SetBounds(bounds);
        db->EndTransaction();
        return 0;
    }

    int32_t ExportStory(const UIDRef&, const SysFile&) override { return kMissingStory; } // no stories in this host
    uint8_t GetFrameLock(const UIDRef& frame) override
    {
        auto& locked = Locks(this).locked;
        // find, not operator[], so that asking about a frame adds no entry for it.
        auto it = locked.find(Key(frame));
        return it != locked.end() && it->second ? 1 : 0;
    }
    uint8_t SetFrameLock(const UIDRef& frame, bool16 flag) override
    {
        // 0 means the frame does not exist and nothing was recorded. 1 means the flag was stored,
        // for unlocking as well as locking.
        if (!frame.ExistsInDB())
            return 0;
        Locks(this).locked[Key(frame)] = flag != kFalse;
        return 1;
    }
    uint8_t GetServiceFlag() override { return Locks(this).flag ? 1 : 0; }

private:
    // The database number keeps frames with the same UID in two documents apart.
    static std::pair<int32_t, uint32_t> Key(const UIDRef& frame)
    {
        return {frame.GetDataBase() ? frame.GetDataBase()->GetValue32() : 0, frame.GetUID().Get()};
    }
};

class CStoryServiceControl : public CZelImplementation<IStoryServiceControl> {
public:
    explicit CStoryServiceControl(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetServiceFlag(bool16 flag) override { Locks(this).flag = flag; }
    int32_t CountLockedFrames() override
    {
        int32_t n = 0;
        // The map's size would be too high: lock two frames, unlock one, and it holds two entries,
        // of which one counts.
        for (const auto& [key, locked] : Locks(this).locked)
            n += locked ? 1 : 0;
        return n;
    }
    FrameLocks m_locks; // the boss's state; the other implementation reaches it here
};

// The cast relies on CStoryServiceControl being what is registered for this interface on the boss.
// Registering another class there means changing this too. The reference points into that object
// and must not outlive it.
FrameLocks& Locks(IZelUnknown* anyImplementation)
{
    InterfacePtr<IStoryServiceControl> control(anyImplementation, IStoryServiceControl::kDefaultIID);
    return static_cast<CStoryServiceControl*>(control.get())->m_locks;
}

class CDocumentSaveFlag : public CZelImplementation<IDocumentSaveFlag> {
public:
    explicit CDocumentSaveFlag(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 Get() override { return m_flag; }
    // Stores kTrue for any value that is not zero, so Get returns only kTrue or kFalse.
    void Set(bool16 flag) override { m_flag = flag ? kTrue : kFalse; }

private:
    bool16 m_flag = kFalse;
};

} // namespace

std::string RegisterStoryServicePart(HostRegistrar& r)
{
    r.Implementation<CStoryService>(kStoryServiceImpl);
    r.Implementation<CStoryServiceControl>(kStoryServiceControlImpl);
    r.Implementation<CDocumentSaveFlag>(kDocumentSaveFlagImpl);
    // Both go on the same boss, because Locks finds the control by asking the service's own boss
    // for it.
    r.AddIn(kSessionBoss, {{IStoryService::kDefaultIID.Get(), kStoryServiceImpl.Get()},
                           {IStoryServiceControl::kDefaultIID.Get(), kStoryServiceControlImpl.Get()}});
    // The save flag sits on the document boss, so each document has its own, while the locks are
    // shared by the session.
    r.AddIn(kDocBoss, {{IDocumentSaveFlag::kDefaultIID.Get(), kDocumentSaveFlagImpl.Get()}});
    return {};
}

} // namespace host
