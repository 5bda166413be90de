// The text frame defaults (IID 0x244) kept on both workspace classes: the
// session's for new documents and each document's for its new frames. One
// getter and one setter per field; the direct setters do not undo (commands
// that change them keep the old values).
#pragma once

#include "Platform/Public/IZelUnknown.h"

class ITextFramePrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x244};
    // First baseline offset kinds and vertical justifications.
    enum : int32_t { kLeading = 0, kAscent = 1, kCapHeight = 2, kEmBoxHeight = 3, kXHeight = 4, kFixed = 5 };
    enum : int32_t { kTop = 0, kCenter = 1, kBottom = 2, kJustify = 3 };

    virtual int32_t GetNumberOfColumns() = 0;                                   // 3
    virtual void SetNumberOfColumns(int32_t count) = 0;                         // 4
    virtual double GetGutter() = 0;                                             // 5
    virtual void SetGutter(double points) = 0;                                  // 6
    virtual bool16 GetFixedColumnWidth() = 0;                                   // 7
    virtual void SetFixedColumnWidth(bool16 fixed) = 0;                         // 8
    virtual bool16 GetIgnoreTextWrap() = 0;                                     // 9
    virtual void SetIgnoreTextWrap(bool16 ignore) = 0;                          // 10
    virtual double GetColumnWidth() = 0;                                        // 11
    virtual void SetColumnWidth(double points) = 0;                             // 12
    virtual void GetInsets(double* left, double* top, double* right, double* bottom) = 0; // 13
    virtual void SetInsets(double left, double top, double right, double bottom) = 0;     // 14
    virtual bool16 GetFlag() = 0;                                               // 15: the dialog's hidden check box
    virtual void SetFlag(bool16 on) = 0;                                        // 16
    virtual bool16 GetPreview() = 0;                                            // 17
    virtual void SetPreview(bool16 on) = 0;                                     // 18
    virtual int32_t GetFirstBaselineKind() = 0;                                 // 19
    virtual void SetFirstBaselineKind(int32_t kind) = 0;                        // 20
    virtual double GetFirstBaselineMinimum() = 0;                               // 21
    virtual void SetFirstBaselineMinimum(double points) = 0;                    // 22
    virtual int32_t GetVerticalJustification() = 0;                             // 23
    virtual void SetVerticalJustification(int32_t kind) = 0;                    // 24
    virtual double GetParagraphSpacingLimit() = 0;                              // 25
    virtual void SetParagraphSpacingLimit(double points) = 0;                   // 26

protected:
    ~ITextFramePrefs() = default;
};
