// LOwner: the sole owner of one system object (a kernel handle, a socket, a
// WinSock event), closed when the owner goes.
//
// Move-only, as 7-Zip's CHandle: whoever holds the owner holds the object,
// and an early return cannot leak it. The traits say what "no object" is
// and how the object is closed; a close that fails is reported with the
// failure text the owner was given (none: silently), so that every place
// keeps the text its readers know.
#pragma once

namespace corvane {

template <class Traits> class LOwner {
public:
    using Value = typename Traits::Value;

    LOwner() = default;
    explicit LOwner(Value value, const char* closeFailure = nullptr) : value_(value), closeFailure_(closeFailure) {}
    ~LOwner() { close(); }
    LOwner(const LOwner&) = delete;
    LOwner& operator=(const LOwner&) = delete;
    LOwner(LOwner&& other) noexcept : value_(other.detach()), closeFailure_(other.closeFailure_) {}
    LOwner& operator=(LOwner&& other) noexcept
    {
        if (this != &other) {
            attach(other.detach());
            closeFailure_ = other.closeFailure_;
        }
        return *this;
    }

    bool valid() const { return Traits::valid(value_); }
    Value get() const { return value_; }
    operator Value() const { return value_; }
    // Where the system writes a new object (CreatePipe, OpenProcessToken):
    // the current one is closed first.
    Value* receive()
    {
        close();
        return &value_;
    }

    // The text reported when closing fails, for example "CloseHandle( hThread )".
    void setCloseFailure(const char* text) { closeFailure_ = text; }

    // Takes value (closing the current object).
    void attach(Value value)
    {
        close();
        value_ = value;
    }
    // Hands the object on; the owner is then empty.
    Value detach()
    {
        Value value = value_;
        value_ = Traits::none();
        return value;
    }
    // False when the system refused to close it (reported when the owner
    // has a failure text). The owner is empty afterwards either way.
    bool close()
    {
        Value value = detach();
        return !Traits::valid(value) || Traits::close(value, closeFailure_);
    }

private:
    Value value_ = Traits::none();
    const char* closeFailure_ = nullptr;
};

}  // namespace corvane
