/*
 * Copies, moves, renames and removes files with POSIX calls and flushes the folder once a name in
 * it has changed. A failed call goes through fail(), which turns errno into a FileError; a failed
 * flush after the change goes through syncChangedFolder() and comes out as NotSyncedError, and
 * callers here branch on that difference. Moving and setting aside are built from the copy, rename
 * and remove steps. FolderLock stands apart and keeps a descriptor open for as long as its lock is
 * held.
 */
#include "platform/files/file_ops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString reason() { return systemErrorText(errno); }

// Reads errno through reason(), so call it straight after the failed system call; another call in
// between may overwrite the cause.
[[noreturn]] void fail(const QString& what, const QString& path)
{
    throw FileError(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason()));
}

std::function<void(const QString&)> g_writeFault;
std::function<void(const char*, const QString&)> g_stepHook;

void step(const char* name, const QString& path)
{
    if (g_stepHook)
        g_stepHook(name, path);
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// The folder sync after a change that has already taken place.
void syncChangedFolder(const QString& folder)
{
    // Callers have already created, renamed or removed something, so a plain FileError would
    // wrongly suggest that nothing happened.
    try {
        syncFolder(folder);
    } catch (const NotSyncedError&) {
        throw;
    } catch (const FileError& e) {
        throw NotSyncedError(e.message());
    }
}

// Closes the descriptor on the way out, exceptions included. -1 means that none is held, so code
// that closes by hand must set it back to -1.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

void writeAll(int fd, const char* data, size_t size, const QString& path)
{
    while (size > 0) {
        // write() may take only part of the data: of 1000 bytes it may accept 600, and the loop
        // goes on with the other 400 from data + 600.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Ошибка записи"), path);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

} // namespace

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("нет места на диске");
    case EDQUOT: return QStringLiteral("превышена дисковая квота");
    case EACCES: return QStringLiteral("нет прав доступа");
    case EPERM: return QStringLiteral("операция не разрешена");
    case EROFS: return QStringLiteral("диск доступен только для чтения");
    case ENOENT: return QStringLiteral("файл или папка не найдены");
    case EEXIST: return QStringLiteral("файл уже существует");
    case EISDIR: return QStringLiteral("на этом месте находится папка");
    case ENOTDIR: return QStringLiteral("часть пути не является папкой");
    case ENOTEMPTY: return QStringLiteral("папка не пуста");
    case EBUSY: return QStringLiteral("файл занят");
    case EIO: return QStringLiteral("ошибка ввода-вывода диска");
    case EMFILE:
    case ENFILE: return QStringLiteral("открыто слишком много файлов");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя файла");
    case EXDEV: return QStringLiteral("файлы на разных дисках");
    default:
        return QStringLiteral("системная ошибка %1 (%2)")
            .arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

void syncFile(const QString& path)
{
    step("sync", path);
    Fd f;
    f.fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0)
        fail(QStringLiteral("Не удалось открыть"), path);
    if (::fsync(f.fd) != 0)
        fail(QStringLiteral("Не удалось сохранить на диск"), path);
}

void syncFolder(const QString& folder)
{
    step("sync", folder);
    Fd f;
    f.fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (f.fd < 0)
        fail(QStringLiteral("Не удалось открыть папку"), folder);
    if (::fsync(f.fd) != 0)
        fail(QStringLiteral("Не удалось сохранить на диск папку"), folder);
}

void ensureFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return;
    // exists() follows links and is false for a broken one, so isSymLink() is asked as well. No
    // system call has failed here, so the message is built without errno.
    if (info.exists() || info.isSymLink())
        throw FileError(QStringLiteral("На месте папки %1 находится файл")
                            .arg(QDir::toNativeSeparators(folder)));
    step("create", folder);
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Не удалось создать папку"), folder);
    syncChangedFolder(folderOf(folder));
}

void copyFileSafely(const QString& from, const QString& to)
{
    Fd in;
    in.fd = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        fail(QStringLiteral("Не удалось открыть"), from);

    const QString folder = folderOf(to);
    // The temporary file lies beside the target because rename() cannot cross file systems. For
    // "/d/a.db" the template is "/d/.a.db.XXXXXX", and mkostemp() writes the letters it chose into
    // tmpl itself.
    QByteArray tmpl = native(folder + QStringLiteral("/.") + QFileInfo(to).fileName() + QStringLiteral(".XXXXXX"));
    step("create", QFile::decodeName(tmpl));
    Fd out;
    out.fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (out.fd < 0)
        fail(QStringLiteral("Не удалось создать временный файл в папке"), folder);
    const QString tmp = QFile::decodeName(tmpl);
    try {
        if (g_writeFault)
            g_writeFault(to);
        std::vector<char> buf(1 << 20);
        for (;;) {
            const ssize_t n = ::read(in.fd, buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(QStringLiteral("Ошибка чтения"), from);
            }
            if (n == 0)
                break;
            step("write", tmp);
            writeAll(out.fd, buf.data(), static_cast<size_t>(n), tmp);
        }
        // mkostemp() creates the file with mode 0600, which would otherwise stay with the copy;
        // 0644 lets other users read it. The source's own mode is not carried over.
        if (::fchmod(out.fd, 0644) != 0)
            fail(QStringLiteral("Не удалось задать права"), tmp);
        // Flushed before the rename: otherwise a power cut could leave the target's name on a file
        // whose contents never reached the disk.
        step("sync", tmp);
        if (::fsync(out.fd) != 0)
            fail(QStringLiteral("Не удалось сохранить на диск"), tmp);
        if (::close(out.fd) != 0) {
            // Linux gives the descriptor up even when close() fails, so the destructor must not
            // close the same number again.
            out.fd = -1;
            fail(QStringLiteral("Ошибка записи"), tmp);
        }
        out.fd = -1;
        step("rename", to);
        if (::rename(tmpl.constData(), native(to).constData()) != 0)
            fail(QStringLiteral("Не удалось заменить"), to);
    } catch (...) {
        ::unlink(tmpl.constData());
        throw;
    }
    // Outside the try block: the temporary name is gone by now, and a failure here no longer means
    // that the copy is missing.
    syncChangedFolder(folder);
}

void moveFileSafely(const QString& from, const QString& to, bool* moved)
{
    if (g_writeFault)
        g_writeFault(to);
    syncFile(from);
    step("rename", to);
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        // rename() answers EXDEV when the two paths lie on different file systems; just this case
        // falls back to copying.
        if (errno != EXDEV)
            fail(QStringLiteral("Не удалось переместить ") + QDir::toNativeSeparators(from) + QStringLiteral(" в"), to);
        try {
            copyFileSafely(from, to);
        } catch (const NotSyncedError&) {
            if (moved)
                *moved = true;
            throw;
        }
        if (moved)
            *moved = true;
        // Reached after the copy has been flushed. If unlinking fails, moved is already true and
        // both names hold the file.
        removeFile(from);
        return;
    }
    if (moved)
        *moved = true;
    // The new name is flushed before the loss of the old one; within one folder a single flush
    // covers both.
    syncChangedFolder(folderOf(to));
    if (folderOf(from) != folderOf(to))
        syncChangedFolder(folderOf(from));
}

void setWriteFault(std::function<void(const QString& to)> fault) { g_writeFault = std::move(fault); }

void setStepHook(std::function<void(const char* step, const QString& path)> hook) { g_stepHook = std::move(hook); }

void renameFile(const QString& from, const QString& to)
{
    step("rename", to);
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(QStringLiteral("Не удалось переименовать ") + QDir::toNativeSeparators(from) + QStringLiteral(" в"), to);
    syncChangedFolder(folderOf(to));
    if (folderOf(from) != folderOf(to))
        syncChangedFolder(folderOf(from));
}

void removeFile(const QString& path)
{
    step("remove", path);
    if (::unlink(native(path).constData()) != 0) {
        if (errno == ENOENT)
            return;
        fail(QStringLiteral("Не удалось удалить"), path);
    }
    syncChangedFolder(folderOf(path));
}

QString freeSetAsideName(const QString& path, const QString& stamp)
{
    const QFileInfo info(path);
    // Only the last suffix is split off: "/d/a.b.db" with the stamp "s" becomes "/d/a.b-s.db",
    // then "/d/a.b-s-2.db", "/d/a.b-s-3.db" and so on.
    const QString base = info.absolutePath() + QChar('/') + info.completeBaseName() + QChar('-') + stamp;
    const QString ext = info.suffix().isEmpty() ? QString() : QChar('.') + info.suffix();
    // A leftover journal counts as taken because SQLite could apply it to the database that is
    // given this name.
    auto taken = [](const QString& name) { return QFileInfo::exists(name) || QFileInfo::exists(journalOf(name)); };
    QString name = base + ext;
    for (int n = 2; taken(name); ++n)
        name = base + QChar('-') + QString::number(n) + ext;
    return name;
}

QString journalOf(const QString& database) { return database + QStringLiteral("-journal"); }

void setAsideDatabase(const QString& from, const QString& to)
{
    const QString journal = journalOf(from);
    if (!QFileInfo::exists(journal)) {
        renameFile(from, to);
        return;
    }
    // Two renames would leave one name with the file and without its journal in between.
    try {
        copyFileSafely(journal, journalOf(to));
        copyFileSafely(from, to);
    } catch (const NotSyncedError& e) {
        // The file keeps its old name until its copies are surely on the disk.
        throw FileError(e.message());
    }
    removeFile(from);
    removeFile(journal);
}

bool FolderLock::tryLock(const QString& folder)
{
    // A lock already held by this object is dropped first, even if the new attempt then fails.
    unlock();
    const QString path = folder + QChar('/') + lockFileName();
    const int fd = ::open(native(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(QStringLiteral("Не удалось создать файл блокировки"), path);
    // flock belongs to the open file, so a second holder in this very process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() may change errno, so the cause is kept across it.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return false;
        errno = err;
        fail(QStringLiteral("Не удалось заблокировать"), path);
    }
    // The holder's process number, for a person looking at the folder.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    // Emptied only once the lock is held, so a refused process leaves the holder's number alone.
    // Failing to write the number does not affect the lock.
    if (::ftruncate(fd, 0) == 0)
        (void)!::write(fd, pid.constData(), pid.size());
    fd_ = fd;
    return true;
}

void FolderLock::unlock()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace files
