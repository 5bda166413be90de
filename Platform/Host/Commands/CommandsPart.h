// The commands and notification layer's part of the host: its IDs and its
// registration under plug-in 0 (PlugInHost::RegisterHostPart).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"

namespace host {

// Implementation IDs plug-ins know by number, then the host's own.
constexpr ImplementationID kIntDataImpl{0x1007};
constexpr ImplementationID kTextRangeDataImpl{0x100e};
constexpr ImplementationID kBoolDataImpl{0x1004};
constexpr ImplementationID kUIDDataImpl{0x100d};
constexpr ImplementationID kStringDataImpl{0x100b};
constexpr ImplementationID kSysFileDataImpl{0x1012};
constexpr ImplementationID kObjectDataImpl{0x1018};
constexpr ImplementationID kStringListDataImpl{0x102f};
constexpr ImplementationID kSubjectImpl{0x12d};
constexpr ImplementationID kBeforeOpenSignalServiceImpl{0xe33};
constexpr ImplementationID kAfterOpenSignalServiceImpl{0xe30};
constexpr ImplementationID kBeforeRevertSignalServiceImpl{0xe32};
constexpr ImplementationID kAfterRevertSignalServiceImpl{0xe2f};
constexpr ImplementationID kUsedFontsSignalServiceImpl{0xe39};
constexpr ImplementationID kDocumentFilesSignalServiceImpl{0xe3d};
constexpr ImplementationID kCmdUtilsImpl{0xfe10};
constexpr ImplementationID kErrorUtilsImpl{0xfe11};
constexpr ImplementationID kCommandProcessorHolderImpl{0xfe12};
constexpr ImplementationID kCommandSequenceImpl{0xfe13};
constexpr ImplementationID kUIDListDataImpl{0xfe21};
constexpr ImplementationID kRealDataImpl{0xfe27};
constexpr ImplementationID kClassIDDataImpl{0xfe28};
constexpr ImplementationID kServiceRegistryImpl{0xfe32};
constexpr ImplementationID kSignalMgrImpl{0xfe35};
constexpr ImplementationID kDocumentSignalDataImpl{0xfe36};
constexpr ImplementationID kWorkspaceSignalDataImpl{0xffd1};
// The responder service of the new-workspace signal (service 0x220c).
constexpr ImplementationID kNewWorkspaceSignalServiceImpl{0x220c};
// A provider of the error-string service (plug-ins pair it with theirs).
constexpr ImplementationID kErrorStringProviderImpl{0x189};
constexpr ImplementationID kConversionServiceProviderImpl{0x186};

constexpr ImplementationID kDeleteUIDsCmdImpl{0xfe14};
// The history's bound kept on the session workspace (IUndoHistoryPrefs).
constexpr ImplementationID kUndoHistoryPrefsImpl{0x7f400};
constexpr ImplementationID kCommandListDataImpl{0x7f411}; // ICommandListData 0x100f
// The new-object, delete and step commands and their data.
constexpr ImplementationID kNewUIDCmdImpl{0x7f401};
constexpr ImplementationID kNewUIDCmdDataImpl{0x7f402};
constexpr ImplementationID kUndoableStepCmdImpl{0x7f404};
constexpr ImplementationID kUndoableStepDataImpl{0x7f405};

constexpr ClassID kCommandSequenceBoss{0x1017};
// Deletes the objects of its item list, last first.
constexpr ClassID kDeleteUIDsCmdBoss{0x13f};
constexpr ClassID kSignalMgrBoss{0xfe34};

// Empty text on success.
std::string RegisterCommandsPart(HostRegistrar& registrar);
std::string RegisterDeleteUIDsCmd(HostRegistrar& registrar);
// The new-object (0x1019), delete (0x1021) and step (0x1023) commands.
std::string RegisterHostCommands(HostRegistrar& registrar);

// Calls Respond of every responder that provides the signal's service, in
// provider class order, with the manager (whose signal is set first); an
// exception in a responder is swallowed. The number of responders called.
int32_t SignalResponders(IK2ServiceRegistry* registry, ServiceID signal, ISignalMgr* mgr);

} // namespace host
