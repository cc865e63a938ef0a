#include "shell/login_store.h"

#include "platform/files/file_ops.h"
#include "platform/files/paths.h"
#include "shared/shared_variables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell::login {

namespace {

const QString kFileName = QStringLiteral("Syspas.sys");
const QByteArray kDigestMark = QByteArrayLiteral("$argon2id$");

// Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 is unused.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

QChar fromCp1251(unsigned char b)
{
    if (b < 0x80)
        return QChar(b);
    if (b >= 0xC0)
        return QChar(char16_t(0x0410 + (b - 0xC0)));
    return QChar(kHigh[b - 0x80]);
}

// -1 when the character has no code in the page.
int toCp1251(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)
        return 0xC0 + (u - 0x0410);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u)
            return int(0x80 + i);
    return -1;
}

// K / i to the nearest whole number, halves to even.
int shiftAt(int shift, int position)
{
    return int(std::nearbyint(double(shift) / double(position)));
}

QString decodeName(const QByteArray& bytes)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    text.clear();
    for (char b : bytes)
        text += fromCp1251(static_cast<unsigned char>(b));
    return text;
}

// The two quoted fields of the login line, `"name","record"`; a doubled quote inside a field
// stands for one quote. False when the line has any other shape.
bool parseLoginLine(const QByteArray& line, QByteArray& name, QByteArray& record)
{
    int i = 0;
    const int n = line.size();
    auto field = [&](QByteArray& out) {
        if (i >= n || line[i] != '"')
            return false;
        ++i;
        out.clear();
        while (i < n) {
            if (line[i] == '"') {
                if (i + 1 < n && line[i + 1] == '"') {
                    out += '"';
                    i += 2;
                    continue;
                }
                ++i;
                return true;
            }
            out += line[i++];
        }
        return false;
    };
    if (!field(name) || i >= n || line[i] != ',')
        return false;
    ++i;
    return field(record) && i == n;
}

QByteArray quoted(const QByteArray& value)
{
    QByteArray out = value;
    out.replace('"', "\"\"");
    return '"' + out + '"';
}

bool ensureSodium()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString errnoText() { return files::systemErrorText(errno); }

// Writes the file atomically with mode 0600, creating its folder (0700) when missing. On failure
// returns false and a reason in *error; the old file is left as it was. `*flushed` tells whether
// the rename also reached the disk.
bool writePrivately(const QString& path, const QByteArray& bytes, QString* error, bool* flushed)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("нельзя создать папку ") + folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray temp = target + ".tmp";

    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(errnoText());
    const char* p = bytes.constData();
    ssize_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const QString why = errnoText();
            ::close(fd);
            ::unlink(temp.constData());
            return fail(why);
        }
        p += n;
        left -= n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const QString why = errnoText();
        ::unlink(temp.constData());
        return fail(why);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const QString why = errnoText();
        ::unlink(temp.constData());
        return fail(why);
    }
    // The rename itself must survive a power cut.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    if (flushed)
        *flushed = synced;
    return true;
}

int shiftIn(const QString& folder)
{
    QSettings settings(folder + QStringLiteral("/Torvex.ini"), QSettings::IniFormat);
    bool ok = false;
    const int value = settings.value(QStringLiteral("login/scrambleShift"), kDefaultScrambleShift).toInt(&ok);
    return ok && value > 0 ? value : kDefaultScrambleShift;
}

// A login an earlier version kept elsewhere goes to the one login file, its shift setting along
// when the new folder has none. The old file is removed only once the new one is on the disk.
// False when the new one could not be written.
bool moveFormerLogin(const QString& from, const QString& to)
{
    QFile old(from);
    if (!old.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = old.readAll();
    old.close();
    const QString settings = QStringLiteral("/Torvex.ini");
    const QString formerSettings = QFileInfo(from).absolutePath() + settings;
    const QString oneSettings = QFileInfo(to).absolutePath() + settings;
    if (QFileInfo(formerSettings).isFile() && !QFileInfo::exists(oneSettings)) {
        QFile f(formerSettings);
        if (!f.open(QIODevice::ReadOnly) || !writePrivately(oneSettings, f.readAll(), nullptr, nullptr))
            return false;
    }
    bool flushed = false;
    if (!writePrivately(to, bytes, nullptr, &flushed))
        return false;
    if (flushed) {
        // The login is in place: an old file left behind is never read again.
        try {
            files::removeFile(from);
        } catch (const files::FileError&) {
        }
    }
    return true;
}

} // namespace

bool LocateLoginFile()
{
    Shared.FileNumber = 1;
    Shared.WindowsFolder = files::configFolder();
    Shared.PasswordFilePath = Shared.WindowsFolder + QChar('/') + kFileName;
    if (QFileInfo(Shared.PasswordFilePath).isFile())
        return true;
    // A login an earlier version stored for the default folder keeps guarding it: moved to the
    // one login file, or read where it lies when it cannot be moved.
    const QString former = files::formerConfigFolder();
    const QString old = former + QChar('/') + kFileName;
    if (former.isEmpty() || !QFileInfo(old).isFile())
        return false;
    if (!moveFormerLogin(old, Shared.PasswordFilePath)) {
        Shared.WindowsFolder = former;
        Shared.PasswordFilePath = old;
    }
    return true;
}

int scrambleShift() { return shiftIn(files::configFolder()); }

bool isDigestRecord(const QByteArray& field) { return field.startsWith(kDigestMark); }

bool looksLikeDigest(const QByteArray& field)
{
    // A mark that lost or changed a letter, the cost settings of a digest, or the long shape of
    // one ($id$fields$salt$hash): a password of the old form is never that.
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression kMark(QStringLiteral("^\\$?argon"), ci);
    static const QRegularExpression kCost(QStringLiteral("\\$m=\\d+,t=\\d+,p=\\d+\\$"), ci);
    static const QRegularExpression kShape(QStringLiteral("^\\$[a-z0-9-]+(\\$[a-z0-9=,+/.-]+){3,}$"), ci);
    const QString text = QString::fromLatin1(field);
    return kMark.match(text).hasMatch() || kCost.match(text).hasMatch()
        || (field.size() >= 32 && kShape.match(text).hasMatch());
}

bool readLoginFile(const QString& path, StoredLogin& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    out = StoredLogin{};
    QByteArray name, record;
    // An empty file, stray bytes or a broken digest are no login anyone could pass: the record
    // is damaged, never read as an empty password.
    if (!parseLoginLine(line, name, record)) {
        out.damaged = true;
        return true;
    }
    out.userName = decodeName(name);
    if (isDigestRecord(record)) {
        out.record = QString::fromLatin1(record);
        out.damaged = !ensureSodium()
            || crypto_pwhash_str_needs_rehash(record.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                              crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0;
    } else if (looksLikeDigest(record)) {
        out.record = QString::fromLatin1(record);
        out.damaged = true;
    } else {
        bool ok = true;
        out.scrambled = true;
        out.record = unscramble(record, shiftIn(QFileInfo(path).absolutePath()), &ok);
        out.damaged = !ok;
    }
    return true;
}

bool passwordMatches(const StoredLogin& login, const QString& typed)
{
    if (login.damaged)
        return false;
    if (login.scrambled)
        return typed == login.record;
    if (!ensureSodium())
        return false;
    const QByteArray digest = login.record.toLatin1();
    const QByteArray password = typed.toUtf8();
    return crypto_pwhash_str_verify(digest.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

QString makeDigestRecord(const QString& password)
{
    if (!ensureSodium())
        return QString();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool writeLoginFile(const QString& path, const QString& userName, const QString& record,
                    QString* error)
{
    if (record.isEmpty()) {
        if (error)
            *error = QStringLiteral("не удалось получить свертку пароля");
        return false;
    }
    const QByteArray line = quoted(userName.toUtf8()) + ',' + quoted(record.toLatin1()) + "\r\n";
    return writePrivately(path, line, error, nullptr);
}

QByteArray scramble(const QString& password, int shift)
{
    QByteArray out;
    for (int i = 0; i < password.size(); ++i) {
        const int code = toCp1251(password[i]) - shiftAt(shift, i + 1);
        out += char(static_cast<unsigned char>(code & 0xFF));
    }
    return out;
}

QString unscramble(const QByteArray& record, int shift, bool* ok)
{
    QString out;
    bool good = true;
    for (int i = 0; i < record.size(); ++i) {
        const int code = static_cast<unsigned char>(record[i]) + shiftAt(shift, i + 1);
        if (code < 0 || code > 255) {
            good = false;
            continue;
        }
        out += fromCp1251(static_cast<unsigned char>(code));
    }
    if (ok)
        *ok = good;
    return out;
}

} // namespace shell::login
