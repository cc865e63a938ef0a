#include "shared/stock_notices.h"

#include "shared/shared_variables.h"
#include "shared/watchers.h"

#include <exception>

namespace stock_notices {

namespace {

WatcherList<>& watchers()
{
    static WatcherList<> list;
    return list;
}

// A notice waits for the transaction it was announced in; the connection it waits on.
const db::Connection* g_waitingOn = nullptr;

void tell()
{
    g_waitingOn = nullptr;
    watchers().tell();
}

} // namespace

void Watch(QObject* owner, Watcher watcher)
{
    // A list that cannot be read afresh goes on showing what it showed; the others are told.
    watchers().add(owner, [watcher = std::move(watcher)] {
        try {
            watcher();
        } catch (const std::exception&) {
        }
    });
}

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
