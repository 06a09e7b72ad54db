// LColor: a COLORREF (0x00BBGGRR) and the solid brush made from it.
#pragma once

#include <windows.h>

#include "foundation/core/LObject.h"

namespace corvane {

class LColor : public LObject {
public:
    LColor() = default;
    explicit LColor(COLORREF value) : value_(value) {}
    LColor(const LColor& other) : LObject(other), value_(other.value_) {}
    LColor& operator=(const LColor& other)
    {
        setRgb(other.value_);
        return *this;
    }
    ~LColor() override { dropBrush(); }

    // The colour of a system element, read once now.
    void setSystem(int index) { setRgb(GetSysColor(index)); }
    void setRgb(COLORREF value)
    {
        dropBrush();
        value_ = value;
    }
    COLORREF value() const { return value_; }
    // The COLORREF as a decimal number.
    void transfer(LTransferContext& context) override;
    // Made on first use; every change of colour drops it.
    HBRUSH brush()
    {
        if (!brush_) brush_ = CreateSolidBrush(value_);
        return brush_;
    }

private:
    void dropBrush()
    {
        if (brush_) DeleteObject(brush_);
        brush_ = nullptr;
    }

    COLORREF value_ = 0;
    HBRUSH brush_ = nullptr;
};

}  // namespace corvane
