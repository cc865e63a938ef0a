#pragma once
// What the benchmarks share: timed runs (min / median / max), the process's memory and a fresh
// working database.

#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Stats {
    double min = 0, median = 0, max = 0;
    int runs = 0;
};

inline Stats stats(std::vector<double> ms)
{
    Stats s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    s.min = ms.front();
    s.max = ms.back();
    s.median = ms[ms.size() / 2];
    s.runs = int(ms.size());
    return s;
}

// Times `runs` runs in milliseconds; `before` and `after` run untimed around each one.
inline Stats measure(int runs, const std::function<void()>& run, const std::function<void()>& before = {},
                     const std::function<void()>& after = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (after)
            after();
    }
    return stats(ms);
}

// Median time of `runs` runs in milliseconds; `after` runs untimed after each one.
inline double timeRuns(int runs, const std::function<void()>& run, const std::function<void()>& after = {})
{
    return measure(runs, run, {}, after).median;
}

// A title padded to `width` characters (not bytes: the titles are Cyrillic).
inline QByteArray padded(const char* title, int width = 58)
{
    return QString::fromUtf8(title).leftJustified(width).toUtf8();
}

// One line of a result table: title, min / median / max and the goal (none when 0).
inline void printRow(const char* title, const Stats& s, double goalMs = 0)
{
    std::printf("%s %8.1f %8.1f %8.1f", padded(title).constData(), s.min, s.median, s.max);
    if (goalMs > 0)
        std::printf("   <= %3.0f %s", goalMs, s.median <= goalMs ? "met" : "MISSED");
    std::printf("\n");
    std::fflush(stdout);
}

// The resident set of this process in MiB, now ("VmRSS") or at its peak ("VmHWM").
inline double residentMiB(const char* field)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kib = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kib = std::atof(line + n + 1);
    std::fclose(f);
    return kib / 1024.0;
}

// A working database copied from the template into `dir`, open in Shared.MainConnection.
inline db::Connection& openFreshWorkingDatabase(const QTemporaryDir& dir)
{
    files::setProgramFolder(dir.path());
    const QString path = dir.path() + "/" + schema::kWorkingFile;
    if (!QFile::copy(files::assetPath(schema::kTemplateFile), path))
        throw std::runtime_error("no template");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Shared.MainConnection = db::Connection::open(path);
    return *Shared.MainConnection;
}

// The heap in use, in MiB: what the program holds, apart from what the allocator keeps free.
inline double heapInUseMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576.0;
}

} // namespace bench
