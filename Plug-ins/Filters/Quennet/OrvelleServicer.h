// The conversion main loop: picks the engine's reader for a stream, reads
// it and drives the root and every chunk through an engine driver, with
// the progress bar, the engine's errors as alerts and the reader's warnings
// in the warning log; the application's conversion options service loads,
// shows and keeps the reader's options. One conversion runs at a time.
#pragma once

#include "Platform/Orvelle/ReaderManager.h"
#include "Platform/Orvelle/Streams.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

namespace quennet {

class OrvelleServicer {
public:
    // The first servicer loads the engine's readers from the application's
    // readers folder; the others share them, the last one frees them.
    explicit OrvelleServicer(int32_t importMethod);
    ~OrvelleServicer();
    OrvelleServicer(const OrvelleServicer&) = delete;
    OrvelleServicer& operator=(const OrvelleServicer&) = delete;

    // Whether a reader recognises the stream; it becomes the current one.
    // An exception inside counts as no.
    bool SelectReader(orvelle::COVStreamRead& stream, orvelle::OVReaderData& data);
    int32_t GetNumberOfReaders() const;
    // One file: the outcome is in the host's global error code (2 when the
    // conversion stopped); the document or placed object goes to result
    // when it is 0. Throws ProgressBarCancelled and BrokenLinks. Answers 0.
    int32_t MainLoop(IDataBase* db, orvelle::COVStreamRead& stream, UIDRef* result, int32_t uiFlags,
                     UIDRef* target);
    // The current reader's format: "Text", "RTF Import Filter", ... ; the
    // string is left alone for the others.
    void GetFormatName(ZelString& name);

    // The object that answers the session (the plug-in's host object),
    // borrowed: the loop takes the application's conversion options
    // service through it. Without one the options are the reader's own.
    void SetHostObject(IZelUnknown* hostObject) { m_hostObject = hostObject; }

    int32_t GetImportMethod() const { return m_importMethod; }
    orvelle::OVReader* GetReader() const { return m_reader; }

private:
    int32_t m_importMethod;
    IZelUnknown* m_hostObject = nullptr;
    orvelle::OVReader* m_reader = nullptr; // the reader manager's
    int32_t m_readerID = 0;
    bool m_readerSelected = false;
};

// The reader ID of the file being converted (attribute conversion reads it).
int32_t CurrentReaderID();

} // namespace quennet
