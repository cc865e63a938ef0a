#pragma once
// The database life cycle, as the shell calls it.

#include <QString>

namespace shell {

// Restores and opens the database; false when the program must end (already reported).
bool StartDatabaseCall();
// The exit: rebuild, backup, release. Runs once.
void ExitSequenceCall();
void SwitchToBackupDatabaseCall();

} // namespace shell
