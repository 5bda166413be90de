// IDs of the book-panel plug-in Binderon (plug-in 0x10101; its classes,
// implementations, widgets and actions lie in 0x10100-0x101ff).
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/ZelString.h"
#include "Platform/Public/ZelImplementation.h"

constexpr PluginID kBinderonPluginID{0x10101};

// Classes.
constexpr ClassID kBinderonWidgetBoss{0x10101};
constexpr ClassID kBookContentListBoxWidgetBoss{0x10107};
constexpr ClassID kBookContentRowWidgetBoss{0x1010a};
constexpr ClassID kStyleSourceIconWidgetBoss{0x1010b};
constexpr ClassID kDocumentIconWidgetBoss{0x10125};
constexpr ClassID kDocumentNameWidgetBoss{0x1010d};
constexpr ClassID kPageRangeWidgetBoss{0x1010e};
constexpr ClassID kDocumentStatusIconWidgetBoss{0x1010f};
constexpr ClassID kSynchronizeButtonBoss{0x1011d};
constexpr ClassID kSaveBookButtonBoss{0x10126};
constexpr ClassID kPrintBookButtonBoss{0x1011e};
constexpr ClassID kAddDocumentButtonBoss{0x10108};
constexpr ClassID kRemoveDocumentButtonBoss{0x10109};
// The Add Documents file dialog (adding and replacing documents).
constexpr ClassID kAddDocsFileDialogBoss{0x1011a};

// Implementations.
constexpr ImplementationID kBinderonViewImpl{0x10101};
constexpr ImplementationID kBinderonListImpl{0x10102};
constexpr ImplementationID kBookContentListObserverImpl{0x10105};
constexpr ImplementationID kBookContentTipImpl{0x10104};
constexpr ImplementationID kPageRangeTipImpl{0x10118};
constexpr ImplementationID kStyleSourceTipImpl{0x10114};
// Clicks in a row's cells.
constexpr ImplementationID kDocumentOpenEHImpl{0x1010f};
constexpr ImplementationID kPageRangeEHImpl{0x1010a};
constexpr ImplementationID kStyleSourceEHImpl{0x1010d};
// Presses of the strip's buttons.
constexpr ImplementationID kSaveBookButtonEHImpl{0x1012c};
constexpr ImplementationID kRemoveDocumentButtonEHImpl{0x10116};
constexpr ImplementationID kSynchronizeButtonEHImpl{0x10129};
constexpr ImplementationID kPrintBookButtonEHImpl{0x1012b};
constexpr ImplementationID kAddDocumentButtonEHImpl{0x10115};
constexpr ImplementationID kAddDocsFileDialogImpl{0x10130};

// Widgets of a book's panel (the panel itself gets a widget ID of its own
// from the panel list, counted up from 0x10165).
constexpr WidgetID kBinderonWidgetID{0x10164};
constexpr WidgetID kBookContentListWidgetID{0x1010b};
constexpr WidgetID kBookContentSmallListWidgetID{0x1010c};
constexpr WidgetID kBookButtonStripWidgetID{0x10103};
constexpr WidgetID kBookStatusTextWidgetID{0x10104};
constexpr WidgetID kSynchronizeButtonWidgetID{0x10105};
constexpr WidgetID kSaveBookButtonWidgetID{0x10106};
constexpr WidgetID kPrintBookButtonWidgetID{0x10107};
constexpr WidgetID kAddDocumentButtonWidgetID{0x10108};
constexpr WidgetID kRemoveDocumentButtonWidgetID{0x10109};

// A document row and its cells.
constexpr WidgetID kBookContentRowWidgetID{0x1010d};
constexpr WidgetID kStyleSourceIconWidgetID{0x1010e};
constexpr WidgetID kDocumentIconWidgetID{0x1010a};
constexpr WidgetID kDocumentNameWidgetID{0x10111};
constexpr WidgetID kPageRangeWidgetID{0x10112};
constexpr WidgetID kDocumentStatusIconWidgetID{0x10113};

constexpr ImplementationID kRowPageRangeImpl{0x10133};

constexpr int32_t kNormalBookRowHeight = 19;
constexpr int32_t kSmallBookRowHeight = 12;
constexpr int32_t kDocumentIcon = 1521;

// A row's page range as its entry stored it (0x10103 on a row).
class IRowPageRange : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10103};
    virtual void Set(const ZelString& range) = 0;     // 3
    virtual const ZelString& GetString() = 0;         // 4

protected:
    ~IRowPageRange() = default;
};
