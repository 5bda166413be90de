/*
 * Keeps text lines in memory, in the order they were added, behind an interface on the session
 * boss. Whoever reaches that interface shares the one list, until Clear empties it.
 */
#include "Platform/Host/Structure/testing/BookOutputRecorder.h"

#include "Platform/Public/IBookOutput.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

namespace {

constexpr ImplementationID kBookOutputRecorderImpl{0x7f761};

class CBookOutputRecorder final : public CZelImplementation<IBookOutputRecord> {
public:
    explicit CBookOutputRecorder(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Hands out the live list, not a copy, so a later Add or Clear shows through it.
    const std::vector<std::string>& GetLines() override { return m_lines; }
    void Clear() override { m_lines.clear(); }
    void Add(const std::string& line) override { m_lines.push_back(line); }

private:
    std::vector<std::string> m_lines;
};

} // namespace

std::string RegisterBookOutputRecorder(HostRegistrar& r)
{
    r.Implementation<CBookOutputRecorder>(kBookOutputRecorderImpl);
    r.AddIn(kSessionBoss, {{IBookOutputRecord::kDefaultIID.Get(), kBookOutputRecorderImpl.Get()}});
    return {};
}

} // namespace host
