// LPaintContext: a window's device context, opened for painting
// (BeginPaint/EndPaint) or as a plain client context (GetDC/ReleaseDC), and
// the font it selected into it. Closing gives everything back.
#pragma once

#include <windows.h>

namespace corvane {

class LFont;

class LPaintContext {
public:
    enum Mode { kForPaint, kClient };

    LPaintContext() = default;
    ~LPaintContext() { close(); }
    LPaintContext(const LPaintContext&) = delete;
    LPaintContext& operator=(const LPaintContext&) = delete;

    bool open(HWND window, Mode mode);
    // Creates the font and selects it; the previous font we created goes.
    bool selectFont(const LFont& font);
    void close();

    bool isOpen() const { return dc_ != nullptr; }
    HDC dc() const { return dc_; }
    // The area to repaint (for painting only).
    const RECT& paintRect() const { return paint_.rcPaint; }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    Mode mode_ = kClient;
    PAINTSTRUCT paint_ = {};
    HFONT font_ = nullptr;
    HGDIOBJ originalFont_ = nullptr;
};

}  // namespace corvane
