#include "shell/pending_calls.h"

#include "platform/files/paths.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <QFile>

namespace shell {

bool StartDatabaseCall()
{
    const QString working = files::programFile(schema::kWorkingFile);
    if (!QFile::exists(working))
        QFile::copy(files::assetPath(schema::kTemplateFile), working);
    QFile(working).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Shared.MainConnection = db::Connection::open(working);
    Shared.SecondConnection = db::Connection::open(files::assetPath(schema::kHelpFile));
    return true;
}

void ExitSequenceCall()
{
    if (Shared.MainConnection)
        Shared.MainConnection->close();
}

void SwitchToBackupDatabaseCall() {}

} // namespace shell
