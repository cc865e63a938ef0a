#pragma once
// The life of the working database: restored from the backup at start, rebuilt into a fresh
// copy of the template and stored as the new backup at exit, put back from the backup on demand.
// The backup is the only copy of the data between runs, so no step destroys the last good copy:
// new files are written beside the old ones, checked, and renamed into place.

#include <QString>

namespace lifecycle {

// The files of one program folder.
QString workingFile();   // Склад.db
QString rebuildFile();   // Склад1.db
QString backupFolder();  // Резервная копия
QString backupFile();    // Резервная копия/Склад.db
QString templateFile();  // СкладПустой.db beside the program
QString helpFile();      // Справка.db beside the program

// Empty when the file is a sound database with the template's twelve tables and their fields in
// the template's order; otherwise what is wrong with it.
QString ValidateDatabaseFile(const QString& path);

struct Result {
    bool ok = true;
    QString message;  // what went wrong (already shown to the user)
    bool backupSaved = false;  // the exit failed only after the new backup was in place
    explicit operator bool() const { return ok; }
};

// Start of a run: takes the folder's lock, removes the temporary files of a killed run, keeps or
// sets aside a working file left by a run that ended without its exit (the user is asked) and a
// journal left without its file, restores the working file from the backup (or the template on
// the first run), and opens Shared.MainConnection on it and Shared.SecondConnection on the help
// database. Failures are shown in a message box; a failed start leaves every file with data as
// it was and the program must end.
Result StartDatabase();

// The exit rebuild. Expects Shared.MainConnection to be closed. Copies every table in key order
// into a fresh copy of the template in one transaction, checks it, replaces the backup
// atomically and deletes the working file last. On failure every file with data stays and the
// reason comes back (not shown).
Result CloseAndCompactDatabase();

// The exit: closes the connections, rebuilds and stores the backup, releases the recordsets
// and the folder lock. Runs once per run; a later call does nothing. A failure is shown. The
// caller ends the program afterwards. After a failed start no backup is written.
Result ExitSequence();

// Throws away the run's changes: the backup is copied beside the working file, checked and
// swapped in, and Shared.MainConnection reopened on it. Refused, with the working file
// untouched, when there is no backup or it is unusable. When the run went on with a working
// file left by an earlier run, the user is asked first and that file is set aside, not lost.
// Failures are shown.
Result SwitchToBackupDatabase();

// Whether a run is going on (started and not yet exited).
bool IsRunning();

// Back to "not running" without touching any file: closes the connections and lets go of the
// lock. For tests, between runs in one process.
void ResetLifecycle();

} // namespace lifecycle
