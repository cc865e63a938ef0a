#pragma once
// File steps that never leave a half-written file in place: copies go to a temporary file in
// the destination folder, are synced and renamed over the target, and the folder is synced.

#include <QString>

#include <functional>
#include <stdexcept>

namespace files {

// A failed file step, with a message for the user.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A step that took place (the file is under its new name, or gone) but whose folder could not
// be flushed to the disk afterwards. The files are as the step leaves them; only a power cut
// could still undo it.
class NotSyncedError : public FileError {
public:
    using FileError::FileError;
};

// The reason of a failed system call in Russian; an uncommon one keeps the system's own text
// in brackets.
QString systemErrorText(int error);

// Flushes a file's or a folder's contents to the disk. Throws FileError.
void syncFile(const QString& path);
void syncFolder(const QString& folder);

// Creates the folder (and its parents) when missing; fails when something else stands there.
void ensureFolder(const QString& folder);

// Copies `from` over `to`: the copy is written and synced under a temporary name beside `to`,
// then renamed over it, and the folder is synced. On failure `to` is as it was and no
// temporary file is left, except that a failing folder sync after the rename throws
// NotSyncedError with `to` already holding the copy.
void copyFileSafely(const QString& from, const QString& to);

// Moves a finished file over `to`: it is synced, renamed, and both folders are synced. Across
// file systems it is copied as by copyFileSafely and then removed. `*moved` (when given) turns
// true as soon as `to` holds the file, so a caller can tell a failure after that point.
void moveFileSafely(const QString& from, const QString& to, bool* moved = nullptr);

// Test seam: while set, called with the target before copyFileSafely or moveFileSafely write; a
// FileError it throws fails the step the way a full or broken disk would.
void setWriteFault(std::function<void(const QString& to)> fault);

// Test seam: while set, called before every step that changes a file or a folder (create,
// write, sync, rename, remove), with the step's name and path. A FileError it throws fails
// that step; a test may also end the process there.
void setStepHook(std::function<void(const char* step, const QString& path)> hook);

// Renames `from` to `to` (same file system), replacing `to`, and syncs the folder(s). A failing
// sync after the rename throws NotSyncedError.
void renameFile(const QString& from, const QString& to);

// Removes the file and syncs its folder; a missing file is no failure. A failing sync after the
// removal throws NotSyncedError.
void removeFile(const QString& path);

// A free name beside `path` for setting it aside: "<base>-<stamp>.<ext>", with a count added
// when that name, or its journal's name, is taken.
QString freeSetAsideName(const QString& path, const QString& stamp);

// The journal SQLite keeps beside a database file while a transaction is open or unfinished.
QString journalOf(const QString& database);

// Sets a database file aside under `to` together with its journal, so that at every moment
// each name holding the file also holds its journal: without a journal it is one rename; with
// one, both are copied under the new names first and the old names removed, file before
// journal (a journal left alone is harmless and is set aside by the next start). NotSyncedError
// means the file is under `to` (its journal may be left alone under the old name); any other
// failure leaves it under `from`.
void setAsideDatabase(const QString& from, const QString& to);

// Holds the lock of one folder while it lives: a second holder, in this process or another, is
// refused. The kernel lets go of it when the process ends, so a crash leaves no stale lock.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { unlock(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // True when the lock is now held; false when another holder has it. Throws FileError when
    // the lock file cannot be made.
    bool tryLock(const QString& folder);
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

    static QString lockFileName() { return QStringLiteral("Torvex.lock"); }

private:
    int fd_ = -1;
};

} // namespace files
