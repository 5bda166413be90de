/*
 * Fills modal alerts from contents objects and turns the control that ended the dialog into a
 * result. RunAlert makes a dialog, Fill copies the contents' texts and default button into it, and
 * Show runs it and translates the answer. Contents either look up string numbers when asked or
 * build their texts once in the constructor, as the operation-error alert does from two lookup
 * tables. The conflict dialog reuses the same path, adds a check box and maps the buttons to
 * conflict choices.
 */
#include "Workgroup/Carrowick/ui/CRunAlert.h"

#include "Workgroup/Carrowick/ui/RunUiFiles.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"
#include "Workgroup/Shared/ByteSizeText.h"

#include <memory>

namespace {

constexpr const char* kAlertTitle = "Veltrane Carrowick";
constexpr int32_t kEndRow = 5;

// Says which inserts a row's bold text takes: none for kAsIs, two for kNameCount and kNameBytes,
// one for the others. The plain text is never formatted.
enum FormatKind : uint8_t { kAsIs = 0, kFileName = 1, kHost = 2, kNameCount = 3, kNameBytes = 4, kCode = 5 };

// One line of a lookup table. With anyCode set, code is ignored and the row matches its whole
// direction; bold and plain are string numbers.
struct OpErrorMessageRow {
    int32_t direction;
    bool anyCode;
    int32_t code;
    uint32_t bold;
    uint32_t plain;
    FormatKind kind;
};

// Searched from the top; the first matching row wins, so the second download
// row for -6665 is never reached. Direction 5 ends a table and is the
// fallback.
constexpr OpErrorMessageRow kTransferTable[] = {
    {0, false, -6658, 3136, 3137, kAsIs},     {0, false, -6659, 3140, 3141, kAsIs},
    {0, false, -6664, 3132, 3133, kHost},     {1, false, -6658, 3346, 3347, kAsIs},
    {1, false, -6659, 3350, 3351, kAsIs},     {1, false, -6665, 7175, 3343, kHost},
    {1, false, -6664, 3342, 3343, kHost},     {1, false, -6654, 3336, 3337, kFileName},
    {1, false, 12, 3336, 3337, kFileName},    {1, false, -6644, 3344, 3345, kFileName},
    {1, false, 21, 3338, 3339, kFileName},    {1, false, -6665, 3340, 7175, kHost},
    {0, false, -6665, 3130, 7175, kHost},     {3, false, -6665, 3340, 7175, kHost},
    {2, false, -6665, 3130, 7175, kHost},     {0, false, -6636, 3148, 3137, kAsIs},
    {1, false, -6636, 3352, 3347, kAsIs},     {1, true, 0, 3348, 3349, kCode},
    {kEndRow, true, 0, 3138, 3139, kCode},
};

// Codes have their own meaning here: 12 is a byte limit on upload, while in the transfer table it
// is a download row that names the file. The anyCode row for direction 1 must stay below the other
// rows of that direction, or it would hide them.
constexpr OpErrorMessageRow kSelectionTable[] = {
    {1, false, 1, 3330, 3331, kFileName},  {1, false, 6, 3340, 3341, kHost},
    {0, false, 8, 3134, 3135, kFileName},  {0, false, 5, 3128, 3129, kFileName},
    {0, false, 11, 3142, 3143, kNameBytes}, {0, false, 12, 3144, 3145, kNameBytes},
    {0, false, 13, 3146, 3147, kNameCount}, {1, false, 3, 3334, 3335, kFileName},
    {1, true, 0, 3348, 3349, kCode},       {kEndRow, true, 0, 3138, 3139, kCode},
};

// Returns a reference into a constexpr table, so it stays valid. In the transfer table, direction
// 1 with code -42 stops at the anyCode row (3348), while direction 0 with code 77 matches nothing
// and gets the end row (3138).
template <size_t N>
const OpErrorMessageRow& FindRow(const OpErrorMessageRow (&table)[N], int32_t direction, int32_t code)
{
    for (const OpErrorMessageRow& row : table) {
        if (row.direction == kEndRow)
            return row;
        if (row.direction == direction && (row.anyCode || row.code == code))
            return row;
    }
    // Both tables close with an end row, so the loop returns first; this covers a table without
    // one.
    return table[N - 1];
}

// Without the separator the whole text is the answer; a text that ends in the separator gives an
// empty one. "C:\Work\a.txt" gives "a.txt".
std::string AfterLast(const std::string& text, char separator)
{
    size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::string UpToLast(const std::string& text, char separator)
{
    size_t at = text.rfind(separator);
    return at == std::string::npos ? std::string() : text.substr(0, at + 1);
}

// Gives -1 for any other control, such as the cancel id. The failure value has to be negative
// because 0 already means the right button.
int32_t ResultOfButton(uint32_t control)
{
    switch (control) {
    case IDC_ALERT_RIGHT:
        return kAlertRight;
    case IDC_ALERT_LEFT:
        return kAlertLeft;
    case IDC_ALERT_MIDDLE:
        return kAlertMiddle;
    default:
        return -1;
    }
}

} // namespace

// Show must come last: it runs the dialog and its result is the answer, so anything set after it
// would miss the user.
int32_t CRunAlertMi::Fill(const AlertContents& contents)
{
    SetRightButtonText(contents.RightButtonText());
    SetLeftButtonText(contents.LeftButtonText());
    SetMiddleButtonText(contents.MiddleButtonText());
    SetBoldText(contents.BoldText());
    SetPlainText(contents.PlainText());
    SetDefaultButton(contents.DefaultButton());
    return Show();
}

// Every control the setters use is added here. The button captions given here are overwritten by
// Fill before the dialog is shown.
CRunAlertMd::CRunAlertMd(uint32_t templateId) : m_dialog(templateId, kAlertTitle)
{
    m_dialog.Add(IDC_ALERT_ICON, mfc::ControlKind::Icon, "warning");
    m_dialog.Add(IDC_ALERT_BOLD, mfc::ControlKind::Static);
    m_dialog.Add(IDC_ALERT_PLAIN, mfc::ControlKind::Static);
    // The check box exists only for the conflict template, so only a dialog made with that
    // template may look it up.
    if (templateId == IDD_RUN_CONFLICT)
        m_dialog.Add(IDC_APPLY_TO_ALL, mfc::ControlKind::CheckBox, RunUiString(kTextConflictApplyToAll));
    // Left to right as they stand.
    m_dialog.Add(IDC_ALERT_LEFT, mfc::ControlKind::Button, "&Left");
    m_dialog.Add(IDC_ALERT_MIDDLE, mfc::ControlKind::Button, "&Middle");
    m_dialog.Add(IDC_ALERT_RIGHT, mfc::ControlKind::Button, "&Right");
}

// The control must be one the constructor added, because the found pointer is used directly.
// Visibility is set both ways, so a control hidden by one Fill comes back when the next one gives
// it a text.
void CRunAlertMd::SetText(uint32_t control, const std::string& text)
{
    mfc::Control* c = m_dialog.Find(control);
    c->text = text;
    c->visible = !text.empty();
}

void CRunAlertMd::SetRightButtonText(const std::string& text) { SetText(IDC_ALERT_RIGHT, text); }
void CRunAlertMd::SetLeftButtonText(const std::string& text) { SetText(IDC_ALERT_LEFT, text); }
void CRunAlertMd::SetMiddleButtonText(const std::string& text) { SetText(IDC_ALERT_MIDDLE, text); }
void CRunAlertMd::SetBoldText(const std::string& text) { SetText(IDC_ALERT_BOLD, text); }
void CRunAlertMd::SetPlainText(const std::string& text) { SetText(IDC_ALERT_PLAIN, text); }

void CRunAlertMd::SetDefaultButton(int32_t button)
{
    // Indexed by the kAlert* results, so the order must follow their values: 0 right, 1 left, 2
    // middle. A number outside 0 to 2 selects the right button.
    static constexpr uint32_t kByResult[] = {IDC_ALERT_RIGHT, IDC_ALERT_LEFT, IDC_ALERT_MIDDLE};
    m_dialog.SetDefaultButton(button >= 0 && button <= 2 ? kByResult[button] : IDC_ALERT_RIGHT);
}

int32_t CRunAlertMd::Show()
{
    int32_t result = ResultOfButton(mfc::RunModal(m_dialog));
    if (result >= 0)
        return result;
    // Reached when the dialog ended without one of the three buttons. The order of the ids is the
    // order of preference: the question about opening files has no left button, so closing it
    // answers the middle one, and an alert with a single right button answers that.
    for (uint32_t id : {IDC_ALERT_LEFT, IDC_ALERT_MIDDLE, IDC_ALERT_RIGHT})
        if (m_dialog.Find(id)->visible)
            return ResultOfButton(id);
    return kAlertRight;
}

CRunResStringAlertContents::CRunResStringAlertContents(uint32_t right, uint32_t middle, uint32_t left, uint32_t bold,
                                                       uint32_t plain, int32_t defaultButton)
{
    Set(right, middle, left, bold, plain, defaultButton);
}

// The order is right, middle, left, whereas the members and the kAlert* values go right, left,
// middle. All are plain integers, so swapped arguments compile without complaint.
void CRunResStringAlertContents::Set(uint32_t right, uint32_t middle, uint32_t left, uint32_t bold, uint32_t plain,
                                     int32_t defaultButton)
{
    m_right = right;
    m_middle = middle;
    m_left = left;
    m_bold = bold;
    m_plain = plain;
    m_default = defaultButton;
}

// These getters resolve the number on each call; only the numbers are stored.
std::string CRunResStringAlertContents::RightButtonText() const { return RunUiString(m_right); }
std::string CRunResStringAlertContents::LeftButtonText() const { return RunUiString(m_left); }
std::string CRunResStringAlertContents::MiddleButtonText() const { return RunUiString(m_middle); }
std::string CRunResStringAlertContents::BoldText() const { return RunUiString(m_bold); }
std::string CRunResStringAlertContents::PlainText() const { return RunUiString(m_plain); }

std::string CRunResStringCodeAlertContents::BoldText() const
{
    // The call is qualified with the base class because an unqualified one would dispatch back to
    // this override and recurse without end. With string 3138 and code -1 the text ends "an error
    // of type -1 occurred."
    return FormatRunText(CRunResStringAlertContents::BoldText(), {std::to_string(m_code)});
}

CRunResStringAlertContents StartFailureAlert(int32_t code)
{
    struct Texts {
        int32_t code;
        uint32_t message;
        uint32_t explanation;
    };
    // 1504, 1505 and 1506 share one pair of texts. The first number of a pair becomes the bold
    // text, the second the plain one.
    static constexpr Texts kByCode[] = {
        {1501, 3004, 3005}, {1502, 3006, 3007}, {1503, 3008, 3009}, {1504, 3010, 3011}, {1505, 3010, 3011},
        {1506, 3010, 3011}, {1508, 7126, 7127}, {1509, 7128, 7129}, {1510, 7130, 7131}, {1511, 7132, 7133},
    };
    for (const Texts& t : kByCode)
        if (t.code == code)
            return CRunResStringAlertContents(3000, 0, 0, t.message, t.explanation, kAlertRight);
    // The texts are number 0, but the right button keeps its string, so the alert can still be
    // answered.
    return CRunResStringAlertContents(3000, 0, 0, 0, 0, kAlertRight);
}

CRunResStringAlertContents StartFailureAlert() { return CRunResStringAlertContents(3000, 0, 0, 3002, 3003, kAlertRight); }

CRunUploadConflictAlertMi::CRunUploadConflictAlertMi(std::string localPath, std::string url) :
    CRunConflictAlertContents(std::move(localPath), std::move(url))
{
    // The bold number is 0 because the derived class builds that text from the paths. The default
    // is the left button, which Choose maps to cancel, so accepting the default changes nothing.
    Set(3110, 3111, 3112, 0, 3114, kAlertLeft);
}

CRunDownloadConflictAlertMi::CRunDownloadConflictAlertMi(std::string localPath, std::string url) :
    CRunConflictAlertContents(std::move(localPath), std::move(url))
{
    Set(3320, 3321, 3322, 0, 3324, kAlertLeft);
}

// Works line by line and cuts at a character count, not between words. With width 50, a line of 4
// blanks and 116 letters becomes 50 characters, then 4 blanks with 46 letters, then 4 blanks with
// 24.
std::string WrapConflictText(const std::string& text, size_t width)
{
    std::string out;
    size_t start = 0;
    // The comparison includes equality so that an empty text, or the empty piece after a final
    // newline, still gets its pass and ends through the break.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        bool last = end == std::string::npos;
        std::string line = text.substr(start, last ? std::string::npos : end - start);
        // A line of blanks only counts as all indent, so when it is longer than the width it fails
        // the test below and is copied unchanged.
        size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos)
            indent = line.size();
        // A line indented to the width or beyond cannot be continued.
        if (line.size() > width && indent < width) {
            out += line.substr(0, width);
            // Each continuation spends indent characters on blanks, so it advances by width -
            // indent. The condition above keeps that step positive; without it the loop might
            // never end.
            for (size_t at = width; at < line.size(); at += width - indent)
                out += "\n" + line.substr(0, indent) + line.substr(at, width - indent);
        } else {
            out += line;
        }
        if (last)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string CRunUploadConflictAlertMd::BoldText() const
{
    // The text is filled before it is wrapped, since the inserted paths are what make lines long.
    // Local paths split at the backslash, URLs at the slash.
    std::string text = FormatRunText(RunUiString(3113), {AfterLast(LocalPath(), '\\'), UpToLast(LocalPath(), '\\'),
                                                         UpToLast(URL(), '/')});
    return Wrap() ? WrapConflictText(text, WrapWidth()) : text;
}

std::string CRunDownloadConflictAlertMd::BoldText() const
{
    // Same parts as for the upload, but the two folders change places: the file comes from the URL
    // and goes to the local folder.
    std::string text = FormatRunText(RunUiString(3323), {AfterLast(LocalPath(), '\\'), UpToLast(URL(), '/'),
                                                         UpToLast(LocalPath(), '\\')});
    return Wrap() ? WrapConflictText(text, WrapWidth()) : text;
}

CRunOpErrorAlertContents::CRunOpErrorAlertContents(OpErrorTable table, int32_t direction, int32_t code,
                                                   const std::string& localPath, const std::string& url)
{
    Build(table, direction, code, localPath, url, {}, 0);
}

CRunOpErrorAlertContents::CRunOpErrorAlertContents(int32_t code, const std::string& name, uint64_t number,
                                                   const std::string& url)
{
    // This form is bound to the selection table and the upload direction and has no local path.
    Build(OpErrorTable::kSelection, kOpDirectionUpload, code, {}, url, name, number);
}

// Both texts are looked up and formatted now and kept, so they stay in the language in force at
// construction.
void CRunOpErrorAlertContents::Build(OpErrorTable table, int32_t direction, int32_t code,
                                     const std::string& localPath, const std::string& url, const std::string& name,
                                     uint64_t number)
{
    const OpErrorMessageRow& row = table == OpErrorTable::kTransfer ? FindRow(kTransferTable, direction, code)
                                                                    : FindRow(kSelectionTable, direction, code);
    std::string bold = RunUiString(row.bold);
    m_plain = RunUiString(row.plain);
    switch (row.kind) {
    case kAsIs:
        m_bold = bold;
        break;
    case kFileName: {
        // The local path wins, then the last segment of the URL; with neither, the insert is
        // empty.
        std::string file = !localPath.empty() ? AfterLast(localPath, '\\') : !url.empty() ? AfterLast(url, '/') : "";
        m_bold = FormatRunText(bold, {file});
        break;
    }
    case kHost:
        m_bold = FormatRunText(bold, {URLHostOf(url)});
        break;
    case kNameCount:
    case kNameBytes: {
        // The name and the amount fill the text in this order. For code 13 with an empty name and
        // 40, the host of the URL and "40" are inserted; codes 11 and 12 show the number as a byte
        // size instead.
        std::string who = name.empty() ? URLHostOf(url) : name;
        std::string amount = row.kind == kNameBytes ? FormatByteSize(number) : std::to_string(number);
        m_bold = FormatRunText(bold, {who, amount});
        break;
    }
    case kCode:
        // Uses the code passed in, not row.code, which is 0 in the catch-all rows.
        m_bold = FormatRunText(bold, {std::to_string(code)});
        break;
    }
}

CRunOpenLocalAlertContents::CRunOpenLocalAlertContents(int32_t count, const std::string& name)
{
    // A count below 2, 0 included, takes the text with the file name; from 2 on the number is
    // shown and the name is ignored.
    m_bold = count < 2 ? FormatRunText(RunUiString(3314), {name})
                       : FormatRunText(RunUiString(3316), {std::to_string(count)});
}

std::string CRunOpenLocalAlertContents::RightButtonText() const { return RunUiString(3311); }
std::string CRunOpenLocalAlertContents::MiddleButtonText() const { return RunUiString(3313); }

CRunConflictDlgMd::CRunConflictDlgMd(const std::string& localPath, const std::string& url, bool upload) :
    CRunAlertMd(IDD_RUN_CONFLICT)
{
    if (upload)
        m_contents = std::make_unique<CRunUploadConflictAlertMd>(localPath, url);
    else
        m_contents = std::make_unique<CRunDownloadConflictAlertMd>(localPath, url);
}

// The box is set before Fill and read after it, because the dialog runs inside Fill. Its state is
// kept in m_applyToAll, so a further call on the same object starts with the last answer.
int32_t CRunConflictDlgMd::Choose()
{
    m_dialog.Find(IDC_APPLY_TO_ALL)->checked = m_applyToAll;
    int32_t button = Fill(*m_contents);
    m_applyToAll = m_dialog.Find(IDC_APPLY_TO_ALL)->checked;
    // Closing the dialog also arrives here, as the left button. Cancel is returned bare even when
    // the box is checked.
    if (button == kAlertLeft)
        return kConflictCancel;
    // Replace is 2 and skip is 1, so with the box checked the answers are 6 and 5.
    int32_t choice = button == kAlertRight ? kConflictReplace : kConflictSkip;
    return m_applyToAll ? choice + kConflictApplyToAll : choice;
}

int32_t RunAlert(const CRunAlertMi::AlertContents& contents, const void* /*centreOn*/)
{
    CRunAlertMd alert;
    return alert.Fill(contents);
}

bool RunConflictDialog(const std::string& localPath, const std::string& url, bool upload, int32_t& choice)
{
    CRunConflictDlgMd dialog(localPath, url, upload);
    // choice is written on every call, with 0 for cancel. The dialog lives for this call only, so
    // the box starts unchecked each time.
    choice = dialog.Choose();
    return choice != kConflictCancel;
}

bool AskOpenAfterDownload(int32_t count, const std::string& name)
{
    // The right button is Yes; No and closing the alert both give false.
    return RunAlert(CRunOpenLocalAlertContents(count, name)) == kAlertRight;
}
