// The structure layer's part of the host: links and the page-item commands
// (LinksPart.cpp, PageItemsPart.cpp), a document's index and hyperlinks
// (IndexHyperlinksPart.cpp), and what the first two share: the stamps of
// a file, the removal of an item with what it holds, the database a command
// works on.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/IPageItemCommands.h"

namespace host {

constexpr ImplementationID kDataLinkImpl{0xfef1};
constexpr ImplementationID kLinkObjectImpl{0xfef2};
constexpr ImplementationID kWorkgroupLinkDataImpl{0xfef3};
constexpr ImplementationID kCreatePageItemCmdDataImpl{0xfef4};
constexpr ImplementationID kItemLinkObjectImpl{0x8c1b};
constexpr ImplementationID kDataLinkHolderImpl{0x8c24};
// A page item's bounds under a matrix (IItemBounds 0x16c8), for classes
// that name it.
constexpr ImplementationID kItemBoundsImpl{0x154};
constexpr ImplementationID kLinkManagerImpl{0xfef7};
constexpr ImplementationID kLinkUpdateNotifierImpl{0xfef9};
constexpr ImplementationID kLinkCmdImpl{0xfefa};        // create, relink, delete, stamps, flag: one class per kind
constexpr ImplementationID kRelinkCmdDataImpl{0xfefb};
constexpr ImplementationID kPageItemCmdImpl{0xfefc};    // create, delete, duplicate, place
constexpr ImplementationID kPlaceFileCmdDataImpl{0xfefd};
constexpr ImplementationID kLinkAnnouncerImpl{0xfefe};
constexpr ImplementationID kPageItemAnnouncerImpl{0xfeff};
constexpr ImplementationID kRelinkCmdImpl{0xfed7};
constexpr ImplementationID kDeleteLinksCmdImpl{0xfed8};
constexpr ImplementationID kUpdateStampsCmdImpl{0xfed9};
constexpr ImplementationID kLinkFlagCmdImpl{0xfeda};
constexpr ImplementationID kDeleteItemsCmdImpl{0xfedb};
constexpr ImplementationID kDuplicateItemsCmdImpl{0xfedc};
constexpr ImplementationID kPlaceFileCmdImpl{0xfedd};
constexpr ImplementationID kNewPageItemCmdDataImpl{0x7f700}; // INewPageItemCmdData 0x2c0c on 0x264
constexpr ImplementationID kPageItemContentDataImpl{0x7f701}; // IPageItemContentData 0x203 on 0x264

// Empty text on success.
std::string RegisterStructurePart(HostRegistrar& registrar);
std::string RegisterLinksPart(HostRegistrar& registrar);
std::string RegisterPageItemsPart(HostRegistrar& registrar);
std::string RegisterIndexHyperlinksPart(HostRegistrar& registrar);
// Table-of-contents styles (TOCStylesPart.cpp, SDK ITOCStyles.h).
std::string RegisterTOCStylesPart(HostRegistrar& registrar);
// The table of contents built, placed and updated (TOCBuildPart.cpp).
std::string RegisterTOCBuildPart(HostRegistrar& registrar);
// The open document of that file (its database and root), else empty.
UIDRef FindOpenDocument(const std::string& path);
// A command's failure: the global error code set to kFailure.
void SetCommandFailed();
// Books: the shelf, book databases, their commands (BooksPart.cpp, SDK IBooks.h).
std::string RegisterBooksPart(HostRegistrar& registrar);

// Deletes the data link, the link objects made for it and its holder's
// reference to it (inside the caller's command).
void DeleteDataLink(IDataBase* db, UID dataLink);
// Deletes the item, everything below it and the data links they hold, and
// takes it out of its parent (the parent frame's content too).
void DeleteItemTree(IDataBase* db, UID item);

// The database a command works on: its item list's, else that of the
// object its data names; null when neither says.
IDataBase* CommandDataBase(ICommand* cmd);

// Tells the subject of the command's document of its state under the
// protocol (the change is the command's class).
void AnnounceOnDocument(ICommand* cmd, ZelIID protocol);

} // namespace host
