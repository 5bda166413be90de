// One implementation record per row of the handler table.
#include "Plug-ins/Filters/Bracketon/plugin/TagAttrHandler.h"

#include "PluginFrame/ImplementationRecord.h"

#include <utility>

namespace bracketon {
namespace {

// The record of row I, made when the module is loaded.
template <size_t I>
ImplementationRecord gHandlerRecord(ImplementationID(HandlerRows()[I].implementation),
                                    &ImplementationGlue<CTagHandler<I>>::Create,
                                    &ImplementationGlue<CTagHandler<I>>::Destroy, nullptr,
                                    ImplementationGlue<CTagHandler<I>>::Type());

// Naming every record makes each one.
template <size_t... I>
const ImplementationRecord* const* AllRecords(std::index_sequence<I...>)
{
    static const ImplementationRecord* const all[] = {&gHandlerRecord<I>...};
    return all;
}

[[maybe_unused]] const ImplementationRecord* const* gHandlerRecords = AllRecords(std::make_index_sequence<kHandlerCount>());

} // namespace
} // namespace bracketon
