/*
 * Passes a certificate error to the library's dialog procedure and gives its one-byte answer both
 * to the caller and to the worker's current command.
 */
#include "Workgroup/Carrowick/ui/CRunCertErrorDefaultDialog.h"

#include <cstring>

uint8_t CRunCertErrorDefaultDialog::Report(const void* info)
{
    CertErrorDialogRecord record;
    record.parentWindow = m_parentWindow;
    if (info) {
        int32_t fields[3] = {};
        std::memcpy(fields, info, sizeof fields);
        record.errorCode = fields[2];
    }
    // Without a worker or the dialog procedure, this 0 is the answer.
    uint8_t decision = 0;
    const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface();
    if (procs && procs->DoCertErrorDialog && m_worker)
        (void)procs->DoCertErrorDialog(m_worker->Kestrum(), &record, &decision);
    if (m_worker)
        if (CRunCommandStatus* current = m_worker->CurrentCommand())
            current->certDecision = decision;
    return decision;
}
