// The host's alerts (host-private 0xfe58, on the utilities boss): a message
// with one button, or a question with up to three. Shown by the widget layer
// (headless: answered by the run's dialog script); declared here so that
// every layer and plug-in reaches them by ID.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

class IAlertMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe58};
    enum Kind : int32_t { kError = 0, kWarning = 1, kInformation = 2 };
    // 3: shows the (translated) text; the answer is the button pressed, 1
    // for the default one.
    virtual int32_t ShowAlert(Kind kind, const ZelString& text) = 0;
    // 4: a question: the text and the button labels (keys, translated here;
    // an empty label: no such button), the default button (1 to 3) and the
    // icon kind. The answer is the button pressed, 1 for the first.
    virtual int32_t ModalAlert(const ZelString& text, const ZelString& button1, const ZelString& button2,
                               const ZelString& button3, int32_t defaultButton, int32_t iconKind) = 0;
    // 5: an alert with a box that turns it off for good; once the box is
    // ticked (the script's answer), later alerts of the identifier are not
    // shown and answer the default button.
    virtual int32_t ShowAlertWithDontShowAgain(Kind kind, const ZelString& text, int32_t identifier) = 0;
    virtual bool16 IsTurnedOff(int32_t identifier) = 0; // 6
    virtual void TurnOff(int32_t identifier) = 0;       // 7: what ticking the box does

protected:
    ~IAlertMgr() = default;
};
