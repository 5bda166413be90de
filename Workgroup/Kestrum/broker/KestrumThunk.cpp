/*
 * Turns an escaped exception into a broker report and holds the guarded AddRef.
 */
#include "Workgroup/Kestrum/broker/KestrumThunk.h"

#include "Workgroup/Shared/WrenloClient.h"

#include <exception>
#include <new>

namespace kestrum {

void ReportCurrentException() noexcept
{
    try {
        try {
            // Rethrows the exception being handled to sort it by type, so this must run inside a
            // catch block; elsewhere a bare throw terminates the process.
            throw;
        } catch (const std::bad_alloc&) {
            WrenloReportError("bad allocation");
        } catch (const std::exception& e) {
            WrenloReportError(e.what());
        } catch (...) {
            WrenloReportError("unknown Wrenlo error");
        }
    } catch (...) {
        // A report that fails has nowhere left to go.
    }
}

Handle32 KestrumObjectAddRef(Handle32 handle) noexcept
{
    return Guarded<0>([&] { return AddRefKestrumObject(handle); });
}

} // namespace kestrum
