#include "shared/stock_notices.h"

#include "shared/shared_variables.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace stock_notices {

namespace {

struct Watching {
    QPointer<QObject> owner;
    Watcher watcher;
};

std::vector<Watching>& watchers()
{
    static std::vector<Watching> list;
    return list;
}

bool g_pending = false;

bool inTransaction() { return Shared.MainConnection && Shared.MainConnection->transactionDepth() > 0; }

void tell()
{
    std::vector<Watching>& list = watchers();
    std::erase_if(list, [](const Watching& w) { return w.owner.isNull(); });
    // A watcher may open or close windows: the ones registered now are told.
    const std::vector<Watching> now = list;
    for (const Watching& w : now)
        if (!w.owner.isNull())
            w.watcher();
}

void tellLater(int delayMs)
{
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        // A message box shown inside the write runs the event loop before the write ends.
        if (inTransaction()) {
            tellLater(100);
            return;
        }
        g_pending = false;
        tell();
    });
}

} // namespace

void Watch(QObject* owner, Watcher watcher) { watchers().push_back({owner, std::move(watcher)}); }

void Announce()
{
    if (!inTransaction() || !QCoreApplication::instance()) {
        tell();
        return;
    }
    if (g_pending)
        return;
    g_pending = true;
    tellLater(0);
}

} // namespace stock_notices
