#pragma once
// Every event handler runs inside this guard: a failure is reported in a message box and the
// program goes on; nothing escapes into Qt's event loop.

#include <QString>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace forms {

// Reports the exception currently being handled (critical icon, no title).
void reportHandlerFailure(std::exception_ptr error) noexcept;

// Runs the handler; returns false when it failed (the failure has then been reported).
template <class F>
bool guarded(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (...) {
        reportHandlerFailure(std::current_exception());
        return false;
    }
}

// A handler list of one event of a control. Handlers run in the order connected, each guarded.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    void connect(Handler h) { handlers_.push_back(std::move(h)); }
    void operator+=(Handler h) { connect(std::move(h)); }
    void disconnectAll() { handlers_.clear(); }
    bool connected() const { return !handlers_.empty(); }

    void fire(Args... args) const
    {
        // A handler may connect further handlers; run the ones present now.
        const auto now = handlers_;
        for (const auto& h : now)
            guarded([&] { h(args...); });
    }

private:
    std::vector<Handler> handlers_;
};

} // namespace forms
