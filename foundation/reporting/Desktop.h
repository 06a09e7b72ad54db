// Message boxes, the clipboard and the beep: the few desktop services the
// library offers to code that has no window of its own.
#pragma once

#include <windows.h>

#include "foundation/streams/LStream.h"

namespace corvane {

// Caption of every message box and the name in the configuration header.
void setApplicationTitle(const char* title);
const char* applicationTitle();

// The owner of message boxes (the registered main window).
void messageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void messageBoxFor(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool askYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows every write as a message box, except empty lines and a lone CR LF.
class LMessageBoxStream : public LStream {
public:
    explicit LMessageBoxStream(const char* caption, HWND owner = nullptr) : caption_(caption), owner_(owner) {}
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return true; }
    using LStream::write;

private:
    LString caption_;
    HWND owner_;
};

void setClipboardText(const char* text, HWND owner = nullptr);
void getClipboardText(LString& destination, HWND owner = nullptr);
void beep(int count, int frequency, int duration);

}  // namespace corvane
