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

// Flushes a file's or a folder's contents to the disk. Throws FileError.
void syncFile(const QString& path);
void syncFolder(const QString& folder);

// Creates the folder (and its parents) when missing; fails when something else stands there.
void ensureFolder(const QString& folder);

// Copies `from` over `to`: the copy is written and synced under a temporary name beside `to`,
// then renamed over it, and the folder is synced. On failure `to` is as it was and no
// temporary file is left.
void copyFileSafely(const QString& from, const QString& to);

// Moves a finished file over `to`: it is synced, renamed, and both folders are synced. Across
// file systems it is copied as by copyFileSafely and then removed.
void moveFileSafely(const QString& from, const QString& to);

// Test seam: while set, called with the target before copyFileSafely or moveFileSafely write; a
// FileError it throws fails the step the way a full or broken disk would.
void setWriteFault(std::function<void(const QString& to)> fault);

// Renames `from` to `to` (same file system), replacing `to`, and syncs the folder(s).
void renameFile(const QString& from, const QString& to);

// Removes the file and syncs its folder; a missing file is no failure.
void removeFile(const QString& path);

// A free name beside `path` for setting it aside: "<base>-<stamp>.<ext>", with a count added
// when that name is taken.
QString freeSetAsideName(const QString& path, const QString& stamp);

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
