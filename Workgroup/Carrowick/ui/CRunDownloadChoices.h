// The questions a target's downloads share: whether to open the downloaded
// files (asked once per target) and what to do with local files that
// already exist (remembered with "&Apply this to all files").
#pragma once

#include "Workgroup/Carrowick/CQWFRequest.h"
#include "Workgroup/Carrowick/CRunCommandStatus.h"

#include <cstdint>

class CRunDownloadChoices {
public:
    void Reset() { *this = CRunDownloadChoices(); }

    // "openLocal": "yes" opens, any other value but "ask" does not; absent or
    // "ask" asks once for the target's downloadCount files.
    bool ShouldOpenLocal(const CQWFRequestParams& params, int32_t downloadCount, const std::string& localPath);

    // Sets the status's conflict decision from "onConflict" or the user's
    // answer when its local path exists ("skip" keeps only a file that is
    // there); false when the user cancelled.
    bool CheckLocalConflict(CRunCommandStatus& status, const CQWFRequestParams& params);

private:
    int32_t m_openAnswer = 0;  // 0 not asked, 1 yes, 2 no
    int32_t m_remembered = 0;  // conflict-dialog code
};
