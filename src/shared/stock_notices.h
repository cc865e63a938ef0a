#pragma once
// Stock as it is stored changes under the windows that list it: a line posted, deleted or
// counted in one window changes the figures another one shows. Windows that list stock watch
// here; the procedures that post, delete and count announce, so that an open list shows what is
// stored.

#include <QObject>

#include <functional>

namespace stock_notices {

using Watcher = std::function<void()>;
// The watcher is told of every change until the owner is destroyed.
void Watch(QObject* owner, Watcher watcher);

// Stock rows may have changed. Outside a transaction the watchers are told at once; inside one
// they are told right after it has ended, so that they read what was stored (or what stayed when
// the write was undone), never a write half done. Several announcements in one transaction are
// told once.
void Announce();

} // namespace stock_notices
