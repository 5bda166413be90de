// Whether a database is that of a document the application still has open:
// a plug-in's observers ask it before they touch a document they followed,
// which may have closed since.
#pragma once

#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/PlugIn.h"

inline bool IsOpenDocumentDataBase(IDataBase* db)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        if (::GetDataBase(doc.get()) == db)
            return true;
    }
    return false;
}
