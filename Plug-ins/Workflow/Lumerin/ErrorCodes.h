// The plug-in's failure codes (its block 0x9d00-0x9dff) and the alert table
// that says how each is shown and which texts of the operation fill its
// message. The codes are a contract: values never change. Message keys are
// also the plug-in's ErrorStringTable (resource 2003), which must agree
// with this table (a test walks both).
#pragma once

#include <cstdint>
#include <span>

namespace lumerin {

constexpr int32_t kErrAlreadyCO = 0x9d02;
constexpr int32_t kErrLocalNetErr = 0x9d03;
constexpr int32_t kErrFirstContactErr = 0x9d04;
constexpr int32_t kErrLostConnectionOpenFiles = 0x9d05;
constexpr int32_t kErrPartialUpdate = 0x9d06;
constexpr int32_t kErrLockNoRefresh = 0x9d07;
constexpr int32_t kErrActionNotCompleteErr = 0x9d08;
constexpr int32_t kErrServerContactErr = 0x9d09;
constexpr int32_t kErrConnectionLostErr = 0x9d0a;
constexpr int32_t kErrResourceNotFoundErr = 0x9d0b;
constexpr int32_t kErrNoLongerCheckedOutErr = 0x9d0c;
constexpr int32_t kErrFilePermErr = 0x9d0e;
constexpr int32_t kErrEditFileOffline = 0x9d0f;
constexpr int32_t kErrFatalServerErr = 0x9d10;
constexpr int32_t kErrOutOfMemErr = 0x9d11;
constexpr int32_t kErrCantLoadLibErr = 0x9d12;
constexpr int32_t kErrLocalFileOpenErr = 0x9d13;
constexpr int32_t kErrLocalConnectErr = 0x9d14;
constexpr int32_t kErrNoErr = 0x9d15;
constexpr int32_t kErrUnknownServerErr = 0x9d16;
constexpr int32_t kErrInvalidURL = 0x9d17;
constexpr int32_t kErrInSufficientStorageErr = 0x9d18;
constexpr int32_t kErrMemErr = 0x9d1a;
constexpr int32_t kErrDSBadParamErr = 0x9d1b;
constexpr int32_t kErrFileNotFound = 0x9d1c;
constexpr int32_t kErrExportStoryErr = 0x9d1d;
constexpr int32_t kErrDirectoryErr = 0x9d1e;
constexpr int32_t kErrResourceExistsErr = 0x9d1f;
constexpr int32_t kErrPermissionErr = 0x9d20;
constexpr int32_t kErrFileExtensionErr = 0x9d21;
constexpr int32_t kErrAddComplete = 0x9d22;
constexpr int32_t kErrFileAlreadyOpenErr = 0x9d23;
constexpr int32_t kErrOverwriteLocalChanges = 0x9d24;
constexpr int32_t kErrUnexpectedErr27 = 0x9d27;
constexpr int32_t kErrUnexpectedErr28 = 0x9d28;
constexpr int32_t kErrMakePlacementErr = 0x9d29;
constexpr int32_t kErrPlacePlacementErr = 0x9d2a;
constexpr int32_t kErrUnexpectedErr2B = 0x9d2b;
constexpr int32_t kErrUnexpectedErr2C = 0x9d2c;
constexpr int32_t kErrIllegalURLErr = 0x9d2d;
constexpr int32_t kErrTimeoutErr = 0x9d2e;
constexpr int32_t kErrForbiddenErr = 0x9d2f;
constexpr int32_t kErrServerFailureErr = 0x9d30;
constexpr int32_t kErrDatabaseFailureErr = 0x9d31;
constexpr int32_t kErrDiskFailureErr = 0x9d32;
constexpr int32_t kErrMemoryFailureErr = 0x9d33;
constexpr int32_t kErrUnknownErr = 0x9d34;
constexpr int32_t kErrUnexpected = 0x9d35;
constexpr int32_t kErrUpdateDesignFail = 0x9d36;
constexpr int32_t kErrDocPermissionErr = 0x9d37;
constexpr int32_t kErrLinkURLMatchErr = 0x9d38;
constexpr int32_t kErrNoContentErr = 0x9d39;
constexpr int32_t kErrUpdateDesignMissingStoryErr = 0x9d3a;
constexpr int32_t kErrUpdateDesignBadStoryErr = 0x9d3b;
constexpr int32_t kErrScrivleFilterNotInstalledErr = 0x9d3c;
constexpr int32_t kErrNoFileNameErr = 0x9d3d;
constexpr int32_t kErrMissingPluginErr = 0x9d3e;
constexpr int32_t kErrNetworkFailureErr = 0x9d3f;
constexpr int32_t kErrCannotReplaceTextErr = 0x9d40;
constexpr int32_t kErrIllegalCharsInURLErr = 0x9d41;
constexpr int32_t kErrMultipleOperationErr = 0x9d42;
constexpr int32_t kErrCheckedOutElsewhere = 0x9d43;
constexpr int32_t kErrBadClientNameErr = 0x9d44;
constexpr int32_t kErrCurrentUpdateDesignErr = 0x9d45;
constexpr int32_t kErrFileCopyErr = 0x9d46;
constexpr int32_t kErrNoLinkedFileErr = 0x9d47;
constexpr int32_t kErrNoSuchReplicaErr = 0x9d48;
constexpr int32_t kErrNoSuchChildErr = 0x9d49;
constexpr int32_t kErrNoMountPointErr = 0x9d4a;
constexpr int32_t kErrCantMountParentErr = 0x9d4b;
constexpr int32_t kErrCantMountChildErr = 0x9d4c;
constexpr int32_t kErrMountPointsDifferErr = 0x9d4d;
constexpr int32_t kErrScrivleFilterExportErr = 0x9d4e;
constexpr int32_t kErrWrongTypeErr = 0x9d4f;
constexpr int32_t kErrURLNoExtErr = 0x9d50;
constexpr int32_t kErrFileIsRecoveredErr = 0x9d51;
constexpr int32_t kErrUpdateDesignRendURLErr = 0x9d52;
constexpr int32_t kErrAutoLinkURLNoExistErr = 0x9d53;
constexpr int32_t kErrAutoLinkURLIsCollErr = 0x9d54;
constexpr int32_t kErrServerBusyErr = 0x9d55;
constexpr int32_t kErrParentNotFolderErr = 0x9d56;
constexpr int32_t kErrNoStoriesToExportErr = 0x9d57;
constexpr int32_t kErrReplicaModifiedErr = 0x9d58;
constexpr int32_t kErrBadParameterErr = 0x9d59;
constexpr int32_t kErrNoMarrowbyExtensions = 0x9d5a;
constexpr int32_t kErrBadMarrowbyExtension = 0x9d5b;
constexpr int32_t kErrBadScrivleExtension = 0x9d5c;
constexpr int32_t kErrLinkMatchesDoc = 0x9d5d;
constexpr int32_t kErrURLDoesNotExist = 0x9d5e;
constexpr int32_t kErrAssetOpenedByOtherAppErr = 0x9d5f;
constexpr int32_t kErrDocReadOnlyAndModified = 0x9d60;
constexpr int32_t kErrManagementSuppressed = 0x9d61;
constexpr int32_t kErrExclusiveLocked = 0x9d62;
constexpr int32_t kErrFolderExistsErr = 0x9d63;

// How a code's message is shown.
enum AlertStyle : int16_t {
    kStyleDefault = 0,     // error alert; an empty message shows the code
    kStyleError = 1,       // error alert, answer 0
    kStyleOKCancel = 2,    // answer 1 or 2
    kStyleYesNo = 3,       // answer 1 or 2
    kStyleYesNoCancel = 4, // answer 1, 2 or 3
};

// The operation's texts that fill ^1 ... of a message.
enum ParameterKind : int32_t {
    kParamNone = 0,
    kParamFileName = 1,
    kParamResourceURL = 2, // every "/" not followed by "/" written "/ "
    kParamFolderPath = 3,
    kParamLockOwner = 4,
    kParamStatusNumber = 5,
    kParamActionText = 6, // 0x9d08's message around the current status's
    kParamFailureText = 7,
    kParamExtraText = 8,
};

struct ErrorRow {
    int32_t code;
    const char* key;
    int16_t style;
    int32_t kinds[6];
};

// Every code with its key, style and parameters, sorted by code.
std::span<const ErrorRow> ErrorTable();
// The code's row; null for a code without one (style 0, no parameters).
const ErrorRow* FindErrorRow(int32_t code);

} // namespace lumerin
