#include "shell/login_store.h"

#include "support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace {

using namespace shell::login;

class LoginStoreTest : public support::FolderTest {
protected:
    QString loginPath()
    {
        LocateLoginFile();
        return Shared.PasswordFilePath;
    }
    void writeRaw(const QByteArray& bytes)
    {
        QDir().mkpath(files::configFolder());
        QFile f(loginPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(LoginStoreTest, LocatesTheFileInTheConfigFolder)
{
    EXPECT_FALSE(LocateLoginFile());
    EXPECT_EQ(Shared.PasswordFilePath, files::configFolder() + "/Syspas.sys");
    writeRaw("\"a\",\"b\"\r\n");
    EXPECT_TRUE(LocateLoginFile());
}

TEST_F(LoginStoreTest, DigestRecordIsWrittenPrivatelyAndChecksExactly)
{
    const QString record = makeDigestRecord(QStringLiteral("Пароль1"));
    ASSERT_TRUE(record.startsWith("$argon2id$"));
    EXPECT_NE(record, makeDigestRecord(QStringLiteral("Пароль1"))) << "salt must differ";

    // A folder left open to others is narrowed before the file goes in.
    const QByteArray folder = QFile::encodeName(files::configFolder());
    QDir().mkpath(files::configFolder());
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    QString error;
    ASSERT_TRUE(writeLoginFile(loginPath(), QStringLiteral("Иван \"Ив\""), record, &error)) << error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(loginPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(QFileInfo::exists(loginPath() + ".tmp"));
    QFile raw(loginPath());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("Пароль1"));

    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    EXPECT_EQ(login.userName, QStringLiteral("Иван \"Ив\""));
    EXPECT_FALSE(login.scrambled);
    struct Case { const char* typed; bool ok; };
    for (const Case& c : {Case{"Пароль1", true}, Case{"пароль1", false}, Case{"Пароль", false},
                          Case{"Пароль1 ", false}, Case{"", false}})
        EXPECT_EQ(passwordMatches(login, QString::fromUtf8(c.typed)), c.ok) << c.typed;
}

TEST_F(LoginStoreTest, EmptyPasswordCanBeStoredAndChecked)
{
    QString error;
    ASSERT_TRUE(writeLoginFile(loginPath(), "u", makeDigestRecord(QString()), &error));
    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    EXPECT_TRUE(passwordMatches(login, QString()));
    EXPECT_FALSE(passwordMatches(login, "x"));
}

TEST_F(LoginStoreTest, OldScrambledRecordIsRead)
{
    // Shift 32: positions 1..3 shift by 32, 16, 11 (10.67 rounded).
    EXPECT_EQ(scramble(QStringLiteral("abc"), 32), QByteArray("A" "R" "X"));
    for (const QString& pw : {QStringLiteral("Секрет"), QStringLiteral(" сыр "), QStringLiteral("Ёж2004"),
                              QStringLiteral("abcdefghij")}) {
        const QByteArray scrambled = scramble(pw, kDefaultScrambleShift);
        writeRaw("\"\xc8\xe2\xe0\xed\",\"" + scrambled + "\"\r\n"); // "Иван" in the Cyrillic page
        StoredLogin login;
        ASSERT_TRUE(readLoginFile(loginPath(), login));
        EXPECT_EQ(login.userName, QStringLiteral("Иван"));
        EXPECT_TRUE(login.scrambled);
        EXPECT_FALSE(login.damaged);
        EXPECT_EQ(login.record, pw);
        EXPECT_TRUE(passwordMatches(login, pw));
        EXPECT_FALSE(passwordMatches(login, pw.toUpper() == pw ? pw.toLower() : pw.toUpper()));
    }
}

TEST_F(LoginStoreTest, ShiftComesFromTheSetting)
{
    EXPECT_EQ(scrambleShift(), kDefaultScrambleShift);
    {
        QSettings s(files::configFolder() + "/Torvex.ini", QSettings::IniFormat);
        s.setValue("login/scrambleShift", 20);
    }
    EXPECT_EQ(scrambleShift(), 20);
    writeRaw("\"u\",\"" + scramble("pass", 20) + "\"\r\n");
    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    EXPECT_EQ(login.record, "pass");
}

TEST_F(LoginStoreTest, RecordBeyondTheCodePageIsDamagedAndNeverAccepted)
{
    writeRaw("\"u\",\"\xf0\xf0\"\r\n"); // 0xF0 + 32 leaves the page
    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    EXPECT_TRUE(login.damaged);
    EXPECT_FALSE(passwordMatches(login, login.record));
    EXPECT_FALSE(passwordMatches(login, QString()));
}

TEST_F(LoginStoreTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    writeRaw("\"old\",\"x\"\r\n");
    // A file standing where the folder should be.
    QString error;
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    error.clear();
    EXPECT_FALSE(writeLoginFile(path("blocker/Syspas.sys"), "u", makeDigestRecord("p"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A folder standing where the file should be: the rename fails, nothing is left behind.
    QDir().mkpath(path("cfg/Syspas.sys"));
    error.clear();
    EXPECT_FALSE(writeLoginFile(path("cfg/Syspas.sys"), "u", makeDigestRecord("p"), &error));
    EXPECT_FALSE(QFile::exists(path("cfg/Syspas.sys.tmp")));

    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    EXPECT_EQ(login.userName, "old");
}

} // namespace
