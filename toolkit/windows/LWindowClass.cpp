/*
 * Keeps one process-wide, lock-guarded registry of window classes. find returns a class already
 * registered for the same kind and name (or the kind's shared generated class). Otherwise it
 * builds a new record, registers it, and keeps it only when registration succeeds.
 */
#include "toolkit/windows/LWindowClass.h"

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/text/LPtrArray.h"
#include "toolkit/entry/ProgramEntry.h"

namespace corvane {

namespace {

constexpr int kWindowBackground = COLOR_WINDOW;  // system colour number 5

// Classes are registered once and kept for the life of the process.
struct ClassRegistry {
    LCriticalSection lock;
    LPtrArray classes;
    unsigned generated = 0;
};

ClassRegistry& registry()
{
    // Allocated once and never deleted, so the registry stays usable until the process ends.
    static ClassRegistry* instance = new ClassRegistry;
    return *instance;
}

// A window without an icon resource of its own shows the system's.
HICON loadClassIcon(const char* name)
{
    HICON icon = nullptr;
    if (name && *name) icon = LoadIconA(programInstance(), name);
    return icon ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}

}  // namespace

LWindowClass::LWindowClass(const char* name, int kind, WNDPROC procedure, const char* iconName)
    : kind_(kind), procedure_(procedure), iconName_(iconName ? iconName : ""), generated_(name == nullptr)
{
    if (name) {
        name_ = name;
    } else {
        ClassRegistry& r = registry();
        LLock lock(r.lock);
        // The counter is increased under the lock, so the first generated name uses 1 and no two
        // names repeat.
        name_.appendFormat(kGeneratedNameFormat, ++r.generated);
    }
}

bool LWindowClass::registerClass()
{
    HICON icon = loadClassIcon(iconName_.c_str());
    WNDCLASSEXA record = {};
    record.cbSize = sizeof record;
    record.style = CS_HREDRAW | CS_VREDRAW;
    record.lpfnWndProc = procedure_;
    record.cbWndExtra = sizeof(LONG_PTR);
    record.hInstance = programInstance();
    record.hIcon = icon;
    record.hIconSm = icon;
    record.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a background brush in the form of its index plus one.
    record.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(kWindowBackground + 1));
    record.lpszClassName = name_.c_str();
    // A class of this name that already exists, registered elsewhere in the process, is reused as
    // it is.
    if (RegisterClassExA(&record) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    reportWindowsError("failed to register the window class");
    return false;
}

const LWindowClass* LWindowClass::find(const char* name, int kind, WNDPROC procedure, const char* iconName)
{
    ClassRegistry& r = registry();
    LLock lock(r.lock);
    for (int i = 0; i < r.classes.count(); ++i) {
        LWindowClass* c = r.classes.get<LWindowClass>(i);
        if (c->kind_ != kind) continue;
        // A named request matches only a non-generated class of that name; a null name matches the
        // kind's generated class, so two find(nullptr, kFrameKind) calls return the same record.
        if (name ? !c->generated_ && c->name_ == name : c->generated_) return c;
    }
    auto* c = new LWindowClass(name, kind, procedure, iconName);
    if (!c->registerClass()) {
        // A record that failed to register is not kept, so the next find tries again.
        delete c;
        return nullptr;
    }
    r.classes.append(c);
    return c;
}

unsigned LWindowClass::generatedNameCount()
{
    ClassRegistry& r = registry();
    LLock lock(r.lock);
    return r.generated;
}

}  // namespace corvane
