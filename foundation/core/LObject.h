// LObject: the root of the library's classes.
#pragma once

namespace corvane {

class LTransferContext;

class LObject {
public:
    LObject() = default;
    LObject(const LObject&) = default;
    LObject& operator=(const LObject&) = default;
    virtual ~LObject() = default;
    // Binds the object's fields to configuration items (reading or writing).
    virtual void transfer(LTransferContext& context) { (void)context; }
    virtual void display(void* target) { (void)target; }
    virtual bool isEmpty() const { return true; }
};

}  // namespace corvane
