#pragma once
// Windows that follow a change made in another window register here for as long as they live;
// the shared procedure that makes the change tells them.

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

template <typename... Args>
class WatcherList {
public:
    using Watcher = std::function<void(const Args&...)>;

    // The watcher is told until its owner is destroyed.
    void add(QObject* owner, Watcher watcher) { list_.push_back({owner, std::move(watcher)}); }

    void tell(const Args&... args)
    {
        std::erase_if(list_, [](const Watching& w) { return w.owner.isNull(); });
        // A watcher may open or close windows: the ones registered now are told.
        const std::vector<Watching> now = list_;
        for (const Watching& w : now)
            if (!w.owner.isNull())
                w.watcher(args...);
    }

private:
    struct Watching {
        QPointer<QObject> owner;
        Watcher watcher;
    };
    std::vector<Watching> list_;
};
