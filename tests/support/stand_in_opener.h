#pragma once
// A stand-in for the desktop's opener: an `xdg-open` script in a folder of its own, which is all
// PATH holds while it lives (no script there: no opener at all), and a way to run the event loop
// until a real child process has done something. Declare it after the test's MessageScript: it
// lets its openers end and their reports arrive before it goes.

#include "platform/excel/workbook_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace support {

// Runs the event loop until done() holds, ten seconds at most; true when it held.
template <class F>
bool runEventsUntil(F done, int milliseconds = 10000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

class StandInOpener {
public:
    StandInOpener() : path_(qgetenv("PATH"))
    {
        EXPECT_TRUE(dir_.isValid());
        qputenv("PATH", QFile::encodeName(dir_.path()));
    }
    ~StandInOpener()
    {
        release();
        EXPECT_TRUE(runEventsUntil([] { return excel::openersRunning() == 0; }));
        QCoreApplication::processEvents();
        qputenv("PATH", path_);
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // The opener becomes a shell script with this body; "$1" is the file handed to it.
    void runs(const QString& body, bool executable = true)
    {
        QFile script(dir_.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nPATH=/usr/bin:/bin\n");
        script.write(body.toUtf8());
        script.write("\n");
        script.close();
        script.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::WriteOwner);
    }
    // An opener that says it has started, then waits for release() (ten seconds at most) and
    // ends with this status.
    void endsOnRelease(int status)
    {
        runs(QStringLiteral("touch '%1'\ni=0\nwhile [ ! -e '%2' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                            "exit %3")
                 .arg(marker("started"), marker("released"))
                 .arg(status));
    }
    void release() { QFile(marker("released")).open(QIODevice::WriteOnly); }
    bool started() const { return QFile::exists(marker("started")); }
    // A file beside the script for it to leave something in.
    QString marker(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

} // namespace support
