// LPtrArray: an array of pointers kept in the bytes of an LString.
//
// Slots are pointer-sized. The array borrows what it points to unless its
// user says otherwise; deleteAll is there for the users that own the entries.
#pragma once

#include "foundation/text/LString.h"

namespace corvane {

class LPtrArray {
public:
    int count() const { return bytes_.length() / kSlot; }
    bool empty() const { return count() == 0; }
    void* at(int i) const;
    template <class T> T* get(int i) const { return static_cast<T*>(at(i)); }
    void set(int i, void* p);
    void append(void* p);
    void insertAt(int i, void* p);
    void* removeAt(int i);
    // Removes the first slot equal to p; true when there was one.
    bool remove(void* p);
    int indexOf(const void* p) const;
    void clear() { bytes_.setLength(0); }

    template <class T> void deleteAll()
    {
        for (int i = 0; i < count(); ++i) delete get<T>(i);
        clear();
    }

    // Three-way comparator with a context passed through.
    using Compare = int (*)(const void* a, const void* b, void* context);
    void sort(Compare compare, void* context);

private:
    static constexpr int kSlot = sizeof(void*);
    LString bytes_;
};

// Owned texts: an LPtrArray whose entries are LString objects it deletes.
class LStringList {
public:
    LStringList() = default;
    LStringList(const LStringList&) = delete;
    LStringList& operator=(const LStringList&) = delete;
    ~LStringList() { items_.deleteAll<LString>(); }

    int count() const { return items_.count(); }
    LString& at(int i) const { return *items_.get<LString>(i); }
    void append(const char* text, int n = -1) { items_.append(new LString(text, n)); }
    void removeAt(int i)
    {
        delete items_.get<LString>(i);
        items_.removeAt(i);
    }
    void clear() { items_.deleteAll<LString>(); }
    LPtrArray& array() { return items_; }

private:
    LPtrArray items_;
};

}  // namespace corvane
