// The IDs of the table clipboard: the table flavour's handler, the scrap
// suite of the table selection, copying cells into the scrap and pasting
// them into cells, into text and onto the layout.
#pragma once

#include "Platform/Public/IDType.h"

namespace gridmere {

// Classes.
constexpr ClassID kTableDataExchangeHandlerBoss{0xb668};
constexpr ClassID kCopyCellsToScrapCmdBoss{0xb669};
constexpr ClassID kPasteCellsCmdBoss{0xb69d};
constexpr ClassID kTableCellsPasteHelperBoss{0xb69a};
constexpr ClassID kPasteTableCmdBoss{0xb66a};
constexpr ClassID kTextTablePasteHelperBoss{0xb69b};
constexpr ClassID kLayoutTablePasteHelperBoss{0xb69e};

// Interfaces.
constexpr ZelIID IID_ITABLEAREACMDDATA{0xb635};
constexpr ZelIID IID_IPASTECELLSCMDDATA{0xb655};

// Implementations.
constexpr ImplementationID kTableDataExchangeHandlerImpl{0xb6a7};
constexpr ImplementationID kCopyCellsToScrapCmdImpl{0xb6a8};
constexpr ImplementationID kTableAreaCmdDataImpl{0xb6a9};
constexpr ImplementationID kPasteCellsCmdImpl{0xb6b6};
constexpr ImplementationID kPasteCellsCmdDataImpl{0xb63c};
constexpr ImplementationID kTableCellsHelperProviderImpl{0xb6e6};
constexpr ImplementationID kTableCellsPasteHelperImpl{0xb6e7};
constexpr ImplementationID kTableScrapSuiteImpl{0x10447};
constexpr ImplementationID kPasteTableCmdImpl{0xb6aa};
constexpr ImplementationID kTextTablePasteHelperImpl{0xb6e8};
constexpr ImplementationID kLayoutTablePasteHelperImpl{0xb6ef};
// The table selection's tool-change suite (IToolChangeSuite 0x1d0).
constexpr ImplementationID kTableToolChangeSuiteImpl{0x1044a};

// The service of the paste helpers the table selection's scrap suite asks.
constexpr ServiceID kTableCellsPasteHelperService{0xb601};

// Paste modes of a cell block: a whole table into a new one, cells into
// existing cells.
constexpr int32_t kPasteWholeTable = 63;
constexpr int32_t kPasteCellsOnly = 56;

} // namespace gridmere
