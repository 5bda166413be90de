// IDs of Insetter, the text frame settings plug-in (plug-in 0xad01, IDs
// 0xad00-0xadff), and its command's data.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IDType.h"

namespace insetter {

// Names the plug-in's classes, implementations, action and widgets by number, and declares the
// interface that carries the command's values. Each kind of ID has a type of its own, so the same
// number, such as 0xad01, serves for several kinds without a clash. A caller creates the command,
// fills its data with one call of Set, target included, and then processes it; the getters give
// the values back one by one.
constexpr PluginID kInsetterPluginID{0xad01};
constexpr ClassID kFrameOptionsDialogBoss{0xad01};
constexpr ClassID kFrameOptionsActionBoss{0xad02};
constexpr ClassID kSetFrameOptionsCmdBoss{0xad03};
constexpr ImplementationID kFrameOptionsDialogObserverImpl{0xad01};
constexpr ImplementationID kFrameOptionsDialogControllerImpl{0xad02};
constexpr ImplementationID kFrameOptionsActionImpl{0xad03};
constexpr ImplementationID kFrameOptionsDataImpl{0xad04};
constexpr ImplementationID kSetFrameOptionsCmdImpl{0xad05};

// The menu item "&Insetter..." and the dialog's view (501).
constexpr ActionID kFrameOptionsAction{0xad01};
// Goes into the last member of the RsrcSpec that opens the dialog; 501 is passed separately, just
// before it.
constexpr uint32_t kFrameOptionsDialogView = 1000;

// The dialog's widgets.
constexpr WidgetID kColumnsTitleWidget{0xad12};
// The numbers do not follow the order of the list, so a new widget's number has to be checked
// against all of them.
constexpr WidgetID kColumnCountWidget{0xad0b};
// A nudge button is a widget apart from its field: one nudge up here takes the count field from 2
// to 3.
constexpr WidgetID kColumnCountNudgeWidget{0xad20};
constexpr WidgetID kGutterWidget{0xad0d};
constexpr WidgetID kGutterNudgeWidget{0xad21};
constexpr WidgetID kColumnWidthWidget{0xad0f};
constexpr WidgetID kColumnWidthNudgeWidget{0xad24};
constexpr WidgetID kFixedWidthWidget{0xad11};
constexpr WidgetID kInsetTitleWidget{0xad0a};
// The insets are listed here as top, left, bottom, right, but the values go as left, top, right,
// bottom; match them by name, not by position.
constexpr WidgetID kTopInsetWidget{0xad01};
constexpr WidgetID kLeftInsetWidget{0xad02};
constexpr WidgetID kBottomInsetWidget{0xad05};
constexpr WidgetID kRightInsetWidget{0xad06};
constexpr WidgetID kTopInsetLabelWidget{0xad03};
constexpr WidgetID kLeftInsetLabelWidget{0xad04};
constexpr WidgetID kBottomInsetLabelWidget{0xad07};
constexpr WidgetID kRightInsetLabelWidget{0xad08};
constexpr WidgetID kTopInsetNudgeWidget{0xad1b};
constexpr WidgetID kLeftInsetNudgeWidget{0xad1d};
constexpr WidgetID kBottomInsetNudgeWidget{0xad1e};
constexpr WidgetID kRightInsetNudgeWidget{0xad1f};
constexpr WidgetID kFirstBaselineWidget{0xad28};
constexpr WidgetID kFirstBaselineMinimumWidget{0xad30};
constexpr WidgetID kFirstBaselineMinimumNudgeWidget{0xad31};
constexpr WidgetID kAlignmentWidget{0xad2c};
constexpr WidgetID kSpacingLimitWidget{0xad2e};
constexpr WidgetID kSpacingLimitNudgeWidget{0xad2f};
constexpr WidgetID kIgnoreWrapWidget{0xad14};

} // namespace insetter

// The data of "Set Frame Options": the text frame defaults to write and the
// document whose defaults they are (an invalid UID: the application's).
class IFrameOptionsData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xad01};
    // The initial values are those of a newly created command. The struct is also filled by brace
    // lists, so the order of its members matters to callers.
    struct Values {
        bool16 fixedColumnWidth = kFalse;
        bool16 flag = kFalse; // the dialog's hidden check box: written as off
        bool16 preview = kFalse;
        bool16 ignoreTextWrap = kFalse;
        // The command accepts 1 to 40 and fails for 0 or 41.
        int32_t columns = 1;
        double gutter = 12;
        double columnWidth = 144;
        double insets[4] = {0, 0, 0, 0}; // left, top, right, bottom
        int32_t firstBaselineKind = 1;   // Ascent
        double firstBaselineMinimum = 0;
        int32_t verticalJustification = 0; // Top
        double paragraphSpacingLimit = 0;
    };
    // Neighbouring arguments share types, so two swapped values still compile. The numbers at the
    // line ends follow the order of declaration: separately built modules call these methods by
    // their place in the virtual table, so moving or inserting one breaks them.
    virtual void Set(bool16 fixedColumnWidth, bool16 flag, bool16 preview, bool16 ignoreTextWrap, int32_t columns,
                     double gutter, double columnWidth, double left, double top, double right, double bottom,
                     int32_t firstBaselineKind, double firstBaselineMinimum, int32_t verticalJustification,
                     double paragraphSpacingLimit, const UIDRef& target) = 0; // 3
    virtual bool16 GetFixedColumnWidth() = 0;                                 // 4
    virtual bool16 GetFlag() = 0;                                             // 5
    virtual bool16 GetPreview() = 0;                                          // 6
    virtual bool16 GetIgnoreTextWrap() = 0;                                   // 7
    virtual int32_t GetNumberOfColumns() = 0;                                 // 8
    virtual double GetGutter() = 0;                                           // 9
    virtual double GetColumnWidth() = 0;                                      // 10
    virtual void GetInsets(double* left, double* top, double* right, double* bottom) = 0; // 11
    virtual int32_t GetFirstBaselineKind() = 0;                               // 12
    virtual double GetFirstBaselineMinimum() = 0;                             // 13
    // On a new command the UID is invalid, which means the application's defaults until Set names
    // a document.
    virtual const UIDRef& GetTarget() = 0;                                    // 14
    virtual int32_t GetVerticalJustification() = 0;                           // 15
    virtual double GetParagraphSpacingLimit() = 0;                            // 16

protected:
    // Protected, so that a holder of the interface cannot delete the object through it.
    ~IFrameOptionsData() = default;
};
