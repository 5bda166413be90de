// The log-on command, its data, the login dialog's controller and the
// password box. The command runs the modal login dialog of view
// resource 501 (locale index 3300) and copies the answers back into its data.
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"

#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CDialogController.h"

#include <memory>

namespace workflow {

namespace {

class CLogOnData : public CZelImplementation<ILogOnData> {
public:
    explicit CLogOnData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetPassword(const ZelString& t) override { Assign(m_password, t); }
    ZelString* GetPassword() override { return new ZelString(m_password); }
    void SetUserName(const ZelString& t) override { Assign(m_userName, t); }
    ZelString* GetUserName() override { return new ZelString(m_userName); }
    void SetSite(const ZelString& t) override { Assign(m_site, t); }
    void SetRealm(const ZelString& t) override { Assign(m_realm, t); }
    ZelString* GetSite() override { return new ZelString(m_site); }
    ZelString* GetRealm() override { return new ZelString(m_realm); }
    void SetCancelled(int16_t cancelled) override { m_cancelled = cancelled; }
    int16_t IsCancelled() override { return m_cancelled; }

private:
    static void Assign(ZelString& field, const ZelString& t)
    {
        if (!(field == t))
            field = t;
    }
    ZelString m_password, m_userName, m_site, m_realm;
    int16_t m_cancelled = 0;
};

class CLogOnCmd : public Command {
public:
    explicit CLogOnCmd(IZelUnknown* boss) : Command(boss)
    {
        SetTarget(kFrontDocTarget);
        SetUndoability(kAutoUndo);
    }

protected:
    void Do() override
    {
        InterfacePtr<ILogOnData> data(this, ILogOnData::kDefaultIID);
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        if (!data || !dialogs) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        const RsrcSpec rsrc{0, kWorkflowPlugInID, 501, 3300};
        InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(rsrc, IDialogMgr::kModal));
        InterfacePtr<ILogOnData> panelData(dialog, ILogOnData::kDefaultIID);
        if (!dialog || !panelData) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            data->SetCancelled(1);
            return;
        }
        std::unique_ptr<ZelString> site(data->GetSite()), realm(data->GetRealm());
        panelData->SetSite(*site);
        panelData->SetRealm(*realm);
        dialog->Open();
        std::unique_ptr<ZelString> user(panelData->GetUserName()), password(panelData->GetPassword());
        data->SetUserName(*user);
        data->SetPassword(*password);
        data->SetCancelled(panelData->IsCancelled());
    }
};

class CLogOnDialogController : public vistrel::CDialogController {
public:
    explicit CLogOnDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        SetTextControlData(kLogOnUserNameWidgetID, ZelString());
        SetTextControlData(kLogOnPasswordWidgetID, ZelString());
        InterfacePtr<ILogOnData> data(this, ILogOnData::kDefaultIID);
        if (!data)
            return;
        data->SetCancelled(0);
        std::unique_ptr<ZelString> site(data->GetSite()), realm(data->GetRealm());
        ZelString prompt("PleaseLogin");
        {
            PlugInResourceAccess access;
            prompt.Translate();
        }
        ReplaceStringParameters(&prompt, site.get());
        SetTextControlData(kLogOnPromptWidgetID, prompt);
        SetTextControlData(kLogOnRealmWidgetID, *realm);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<ILogOnData> data(this, ILogOnData::kDefaultIID);
        if (!data)
            return;
        data->SetUserName(GetTextControlData(kLogOnUserNameWidgetID));
        data->SetPassword(GetTextControlData(kLogOnPasswordWidgetID));
    }
    void UserCancelled(WidgetID) override
    {
        InterfacePtr<ILogOnData> data(this, ILogOnData::kDefaultIID);
        if (data)
            data->SetCancelled(1);
    }
};

// Masks what is typed.
class CPasswordEditBoxView : public vistrel::CControlView {
public:
    explicit CPasswordEditBoxView(IZelUnknown* boss) : CControlView(boss) {}

protected:
    void PreCreateControl(uint32_t& style) override { style |= kPasswordStyle; }
};

// The password never moves through the clipboard, nor is it changed behind
// the user's back.
class CPasswordEditBoxScrapSuite : public vistrel::EditboxScrapSuite {
public:
    explicit CPasswordEditBoxScrapSuite(IZelUnknown* boss) : EditboxScrapSuite(boss) {}
    bool16 CanClear() override { return kFalse; }
    bool16 CanCopy(IClipboardController* = nullptr) override { return kFalse; }
    bool16 CanCut(IClipboardController* = nullptr) override { return kFalse; }
    bool16 CanPaste(IClipboardController* = nullptr) override { return kFalse; }
    int32_t Clear() override { return 1; }
    int32_t Copy(IClipboardController* = nullptr) override { return 1; }
    int32_t Cut(IClipboardController* = nullptr) override { return 1; }
    int32_t Paste(IClipboardController* = nullptr, IZelUnknown* = nullptr) override { return 1; }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CLogOnData, kLogOnDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CLogOnCmd, kLogOnCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CLogOnDialogController, kLogOnDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(CPasswordEditBoxView, kPasswordEditBoxViewImpl)
ZEL_REGISTER_IMPLEMENTATION(CPasswordEditBoxScrapSuite, kPasswordEditBoxScrapSuiteImpl)

} // namespace workflow
