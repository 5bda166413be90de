// The controller of text dialogs that work through a target server (style
// options and the like): Reset brings every bound widget back to the
// values the dialog opened with, through the server's reset change, and
// validation tells the server when the style being edited is new; applying
// hands the dialog's edits to the text.
#pragma once

#include "Platform/Vistrel/CDialogController.h"

namespace quillet {

class TextPanelDialogController : public vistrel::CDialogController {
public:
    explicit TextPanelDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    // When the dialog edits a style (IStyleInfo 0x218 on its boss) whose name
    // the front workspace's table of its kind lacks, the server hears
    // kWidgetChangedChange without an observer; then the base's answer.
    WidgetID ValidateFields() override;
    // The reset change to the dialog's own server, else to the first of its
    // sub-panels that has one; nothing without either.
    void ResetFields() override;
    // A dialog that edits a working set (its server's) applies what was
    // edited to the text in one step: at OK, and as its preview.
    void ApplyFields(WidgetID widget) override;

private:
    // The dialog's own server, else its first sub-panel's; one reference.
    IObserver* QueryFirstServer();
};

} // namespace quillet
