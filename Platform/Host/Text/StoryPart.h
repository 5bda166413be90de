// The stories part of the host's text layer: the story class 0x201 with its
// text model, primary thread and table threads, the strands every story
// gets (characters 0x235, paragraphs 0x236, owned items 0x215), and the
// new-story and add-strand commands.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ITextModel.h"

class AttributeBossList;

namespace host {

constexpr ImplementationID kTextModelImpl{0x7f000};
constexpr ImplementationID kPrimaryThreadImpl{0x7f001};
constexpr ImplementationID kStoryTableThreadsImpl{0x7f002};
constexpr ImplementationID kStoryOptionsImpl{0x7f9c7};          // IStoryOptions, stored
constexpr ImplementationID kSetStoryDirectionCmdImpl{0x7f9c8};
constexpr ImplementationID kSetStoryMarginAdjustmentCmdImpl{0x7fd9b};
constexpr ImplementationID kSetMarginAdjustmentOnCmdImpl{0x7fd9c};   // class 0x278
constexpr ImplementationID kSetMarginAdjustmentSizeCmdImpl{0x7fd9d}; // class 0x279
constexpr ImplementationID kCharacterStrandImpl{0x7f003};
constexpr ImplementationID kParagraphStrandImpl{0x7f004};
constexpr ImplementationID kOwnedItemStrandImpl{0x7f005};
constexpr ImplementationID kOwnedItemAnchorsImpl{0x7f006};
constexpr ImplementationID kNewStoryCmdImpl{0x7f007};
constexpr ImplementationID kAddStrandCmdImpl{0x7f008};
// The new-story signal's data (IStorySignalData 0x221) on the signal manager.
constexpr ImplementationID kStorySignalDataImpl{0x7f920};
// Styles and overrides of the character and paragraph strands.
constexpr ImplementationID kAttributeRunsImpl{0x7f009};
// The attribute in force at the text (ITextAttributeAccess 0x233).
constexpr ImplementationID kTextAttributeAccessImpl{0x7f020};
// The provider a plug-in's story character service class carries (0x124).
constexpr ImplementationID kStoryCharServiceProviderImpl{0xcae7};

// Empty text on success.
std::string RegisterStoryPart(HostRegistrar& registrar);

// A new story in the database with its three strands, inside the running
// change, if any; kInvalidUID when the database is null.
UID NewStory(IDataBase* db);

// The attribute of the class in force at the story's character index (the
// rule of ITextAttributeAccess), under iid, one reference; null outside the
// story. fromDefaults, when given, tells whether it came from the
// workspace's text defaults: neither the text nor its styles set it.
IZelUnknown* QueryAttributeInForce(ITextModel* model, int32_t index, ClassID cls, ZelIID iid,
                                   bool* fromDefaults = nullptr);

// The same rule over the runs of the character and the paragraph strand
// that hold a character (what a caller that walks the runs already has);
// paragraph: the class is a paragraph attribute (its reporter's level 1).
struct RunAttributes {
    const AttributeBossList* characterOverrides = nullptr;
    UID characterStyle = kInvalidUID;
    const AttributeBossList* paragraphOverrides = nullptr;
    UID paragraphStyle = kInvalidUID;
};
IZelUnknown* QueryAttributeOfRuns(IDataBase* db, const RunAttributes& runs, bool paragraph, ClassID cls, ZelIID iid,
                                  bool* fromDefaults = nullptr);
// Whether the class is a paragraph attribute (its reporter's level 1).
bool IsParagraphAttribute(ClassID cls);

} // namespace host
