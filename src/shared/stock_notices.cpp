#include "shared/stock_notices.h"

#include "shared/shared_variables.h"

#include <QPointer>

#include <exception>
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

// A notice waits for the transaction it was announced in; the connection it waits on.
const db::Connection* g_waitingOn = nullptr;

void tell()
{
    g_waitingOn = nullptr;
    std::vector<Watching>& list = watchers();
    std::erase_if(list, [](const Watching& w) { return w.owner.isNull(); });
    // A watcher may open or close windows: the ones registered now are told.
    const std::vector<Watching> now = list;
    for (const Watching& w : now) {
        if (w.owner.isNull())
            continue;
        // A list that cannot be read afresh goes on showing what it showed; the others are told.
        try {
            w.watcher();
        } catch (const std::exception&) {
        }
    }
}

} // namespace

void Watch(QObject* owner, Watcher watcher) { watchers().push_back({owner, std::move(watcher)}); }

void Announce()
{
    db::Connection* c = Shared.MainConnection.get();
    if (!c || c->transactionDepth() == 0) {
        tell();
        return;
    }
    if (g_waitingOn == c)
        return;
    g_waitingOn = c;
    c->afterTransaction(tell);
}

} // namespace stock_notices
