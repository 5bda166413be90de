// The image formats' part of the host: the attribute lists (class 0x1706),
// the progress bars, image export and the module-handle interface,
// registered with the images part. Import and export themselves are
// ImageImport.h and ImageExport.h; the streams formats read are the
// database layer's (StreamUtil.h).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

#include <deque>
#include <string>
#include <vector>

namespace host {

constexpr ImplementationID kProgressBarsImpl{0xfeb2};
constexpr ImplementationID kImageExportUtilsImpl{0xfeb3};
constexpr ImplementationID kProgressScriptImpl{0xfeb4};
constexpr ImplementationID kImageAttributeListImpl{0xfeb6};
constexpr ImplementationID kResourceModuleImpl{0xfeb7};
// The file-type registry (class 0x7301): the extensions the image readers take.
constexpr ImplementationID kFileTypeRegistryImpl{0x7f102};

// One progress bar as it was shown: its translated title, its range, every
// position set (a task bar's after each task), and whether it closed or was
// cancelled.
struct ProgressRecord {
    std::string title;
    int32_t minimum = 0;
    int32_t maximum = 0;
    std::vector<int32_t> positions;
    // A task bar's tasks done (translated text, count) and status lines.
    std::vector<std::pair<std::string, int32_t>> tasks;
    std::vector<std::string> statuses;
    bool closed = false;
    bool cancelled = false;
    int32_t TasksDone() const
    {
        int32_t n = 0;
        for (const auto& t : tasks)
            n += t.second;
        return n;
    }
};

// What the headless progress bars did, and the cancels a test asks for.
class ProgressScript {
public:
    // The bar of that title (empty: any) is cancelled by the user once its
    // position reaches `position`.
    void CancelAt(std::string title, int32_t position) { m_cancels.push_back({std::move(title), position}); }
    const std::deque<ProgressRecord>& Bars() const { return m_bars; }
    void Clear() { *this = ProgressScript(); }

    // The progress bars' side.
    int32_t Open(std::string title, int32_t minimum, int32_t maximum);
    ProgressRecord* Bar(int32_t bar);
    bool CancelledNow(int32_t bar);

private:
    std::deque<ProgressRecord> m_bars; // bar n is m_bars[n - 1]
    std::vector<std::pair<std::string, int32_t>> m_cancels;
};

// Host-private (0xfeb4, on the utilities boss): the run's progress script.
class IProgressScript : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeb4};
    virtual ProgressScript* Script() = 0;

protected:
    ~IProgressScript() = default;
};

// Empty text on success.
std::string RegisterImageFormatsPart(HostRegistrar& registrar);

} // namespace host
