// carrowick FILE...: carries out the requests of workflow files. Dialogs
// are prompts on the terminal; with CARROWICK_ANSWERS naming an answer
// script they are answered from it instead. CARROWICK_TRUSTED_DOMAIN is the
// domain suffix (".example.org") of the servers the program may talk to.
#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/MFC/TerminalDialogHost.h"
#include "Workgroup/Carrowick/RunStrings.h"
#include "Workgroup/Carrowick/app/AnswerScript.h"
#include "Workgroup/Carrowick/app/CRunApplication.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"
#include "Workgroup/Shared/ByteSizeText.h"
#include "Workgroup/Shared/UrlText.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Dialogs asked for on the worker run here, between its waits.
    mfc::SetMainThread();
    SetStringResourceLoader(&RunUiString);
    SetRunStringLoader(&LocalizedRunString);
    if (const char* domain = std::getenv("CARROWICK_TRUSTED_DOMAIN"))
        SetTrustedDomainSuffix(domain);

    std::unique_ptr<mfc::DialogHost> host;
    mfc::ScriptedDialogHost* script = nullptr;
    const char* answers = std::getenv("CARROWICK_ANSWERS");
    if (answers && *answers) {
        auto scripted = std::make_unique<mfc::ScriptedDialogHost>();
        std::string error;
        if (!LoadAnswerScript(answers, *scripted, error)) {
            std::fprintf(stderr, "carrowick: %s\n", error.c_str());
            return 2;
        }
        script = scripted.get();
        host = std::move(scripted);
    } else {
        host = std::make_unique<mfc::TerminalDialogHost>();
    }
    mfc::SetDialogHost(host.get());

    int status = 0;
    {
        CRunApplicationMd application;
        if (!answers || !*answers)
            application.SetProgressLine(stderr);
        std::vector<std::string> arguments(argv + 1, argv + argc);
        status = application.InitInstance(arguments) ? application.Run() : application.ExitStatus();
    }
    mfc::SetDialogHost(nullptr);
    // A scripted run prints what the user would have seen, for its checks.
    if (script)
        for (const mfc::ShownDialog& shown : script->Shown())
            std::printf("%s[pressed %u]\n", shown.transcript.c_str(), shown.pressed);
    return status;
}
