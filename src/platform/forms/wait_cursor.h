#pragma once
// The hourglass pointer for the life of a scope.

namespace forms {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    // Restores the pointer early; the destructor then does nothing.
    void release();

    // How many guards are alive (the pointer is the hourglass while this is above zero).
    static int depth();

private:
    bool active_ = true;
};

} // namespace forms
