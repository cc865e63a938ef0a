/*
 * Forwards each shell call to lifecycle, reducing the result of StartDatabase to its ok flag.
 */
#include "shell/pending_calls.h"

#include "shared/database_lifecycle.h"

namespace shell {

bool StartDatabaseCall() { return lifecycle::StartDatabase().ok; }

void ExitSequenceCall() { lifecycle::ExitSequence(); }

void SwitchToBackupDatabaseCall() { lifecycle::SwitchToBackupDatabase(); }

} // namespace shell
