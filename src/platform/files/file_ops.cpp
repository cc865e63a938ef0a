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

QString reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

[[noreturn]] void fail(const QString& what, const QString& path)
{
    throw FileError(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason()));
}

std::function<void(const QString&)> g_writeFault;

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

void writeAll(int fd, const char* data, size_t size, const QString& path)
{
    while (size > 0) {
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

void syncFile(const QString& path)
{
    Fd f;
    f.fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0)
        fail(QStringLiteral("Не удалось открыть"), path);
    if (::fsync(f.fd) != 0)
        fail(QStringLiteral("Не удалось сохранить на диск"), path);
}

void syncFolder(const QString& folder)
{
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
    if (info.exists() || info.isSymLink())
        throw FileError(QStringLiteral("На месте папки %1 находится файл")
                            .arg(QDir::toNativeSeparators(folder)));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Не удалось создать папку"), folder);
    syncFolder(folderOf(folder));
}

void copyFileSafely(const QString& from, const QString& to)
{
    Fd in;
    in.fd = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        fail(QStringLiteral("Не удалось открыть"), from);

    const QString folder = folderOf(to);
    QByteArray tmpl = native(folder + QStringLiteral("/.") + QFileInfo(to).fileName() + QStringLiteral(".XXXXXX"));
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
            writeAll(out.fd, buf.data(), static_cast<size_t>(n), tmp);
        }
        if (::fchmod(out.fd, 0644) != 0)
            fail(QStringLiteral("Не удалось задать права"), tmp);
        if (::fsync(out.fd) != 0)
            fail(QStringLiteral("Не удалось сохранить на диск"), tmp);
        if (::close(out.fd) != 0) {
            out.fd = -1;
            fail(QStringLiteral("Ошибка записи"), tmp);
        }
        out.fd = -1;
        if (::rename(tmpl.constData(), native(to).constData()) != 0)
            fail(QStringLiteral("Не удалось заменить"), to);
    } catch (...) {
        ::unlink(tmpl.constData());
        throw;
    }
    syncFolder(folder);
}

void moveFileSafely(const QString& from, const QString& to)
{
    if (g_writeFault)
        g_writeFault(to);
    syncFile(from);
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        if (errno != EXDEV)
            fail(QStringLiteral("Не удалось переместить ") + QDir::toNativeSeparators(from) + QStringLiteral(" в"), to);
        copyFileSafely(from, to);
        removeFile(from);
        return;
    }
    syncFolder(folderOf(to));
    if (folderOf(from) != folderOf(to))
        syncFolder(folderOf(from));
}

void setWriteFault(std::function<void(const QString& to)> fault) { g_writeFault = std::move(fault); }

void renameFile(const QString& from, const QString& to)
{
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(QStringLiteral("Не удалось переименовать ") + QDir::toNativeSeparators(from) + QStringLiteral(" в"), to);
    syncFolder(folderOf(to));
    if (folderOf(from) != folderOf(to))
        syncFolder(folderOf(from));
}

void removeFile(const QString& path)
{
    if (::unlink(native(path).constData()) != 0) {
        if (errno == ENOENT)
            return;
        fail(QStringLiteral("Не удалось удалить"), path);
    }
    syncFolder(folderOf(path));
}

QString freeSetAsideName(const QString& path, const QString& stamp)
{
    const QFileInfo info(path);
    const QString base = info.absolutePath() + QChar('/') + info.completeBaseName() + QChar('-') + stamp;
    const QString ext = info.suffix().isEmpty() ? QString() : QChar('.') + info.suffix();
    QString name = base + ext;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QChar('-') + QString::number(n) + ext;
    return name;
}

bool FolderLock::tryLock(const QString& folder)
{
    unlock();
    const QString path = folder + QChar('/') + lockFileName();
    const int fd = ::open(native(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(QStringLiteral("Не удалось создать файл блокировки"), path);
    // flock belongs to the open file, so a second holder in this very process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return false;
        errno = err;
        fail(QStringLiteral("Не удалось заблокировать"), path);
    }
    // The holder's process number, for a person looking at the folder.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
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
