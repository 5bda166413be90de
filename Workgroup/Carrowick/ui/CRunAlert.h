// Carrowick's modal alerts: a warning icon, a bold and a plain text and up to
// three buttons whose texts come from an exchangeable contents object; the
// upload and download conflict dialogs with "&Apply this to all files"; the
// operation-error alert looked up by direction and code; the question
// whether to open downloaded files. An empty text hides its button or line.
#pragma once

#include "Platform/MFC/Dialog.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr uint32_t IDD_RUN_ALERT = 132;
constexpr uint32_t IDD_RUN_CONFLICT = 134;
constexpr uint32_t IDC_ALERT_RIGHT = 1200;
constexpr uint32_t IDC_ALERT_LEFT = 1201;
constexpr uint32_t IDC_ALERT_MIDDLE = 1202;
constexpr uint32_t IDC_ALERT_ICON = 1203;
constexpr uint32_t IDC_ALERT_PLAIN = 1204;
constexpr uint32_t IDC_ALERT_BOLD = 1205;
constexpr uint32_t IDC_APPLY_TO_ALL = 1300;

// Button results: the right, left and middle button.
constexpr int32_t kAlertRight = 0;
constexpr int32_t kAlertLeft = 1;
constexpr int32_t kAlertMiddle = 2;

// Conflict choices; kConflictApplyToAll is added when the box was checked.
constexpr int32_t kConflictCancel = 0;
constexpr int32_t kConflictSkip = 1;
constexpr int32_t kConflictReplace = 2;
constexpr int32_t kConflictApplyToAll = 4;

class CRunAlertMi {
public:
    class AlertContents {
    public:
        virtual ~AlertContents() = default;
        virtual int32_t DefaultButton() const { return kAlertRight; }
        virtual std::string RightButtonText() const { return {}; }
        virtual std::string LeftButtonText() const { return {}; }
        virtual std::string MiddleButtonText() const { return {}; }
        virtual std::string BoldText() const { return {}; }
        virtual std::string PlainText() const { return {}; }
    };

    virtual ~CRunAlertMi() = default;
    // Sets the three button texts, the bold and plain text, then the default
    // button, then shows the alert; answers the pressed button.
    virtual int32_t Fill(const AlertContents& contents);
    virtual int32_t Show() = 0;
    virtual void SetDefaultButton(int32_t button) = 0;
    virtual void SetRightButtonText(const std::string& text) = 0;
    virtual void SetLeftButtonText(const std::string& text) = 0;
    virtual void SetMiddleButtonText(const std::string& text) = 0;
    virtual void SetBoldText(const std::string& text) = 0;
    virtual void SetPlainText(const std::string& text) = 0;
};

// The alert on the MFC layer: dialog 132 (or a template built on it).
class CRunAlertMd : public CRunAlertMi {
public:
    explicit CRunAlertMd(uint32_t templateId = IDD_RUN_ALERT);

    // Runs the dialog on the current host. Closing it without a button
    // (Escape, the close box) answers the left button when it is shown (the
    // alerts' cancelling choice), else the middle one, else the right one.
    int32_t Show() override;
    void SetDefaultButton(int32_t button) override;
    void SetRightButtonText(const std::string& text) override;
    void SetLeftButtonText(const std::string& text) override;
    void SetMiddleButtonText(const std::string& text) override;
    void SetBoldText(const std::string& text) override;
    void SetPlainText(const std::string& text) override;

protected:
    mfc::Dialog m_dialog;

private:
    void SetText(uint32_t control, const std::string& text);
};

// All five texts are string numbers; a number without a string hides its
// button or line.
class CRunResStringAlertContents : public CRunAlertMi::AlertContents {
public:
    CRunResStringAlertContents() = default;
    CRunResStringAlertContents(uint32_t right, uint32_t middle, uint32_t left, uint32_t bold, uint32_t plain,
                               int32_t defaultButton);
    void Set(uint32_t right, uint32_t middle, uint32_t left, uint32_t bold, uint32_t plain, int32_t defaultButton);

    int32_t DefaultButton() const override { return m_default; }
    std::string RightButtonText() const override;
    std::string LeftButtonText() const override;
    std::string MiddleButtonText() const override;
    std::string BoldText() const override;
    std::string PlainText() const override;

private:
    uint32_t m_right = 0;
    uint32_t m_left = 0;
    uint32_t m_middle = 0;
    uint32_t m_bold = 0;
    uint32_t m_plain = 0;
    int32_t m_default = kAlertRight;
};

// A resource-string alert whose bold text shows a number for its "%ld".
class CRunResStringCodeAlertContents : public CRunResStringAlertContents {
public:
    CRunResStringCodeAlertContents(uint32_t right, uint32_t middle, uint32_t left, uint32_t bold, uint32_t plain,
                                   int32_t defaultButton, int32_t code) :
        CRunResStringAlertContents(right, middle, left, bold, plain, defaultButton), m_code(code) {}
    std::string BoldText() const override;

private:
    int32_t m_code;
};

// What start-up shows when it fails with the error code (gen::CError); an
// unknown code gives an alert without texts. The other start-up failures.
CRunResStringAlertContents StartFailureAlert(int32_t code);
CRunResStringAlertContents StartFailureAlert();

// Conflict contents: portable halves give no bold text, the Windows halves
// name the file and both folders, wrapped at 50 characters.
class CRunConflictAlertContents : public CRunResStringAlertContents {
public:
    CRunConflictAlertContents(std::string localPath, std::string url) :
        m_localPath(std::move(localPath)), m_url(std::move(url)) {}
    const std::string& LocalPath() const { return m_localPath; }
    const std::string& URL() const { return m_url; }
    bool Wrap() const { return m_wrap; }
    size_t WrapWidth() const { return m_wrapWidth; }

private:
    std::string m_localPath;
    std::string m_url;
    bool m_wrap = true;
    size_t m_wrapWidth = 50;
};

class CRunUploadConflictAlertMi : public CRunConflictAlertContents {
public:
    CRunUploadConflictAlertMi(std::string localPath, std::string url);
    std::string BoldText() const override { return {}; }
};

class CRunUploadConflictAlertMd : public CRunUploadConflictAlertMi {
public:
    using CRunUploadConflictAlertMi::CRunUploadConflictAlertMi;
    std::string BoldText() const override;
};

class CRunDownloadConflictAlertMi : public CRunConflictAlertContents {
public:
    CRunDownloadConflictAlertMi(std::string localPath, std::string url);
    std::string BoldText() const override { return {}; }
};

class CRunDownloadConflictAlertMd : public CRunDownloadConflictAlertMi {
public:
    using CRunDownloadConflictAlertMi::CRunDownloadConflictAlertMi;
    std::string BoldText() const override;
};

// Breaks every line longer than width after each width characters; each
// continuation begins with the leading blanks of the line it continues.
std::string WrapConflictText(const std::string& text, size_t width);

// The operation-error alert: a bold and a plain text found in one of two
// tables by direction and code.
enum class OpErrorTable { kTransfer, kSelection };

constexpr int32_t kOpDirectionUpload = 0;
constexpr int32_t kOpDirectionDownload = 1;

class CRunOpErrorAlertContents : public CRunAlertMi::AlertContents {
public:
    CRunOpErrorAlertContents(OpErrorTable table, int32_t direction, int32_t code, const std::string& localPath,
                             const std::string& url);
    // Upload limits of the selection table: name (the URL's host when
    // empty) and a number, shown as a count or a byte size by the row.
    CRunOpErrorAlertContents(int32_t code, const std::string& name, uint64_t number, const std::string& url = {});

    std::string RightButtonText() const override { return "OK"; }
    std::string BoldText() const override { return m_bold; }
    std::string PlainText() const override { return m_plain; }

private:
    void Build(OpErrorTable table, int32_t direction, int32_t code, const std::string& localPath,
               const std::string& url, const std::string& name, uint64_t number);

    std::string m_bold;
    std::string m_plain;
};

class CRunOpenLocalAlertContents : public CRunAlertMi::AlertContents {
public:
    CRunOpenLocalAlertContents(int32_t count, const std::string& name);
    int32_t DefaultButton() const override { return kAlertRight; }
    std::string RightButtonText() const override;
    std::string MiddleButtonText() const override;
    std::string BoldText() const override { return m_bold; }

private:
    std::string m_bold;
};

// The conflict dialog: dialog 134, the alert with "&Apply this to all files".
class CRunConflictDlgMd : public CRunAlertMd {
public:
    CRunConflictDlgMd(const std::string& localPath, const std::string& url, bool upload);
    // Runs the dialog; answers the choice (kConflict*).
    int32_t Choose();
    bool ApplyToAll() const { return m_applyToAll; }

private:
    std::unique_ptr<CRunConflictAlertContents> m_contents;
    bool m_applyToAll = false;
};

// Shows the alert modally; answers the pressed button (kAlert*). The window
// to centre on is accepted for its callers and has no effect without a
// screen.
int32_t RunAlert(const CRunAlertMi::AlertContents& contents, const void* centreOn = nullptr);

// Asks what to do with an item that already exists at the target; false when
// the user cancelled. choice gets 0 cancel, 1 skip, 2 replace (a new version
// on upload), plus 4 for "&Apply this to all files".
bool RunConflictDialog(const std::string& localPath, const std::string& url, bool upload, int32_t& choice);

// True when the user wants the downloaded file(s) opened.
bool AskOpenAfterDownload(int32_t count, const std::string& name);
