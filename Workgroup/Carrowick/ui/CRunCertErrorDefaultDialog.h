// Answers the client library's certificate problems with the library's own
// certificate dialog, and marks the worker's current command with the
// user's decision so the progress window can show it.
#pragma once

#include "Workgroup/Carrowick/CRunOperationThread.h"
#include "Workgroup/Carrowick/KestrumBinding.h"

#include <cstdint>

// The record passed to the library's certificate dialog.
struct CertErrorDialogRecord {
    uint32_t size = 20;
    uint32_t parentWindow = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    int32_t errorCode = 0;
};
static_assert(sizeof(CertErrorDialogRecord) == 20);

class CRunCertErrorDefaultDialog : public carrowick::KestrumClientCertError {
public:
    // parentWindow: the progress window's handle, or 0.
    CRunCertErrorDefaultDialog(CRunOperationThreadMi* worker, uint32_t parentWindow = 0) :
        m_worker(worker), m_parentWindow(parentWindow) {}

    // info: the library's report; its third 32-bit field is the error code.
    uint8_t Report(const void* info) override;

private:
    CRunOperationThreadMi* m_worker;
    uint32_t m_parentWindow;
};
