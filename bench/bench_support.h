#pragma once
// What the benchmarks share: medians of timed runs and a fresh working database.

#include "platform/db/connection.h"
#include "platform/files/paths.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Median time of `runs` runs in milliseconds; `after` runs untimed after each one.
inline double timeRuns(int runs, const std::function<void()>& run, const std::function<void()>& after = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (after)
            after();
    }
    return median(ms);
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

} // namespace bench
