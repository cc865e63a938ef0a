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
// they are told once it has ended, when the program is back in its event loop, so that they read
// what was stored (or what stayed when the write was undone). Several announcements before that
// are told once.
void Announce();

} // namespace stock_notices
