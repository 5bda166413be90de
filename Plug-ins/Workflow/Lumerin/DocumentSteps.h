// The steps that work on the open document: checking a URL before use,
// comparing it with the open documents, closing and reopening a managed
// document, its management record, saving it (to its replica), the
// open-time questions, temporary files, and the recent-documents guard.
// Each reports its step to the current operation and records its failures.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <vector>

namespace lumerin {

void PreflightURL(const ZelString& url, bool16 requireExtension);
void CompareWithOpenDocuments(const ZelString& url, bool16* isOpen, bool16* isFrontDocument, bool16* isRecovered,
                              int32_t* index);
void VerifyDocumentIsManaged(const UIDRef& document, ZelString* documentURL);
void CloseManagedDocument(const UIDRef& document, bool16 suppressUI);
UIDRef OpenManagedDocument(const ZelString& url, bool16 suppressUI, bool16 variant);
void AddManagementInformation(const UIDRef& document);
void UpdateManagementInformation(const UIDRef& document, const ZelString& url);
int32_t SaveDocument(const UIDRef& document);
int32_t SaveDocumentToReplica(const UIDRef& document, const ZelString& url);
int32_t AssureDocumentSaved(const UIDRef& document, bool16* saved);
void CheckAndDownload(const ZelString& url, bool16 a, bool16 b, bool16 c);

// A new private file (created exclusively, readable by this user only) in
// the folder of the document's file, else the current folder; kFalse when
// none can be made.
bool16 MakeTemporaryFile(ZelString* path, const ZelString* baseName, const ZelString& extension, const UIDRef& document);
// The same in a given folder.
bool16 MakeTemporaryFileIn(ZelString* path, const ZelString& folder, const ZelString* baseName, const ZelString& extension);
void DeleteLocalFile(const SysFile& file);

// The questions (by the workgroup preferences).
bool16 AskResourceExists(const ZelString& url);
int32_t AskOverwriteLocalChanges(const ZelString& localFile, const ZelString& url, bool16* replace);
int32_t AskDownloadLatest(const ZelString& fileName, const ZelString& url);
int32_t AskCheckOutOnOpen(const ZelString& fileName, const ZelString& url);
bool16 AskDownloadThisLink(bool16 askAllowed);

// The spreads of a document in order, and one of them.
std::vector<UID> Spreads(const UIDRef& document);
UID NthSpread(const UIDRef& document, int32_t index);

// Keeps the host's recently used documents as they were across a save of
// the plug-in's own.
class RecentDocumentListGuard {
public:
    explicit RecentDocumentListGuard(bool16 restore);
    ~RecentDocumentListGuard();
    RecentDocumentListGuard(const RecentDocumentListGuard&) = delete;
    RecentDocumentListGuard& operator=(const RecentDocumentListGuard&) = delete;

private:
    bool16 m_restore;
    std::vector<SysFile> m_entries;
};

} // namespace lumerin
