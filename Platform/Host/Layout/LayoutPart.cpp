/*
 * Runs the layout layer's registration steps in turn and joins the error texts of those that
 * return one.
 */
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Public/IHierarchy.h"

namespace host {

void RegisterPageItemDrawing(HostRegistrar& r);
void RegisterWindows(HostRegistrar& r);
std::string DefineWindowClasses(HostRegistrar& r);
std::string RegisterImageCache(HostRegistrar& r);
std::string RegisterAdornmentCommands(HostRegistrar& r);
std::string RegisterPathCommands(HostRegistrar& r);
std::string RegisterGroupCommand(HostRegistrar& r);
std::string RegisterResizeCommands(HostRegistrar& r);
std::string RegisterDeleteCommands(HostRegistrar& r);

std::string RegisterLayoutPart(HostRegistrar& r)
{
    RegisterPageItemDrawing(r);
    RegisterWindows(r);
    std::string e = DefineWindowClasses(r);
    // Texts are appended rather than returned at the first failure, so later steps still run and
    // the result is empty only when each step's text is.
    e += RegisterImageCache(r);
    e += RegisterAdornmentCommands(r);
    e += RegisterPathCommands(r);
    e += RegisterGroupCommand(r);
    e += RegisterResizeCommands(r);
    e += RegisterDeleteCommands(r);
    e += r.Class(kItemWalkerBoss, kInvalidClass, {{IItemWalker::kDefaultIID.Get(), kItemWalkerImpl.Get()}});
    return e;
}

} // namespace host
