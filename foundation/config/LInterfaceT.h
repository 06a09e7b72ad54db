// Typed configuration items: each binds one field of a record to the text
// format of LTransferContext.
//
// An item does not own the field it is bound to; a record builds its items
// on the stack of its transfer routine, bound to its own fields. Only an
// item bound to nothing (a null pointer) makes a value of its own, with the
// type's defaults, the first time it is transferred, and owns that.
#pragma once

#include "foundation/text/LIntArray.h"
#include "foundation/core/LObject.h"
#include "foundation/text/LPtrArray.h"
#include "foundation/config/LTransferContext.h"

namespace corvane {

class LInterfaceT : public LObject {
public:
    void display(void* target) override;
    // An item bound to nothing is not written.
    bool isEmpty() const override { return false; }
};

template <class T, class Base = LInterfaceT> class LValueItem : public Base {
public:
    explicit LValueItem(T* value) : value_(value) {}
    ~LValueItem() override
    {
        if (owned_) delete value_;
    }
    LValueItem(const LValueItem&) = delete;
    LValueItem& operator=(const LValueItem&) = delete;

    bool isEmpty() const override { return value_ == nullptr; }

protected:
    T& value()
    {
        if (!value_) {
            value_ = new T();
            owned_ = true;
        }
        return *value_;
    }

private:
    T* value_;
    bool owned_ = false;
};

class LIntItem : public LValueItem<int> {
public:
    using LValueItem::LValueItem;
    void transfer(LTransferContext& context) override { context.transferInt(value()); }
};

class LHexItem : public LValueItem<unsigned> {
public:
    using LValueItem::LValueItem;
    void transfer(LTransferContext& context) override { context.transferHex(value()); }
};

class LCharItem : public LValueItem<int> {
public:
    using LValueItem::LValueItem;
    void transfer(LTransferContext& context) override { context.transferChar(value()); }
};

class LStringItem : public LValueItem<LString> {
public:
    using LValueItem::LValueItem;
    void transfer(LTransferContext& context) override { context.transferText(value()); }
};

// An item that hands the whole transfer to its value's own transfer routine
// (a nested record, a tuple type).
template <class T> class LObjectItem : public LValueItem<T> {
public:
    using LValueItem<T>::LValueItem;
    void transfer(LTransferContext& context) override { this->value().transfer(context); }
};

// A list: every element under the key "i". Reading appends the elements it
// finds to those already there.
class LListItem : public LInterfaceT {
public:
    void transfer(LTransferContext& context) override;

protected:
    virtual int elementCount() = 0;
    virtual void writeElement(LTransferContext& context, int index) = 0;
    // Reads one element and appends it.
    virtual void readElement(LTransferContext& context) = 0;
};

class LIntListItem : public LValueItem<LIntArray, LListItem> {
public:
    using LValueItem::LValueItem;

protected:
    int elementCount() override { return value().count(); }
    void writeElement(LTransferContext& context, int index) override;
    void readElement(LTransferContext& context) override;
};

class LStringListItem : public LValueItem<LStringList, LListItem> {
public:
    using LValueItem::LValueItem;

protected:
    int elementCount() override { return value().count(); }
    void writeElement(LTransferContext& context, int index) override;
    void readElement(LTransferContext& context) override;
};

// A list of records owned through an LPtrArray: T needs a default
// constructor (the defaults of a new element) and transfer.
template <class T> class LRecordListItem : public LValueItem<LPtrArray, LListItem> {
public:
    using LValueItem::LValueItem;

protected:
    int elementCount() override { return value().count(); }
    void writeElement(LTransferContext& context, int index) override
    {
        value().template get<T>(index)->transfer(context);
    }
    void readElement(LTransferContext& context) override
    {
        T* element = new T();
        element->transfer(context);
        value().append(element);
    }
};

}  // namespace corvane
