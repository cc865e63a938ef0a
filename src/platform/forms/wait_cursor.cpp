/*
 * Pairs each push on Qt's override cursor stack with one pop, so nested guards keep the hourglass
 * until the last is released.
 */
#include "platform/forms/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace forms {

namespace {
int g_depth = 0;
}

WaitCursor::WaitCursor()
{
    ++g_depth;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() { release(); }

void WaitCursor::release()
{
    if (!active_)
        return;
    active_ = false;
    --g_depth;
    QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::depth() { return g_depth; }

} // namespace forms
