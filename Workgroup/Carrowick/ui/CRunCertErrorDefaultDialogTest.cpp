/*
 * Checks one report from end to end: a table of procedures is registered under the interface's
 * name, the reporter reaches the fake dialog through it, and the globals show what arrived. The
 * client is started before the table is registered, and the table is withdrawn before the client
 * stops.
 */
#include "Workgroup/Carrowick/ui/CRunCertErrorDefaultDialog.h"

#include "Workgroup/Shared/WrenloClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CertErrorDialogRecord gRecord;
uint32_t gKestrum = 99;

void Unused() {}
int32_t DoCertErrorDialog(uint32_t kestrum, const void* record, uint8_t* decision)
{
    gKestrum = kestrum;
    // Copied, because the record is a local of Report and is gone once that returns.
    gRecord = *static_cast<const CertErrorDialogRecord*>(record);
    *decision = 3;
    return 0;
}

TEST(CertErrorDialog, RecordCarriesTheCodeAndTheDecisionIsAnswered)
{
    ASSERT_NE(WrenloStart(0, 0, nullptr), nullptr);
    std::vector<std::string> procs;
    // Filled completely before the triples are built: they keep c_str() pointers into these
    // strings, which a growing vector could move.
    for (size_t i = 0; i < carrowick::kKestrumInterfaceSize; ++i)
        procs.push_back(carrowick::KestrumInterfaceProc(i));
    std::vector<WrenloMethodTriple> triples;
    for (size_t i = 0; i < carrowick::kKestrumInterfaceSize; ++i) {
        std::string method = carrowick::KestrumInterfaceMethod(i);
        triples.push_back({carrowick::KestrumInterfaceMethod(i), procs[i].c_str(),
                           method == "DoCertErrorDialog" ? reinterpret_cast<WrenloProc>(&DoCertErrorDialog)
                                                         : reinterpret_cast<WrenloProc>(&Unused)});
    }
    ASSERT_TRUE(WrenloRegisterMethods(triples.data(), triples.size(), "KestrumInterface"));

    CRunOperationThreadMi worker(nullptr);
    CRunCertErrorDefaultDialog reporter(&worker, 1234);
    const int32_t report[4] = {7, 8, -6640, 9};
    EXPECT_EQ(reporter.Report(report), 3);
    EXPECT_EQ(gRecord.size, 20u);
    EXPECT_EQ(gRecord.parentWindow, 1234u);
    EXPECT_EQ(gRecord.errorCode, -6640);
    EXPECT_EQ(gKestrum, worker.Kestrum());

    WrenloUnregisterInterface("KestrumInterface");
    WrenloStop();
}

} // namespace
