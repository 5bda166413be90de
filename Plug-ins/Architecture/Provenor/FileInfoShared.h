// What the file information dialog and its panels share: the front
// document, trimmed texts, translations and the metadata commands run at
// once on the front document.
#pragma once

#include "Plug-ins/Architecture/Provenor/ProvenorIDs.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IMetadata.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <string>
#include <vector>

namespace provenor {

// Helpers that read and change the front document's metadata for the dialog's panels. Changes go
// through one path: SetKeywords fills a BasicChange, SetBasic turns it into a command and Process
// runs it, so a failure comes back as a nonzero number. The readers and the widget helpers answer
// a missing interface with an empty value or do nothing.
inline UIDRef FrontDocument()
{
    Utils<IFrontDocUtils> front;
    return front ? front->GetFrontDocumentRef() : UIDRef();
}

inline ZelString Trimmed(ZelString text)
{
    text.StripWhiteSpace(2);
    return text;
}

inline std::string Translated(const char* key)
{
    ZelString s(key);
    s.Translate();
    return s.GetPlatformString();
}

// Runs a command made by the caller; 0 on success.
inline int32_t Process(ICommand* cmd) { return cmd ? CmdUtils::ProcessCommand(cmd) : 1; }

// The set-basic command with only the flagged values.
struct BasicChange {
    // The three text flags share one text, so raising title and author together would write the
    // same string to both.
    bool16 title = kFalse, author = kFalse, description = kFalse, keywords = kFalse;
    ZelString text;
    std::vector<ZelString> list;
};
inline int32_t SetBasic(const UIDRef& doc, const BasicChange& c)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetBasicMetadataCmdBoss));
    InterfacePtr<ISetBasicMetadataCmdData> data(cmd, ISetBasicMetadataCmdData::kDefaultIID);
    if (!data)
        return 1;
    // The arguments run in pairs of flag and value; a kFalse flag leaves its property alone,
    // whatever value stands beside it.
    data->Set(doc, c.title, c.text, c.author, c.text, c.description, c.text, c.keywords, c.list, kFalse, {}, kFalse,
              {}, kFalse, {}, kFalse, {}, kFalse, {});
    return Process(cmd);
}

inline int32_t SetKeywords(const UIDRef& doc, std::vector<ZelString> keywords)
{
    // The list replaces the old one whole, so to add a keyword pass the present ones too.
    BasicChange c;
    c.keywords = kTrue;
    c.list = std::move(keywords);
    return SetBasic(doc, c);
}

inline std::vector<ZelString> KeywordsOf(const UIDRef& doc)
{
    InterfacePtr<IBasicMetadata> basic(doc, IBasicMetadata::kDefaultIID);
    // A missing interface looks the same as a document without keywords.
    return basic ? basic->GetKeywords() : std::vector<ZelString>();
}

inline void SetWidgetText(IControlView* widget, const ZelString& text)
{
    if (InterfacePtr<ITextControlData> data{widget, ITextControlData::kDefaultIID})
        data->SetString(text);
}

inline ZelString WidgetText(IControlView* widget)
{
    InterfacePtr<ITextControlData> data(widget, ITextControlData::kDefaultIID);
    return data ? data->GetString() : ZelString();
}

} // namespace provenor
