// The scripted test variant of the component, for the online services'
// tests: every slot of the online services first moves the process's
// current folder (callers must put it back), the page slots answer
// $RAVELIN_TEST_RESULT when it is set instead of opening their page, the
// new-downloadables slot answers $RAVELIN_TEST_NEW_DOWNLOADABLES, and
// attaching a window starts a thread of the component's own that posts
// WM_USER to it $RAVELIN_TEST_POSTS times (default 1). What the component
// was handed and how often its pending work ran, and on which thread, the
// tests read through the RavelinTest* exports.
#include "Platform/Ravelin/RavelinComponent.h"

#include "Platform/Win32/MessageWindows.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ravelin {

namespace {

// Swaps entries of the component's slot table for functions that the tests can steer and watch.
// ApplyTestScript keeps the real entries in one process-wide Script, and the replacements reach
// them through Original. The saved entries are written and read without the mutex, so
// ApplyTestScript has to run before a slot is called; the counts, the recorded settings and the
// poster threads are used under it. Threads started by AttachWindow are joined by ShutDown, or by
// NoteTestInstance when the last instance goes, because destroying a std::thread that is still
// joinable ends the process.
struct Script {
    std::mutex mutex;
    RavelinEntry original[kSlotCount] = {};
    std::thread::id initialisingThread;
    bool initialised = false;
    RavelinSettings settings;
    uint8_t record8[8] = {};
    uint8_t record16[16] = {};
    int32_t pendingRuns = 0;
    int32_t pendingRunsOnInitialisingThread = 0;
    int32_t liveInstances = 0;
    std::vector<std::thread> posters;
};

Script& TheScript()
{
    static Script script;
    return script;
}

// Fn has to be the slot's own function type: the table holds one general pointer type, so the
// compiler cannot catch a wrong one here.
template <class Fn>
Fn Original(RavelinSlot slot)
{
    return reinterpret_cast<Fn>(TheScript().original[slot]);
}

// Somewhere other than where the caller stands.
void MoveCurrentFolder()
{
    char here[4096];
    // A caller in "/" is sent to "/tmp", and one in "/tmp" or "/home" to "/", so the folder
    // changes either way. When getcwd fails, atRoot is false and the move goes to "/".
    const bool atRoot = getcwd(here, sizeof here) && std::strcmp(here, "/") == 0;
    // A move that failed unnoticed would hide a caller that forgets to put the folder back, so the
    // process stops.
    if (chdir(atRoot ? "/tmp" : "/") != 0)
        std::abort();
}

// False, with result untouched, when the variable is unset or empty. "0" counts as set and answers
// 0, as does text that is no number, for which atoi gives 0.
bool ScriptedResult(int32_t& result)
{
    const char* text = std::getenv("RAVELIN_TEST_RESULT");
    if (!text || !*text)
        return false;
    result = std::atoi(text);
    return true;
}

void JoinPosters()
{
    std::vector<std::thread> posters;
    {
        // The threads are taken out under the mutex and joined after its release, so a slow post
        // does not hold up a slot or export that needs the mutex.
        std::lock_guard lock(TheScript().mutex);
        posters.swap(TheScript().posters);
    }
    for (std::thread& t : posters)
        t.join();
}

int32_t Initialize(RavelinInstance* instance, const RavelinSettings* settings, const void* record8, const void* record16)
{
    Script& s = TheScript();
    {
        std::lock_guard lock(s.mutex);
        s.initialisingThread = std::this_thread::get_id();
        // Null settings turn this off again, and RavelinTestInitialization then answers false. A
        // null record leaves the bytes stored before as they were.
        s.initialised = settings != nullptr;
        if (settings)
            s.settings = *settings;
        if (record8)
            std::memcpy(s.record8, record8, sizeof s.record8);
        if (record16)
            std::memcpy(s.record16, record16, sizeof s.record16);
    }
    MoveCurrentFolder();
    return Original<InitializeFn>(kSlotInitialize)(instance, settings, record8, record16);
}

// Serves the slots of type OpenPageFn. A function in the table is not told through which slot it
// was called, so the slot is a template argument and each instantiation finds its own original.
template <RavelinSlot slot>
int32_t Page(RavelinInstance* instance, uint32_t window)
{
    MoveCurrentFolder();
    int32_t result = 0;
    return ScriptedResult(result) ? result : Original<OpenPageFn>(slot)(instance, window);
}

int32_t OpenHome(RavelinInstance* instance, uint32_t window, int32_t value)
{
    MoveCurrentFolder();
    int32_t result = 0;
    return ScriptedResult(result) ? result : Original<OpenHomeFn>(kSlotOpenHome)(instance, window, value);
}

int32_t GoToURL(RavelinInstance* instance, int32_t window, const char* url)
{
    MoveCurrentFolder();
    int32_t result = 0;
    return ScriptedResult(result) ? result : Original<GoToURLFn>(kSlotGoToURL)(instance, window, url);
}

int32_t OpenLink(RavelinInstance* instance, int32_t index, int32_t second, uint32_t window)
{
    MoveCurrentFolder();
    int32_t result = 0;
    return ScriptedResult(result) ? result : Original<OpenLinkFn>(kSlotOpenLink)(instance, index, second, window);
}

int32_t ConfirmInstallation(RavelinInstance* instance)
{
    MoveCurrentFolder();
    return Original<ConfirmInstallationFn>(kSlotConfirmInstallation)(instance);
}

void AttachWindow(RavelinInstance* instance, uint32_t window, int32_t value)
{
    MoveCurrentFolder();
    Original<AttachWindowFn>(kSlotAttachWindow)(instance, window, value);
    const char* text = std::getenv("RAVELIN_TEST_POSTS");
    const int posts = text && *text ? std::atoi(text) : 1;
    std::lock_guard lock(TheScript().mutex);
    // The thread outlives this call, so it takes copies of window and posts. "3" posts WM_USER
    // with wParam 0, 1 and 2; "0" or a negative number posts nothing.
    TheScript().posters.emplace_back([window, posts] {
        for (int i = 0; i < posts; ++i)
            (void)win32::PostMessageA(window, win32::WM_USER, static_cast<win32::WPARAM>(i), 0);
    });
}

void ShutDown(RavelinInstance* instance)
{
    MoveCurrentFolder();
    // Joined first, so that the posts are finished before the component's own shut-down runs. The
    // list is shared, so threads started for other instances are waited for too.
    JoinPosters();
    Original<ShutDownFn>(kSlotShutDown)(instance);
}

void DoPendingWork(RavelinInstance* instance, int32_t value)
{
    MoveCurrentFolder();
    {
        Script& s = TheScript();
        std::lock_guard lock(s.mutex);
        ++s.pendingRuns;
        // Before Initialize has run, the stored id is the default one, which equals no running
        // thread's, so such runs raise only pendingRuns. The block ends the lock before the real
        // entry is called, which may take long.
        if (std::this_thread::get_id() == s.initialisingThread)
            ++s.pendingRunsOnInitialisingThread;
    }
    Original<DoPendingWorkFn>(kSlotDoPendingWork)(instance, value);
}

uint8_t HasNewDownloadables(RavelinInstance*)
{
    MoveCurrentFolder();
    const char* text = std::getenv("RAVELIN_TEST_NEW_DOWNLOADABLES");
    // Only the exact text "1" answers 1; unset, "0" or "true" answers 0. The real entry is not
    // asked.
    return text && std::strcmp(text, "1") == 0 ? 1 : 0;
}

int16_t LinkState(RavelinInstance* instance, int32_t a, int32_t b)
{
    MoveCurrentFolder();
    return Original<LinkStateFn>(kSlotLinkState)(instance, a, b);
}

void UpdateLinks(RavelinInstance* instance, int32_t a, int32_t b)
{
    MoveCurrentFolder();
    Original<UpdateLinksFn>(kSlotUpdateLinks)(instance, a, b);
}

} // namespace

void ApplyTestScript(RavelinEntry* entries)
{
    Script& s = TheScript();
    // The copy has to come before the first put, and only once per table: taken from a table
    // already changed, Original would give back the script's own functions and they would call
    // themselves without end. entries must hold kSlotCount entries.
    std::memcpy(s.original, entries, sizeof s.original);
    auto put = [entries](RavelinSlot slot, auto fn) { entries[slot] = reinterpret_cast<RavelinEntry>(fn); };
    put(kSlotInitialize, &Initialize);
    put(kSlotOpenHome, &OpenHome);
    put(kSlotGoToURL, &GoToURL);
    put(kSlotConfirmInstallation, &ConfirmInstallation);
    put(kSlotAttachWindow, &AttachWindow);
    put(kSlotShutDown, &ShutDown);
    put(kSlotOpenSettings, &Page<kSlotOpenSettings>);
    put(kSlotDoPendingWork, &DoPendingWork);
    put(kSlotOpenTopIssues, &Page<kSlotOpenTopIssues>);
    put(kSlotHasNewDownloadables, &HasNewDownloadables);
    put(kSlotOpenDownloadables, &Page<kSlotOpenDownloadables>);
    put(kSlotOpenLink, &OpenLink);
    put(kSlotOpenNews, &Page<kSlotOpenNews>);
    put(kSlotLinkState, &LinkState);
    put(kSlotUpdateLinks, &UpdateLinks);
}

void NoteTestInstance(int delta)
{
    bool last = false;
    {
        std::lock_guard lock(TheScript().mutex);
        TheScript().liveInstances += delta;
        // Going from 2 instances to 1 joins nothing, from 1 to 0 does. The answer is noted under
        // the lock but used after it, as JoinPosters locks the same mutex and would hang.
        last = TheScript().liveInstances == 0;
    }
    if (last)
        JoinPosters(); // before the module can go
}

} // namespace ravelin

extern "C" {
__attribute__((visibility("default"))) int32_t RavelinTestLiveInstances()
{
    std::lock_guard lock(ravelin::TheScript().mutex);
    return ravelin::TheScript().liveInstances;
}

__attribute__((visibility("default"))) int32_t RavelinTestPendingRuns(int32_t* onInitialisingThread)
{
    // Both counts are read under one lock, so they belong to the same moment. A null
    // onInitialisingThread leaves the second out.
    std::lock_guard lock(ravelin::TheScript().mutex);
    if (onInitialisingThread)
        *onInitialisingThread = ravelin::TheScript().pendingRunsOnInitialisingThread;
    return ravelin::TheScript().pendingRuns;
}

// The last record, pair and quadruple handed to the initialise slot; false
// before the first.
__attribute__((visibility("default"))) bool RavelinTestInitialization(ravelin::RavelinSettings* settings,
                                                                      uint8_t* record8, uint8_t* record16)
{
    // The pointers must be non-null, with room for 8 and 16 bytes behind the records. Nothing is
    // written to them when the answer is false.
    ravelin::Script& s = ravelin::TheScript();
    std::lock_guard lock(s.mutex);
    if (!s.initialised)
        return false;
    *settings = s.settings;
    std::memcpy(record8, s.record8, sizeof s.record8);
    std::memcpy(record16, s.record16, sizeof s.record16);
    return true;
}
}
