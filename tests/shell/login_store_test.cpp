/*
 * Checks where the login file is looked for, how it is written and read, and which passwords its
 * record accepts. LocateLoginFile puts the path into Shared.PasswordFilePath, readLoginFile fills
 * a StoredLogin from that file, and passwordMatches compares a typed password with it. Records
 * come in two forms, an Argon2id digest and an older scrambled text, and a record that fits
 * neither is marked damaged. Later fixtures drive the login window over damaged files and move a
 * login from its former place, with HOME and TORVEX_FOLDER changed for the length of a test.
 */
#include "shell/login_store.h"

#include "shell/login_window.h"
#include "shell_fixture.h"
#include "support/fixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstring>

#include <sys/stat.h>

namespace {

using namespace shell::login;

class LoginStoreTest : public support::FolderTest {
protected:
    // Locating comes first because it sets the path, and it does so whether or not the file
    // exists. Tests can therefore use the result for a file they are about to write.
    QString loginPath()
    {
        LocateLoginFile();
        return Shared.PasswordFilePath;
    }
    void writeRaw(const QByteArray& bytes)
    {
        // Opening a file for writing doesn't create its folder, so the folder is made first. A
        // failed ASSERT here ends this helper alone, and the calling test goes on.
        QDir().mkpath(files::configFolder());
        QFile f(loginPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(LoginStoreTest, LocatesTheFileInTheConfigFolder)
{
    // The return value tells whether the file is there. The path is filled in even when it is not.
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
    // Read access for group and others is granted on purpose, so that 0700 further down can only
    // come from the write.
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    QString error;
    // The quotes inside the name test the file format, whose fields are themselves enclosed in
    // quotes. The name must come back unchanged.
    ASSERT_TRUE(writeLoginFile(loginPath(), QStringLiteral("Иван \"Ив\""), record, &error)) << error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(loginPath()).constData(), &st), 0);
    // The mask drops the file type and leaves the permission bits: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The temporary name must be gone once the write has succeeded.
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
    // The wrong entries differ by the case of one letter, a missing last character, a trailing
    // space, or are empty. None may be trimmed or folded into a match.
    struct Case { const char* typed; bool ok; };
    for (const Case& c : {Case{"Пароль1", true}, Case{"пароль1", false}, Case{"Пароль", false},
                          Case{"Пароль1 ", false}, Case{"", false}})
        EXPECT_EQ(passwordMatches(login, QString::fromUtf8(c.typed)), c.ok) << c.typed;
}

TEST_F(LoginStoreTest, EmptyPasswordCanBeStoredAndChecked)
{
    QString error;
    // An empty password gets a digest like any other, so a login that has one differs from a file
    // with no usable record.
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
    // The samples cover Cyrillic letters, spaces at both ends, "Ё" with digits, and ten
    // characters, where the divided shift has become small.
    for (const QString& pw : {QStringLiteral("Секрет"), QStringLiteral(" сыр "), QStringLiteral("Ёж2004"),
                              QStringLiteral("abcdefghij")}) {
        const QByteArray scrambled = scramble(pw, kDefaultScrambleShift);
        writeRaw("\"\xc8\xe2\xe0\xed\",\"" + scrambled + "\"\r\n"); // "Иван" in the Cyrillic page
        StoredLogin login;
        ASSERT_TRUE(readLoginFile(loginPath(), login));
        EXPECT_EQ(login.userName, QStringLiteral("Иван"));
        EXPECT_TRUE(login.scrambled);
        EXPECT_FALSE(login.damaged);
        // For a scrambled record the reader already undoes the shift, so record holds the password
        // itself, not the stored bytes.
        EXPECT_EQ(login.record, pw);
        EXPECT_TRUE(passwordMatches(login, pw));
        // Picks whichever case differs from the password, so the wrong entry can never equal the
        // right one.
        EXPECT_FALSE(passwordMatches(login, pw.toUpper() == pw ? pw.toLower() : pw.toUpper()));
    }
}

TEST_F(LoginStoreTest, ShiftComesFromTheSetting)
{
    EXPECT_EQ(scrambleShift(), kDefaultScrambleShift);
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, and
        // the shift is read from the file right after.
        QSettings s(files::configFolder() + "/Torvex.ini", QSettings::IniFormat);
        s.setValue("login/scrambleShift", 20);
    }
    EXPECT_EQ(scrambleShift(), 20);
    // A shift of 20 lowers the four characters by 20, 10, 7 (6.67 rounded) and 5. Reading with any
    // other base shift would not give "pass" back.
    writeRaw("\"u\",\"" + scramble("pass", 20) + "\"\r\n");
    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    EXPECT_EQ(login.record, "pass");
}

TEST_F(LoginStoreTest, RecordBeyondTheCodePageIsDamagedAndNeverAccepted)
{
    // Both bytes fail, the second one too: 240 + 32 = 272 and 240 + 16 = 256, where a byte ends at
    // 255.
    writeRaw("\"u\",\"\xf0\xf0\"\r\n"); // 0xF0 + 32 leaves the page
    StoredLogin login;
    // Reading returns true for a damaged record as well, so a caller has to look at the damaged
    // flag and not just at the result.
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
    // With a plain file of that name in the way, no folder can be made there, and the write must
    // fail with a text in error.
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

    // The failed writes went to other paths, and the login stored at the start must still read as
    // it was.
    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    EXPECT_EQ(login.userName, "old");
}

// The password the digests of the damaged files below were made from.
const QString kRightPassword = QStringLiteral("Пароль1");

// Files that hold no login anyone could check: none of them lets an empty password in, and a
// digest whose mark lost or changed a letter lets not even its own password in.
std::vector<std::pair<const char*, QByteArray>> damagedFiles()
{
    // Static, so the costly digest is made once, and every altered record below starts from the
    // same one.
    static const QByteArray digest = makeDigestRecord(kRightPassword).toLatin1();
    // Swaps the ten characters of "$argon2id$" for the given mark and leaves salt and hash as they
    // were. The mark is then the one reason why the right password can be refused.
    auto marked = [](const char* mark) {
        QByteArray record = digest;
        record.replace(0, int(std::strlen("$argon2id$")), mark);
        return "\"u\",\"" + record + "\"\r\n";
    };
    return {
        {"empty file", QByteArray()},
        {"random bytes", QByteArray::fromHex("8f03e1d27a00c4b9ff5e21aa0d0a6b")},
        {"one field", QByteArray("\"u\"\r\n")},
        {"fields without quotes", QByteArray("u,x\r\n")},
        {"text after the fields", QByteArray("\"u\",\"x\"garbage\r\n")},
        {"unclosed field", QByteArray("\"u\",\"x\r\n")},
        {"digest that does not parse", QByteArray("\"u\",\"$argon2id$v=19$m=1,t=1,p=1$broken\"\r\n")},
        {"mark with a changed letter", marked("$argon2hd$")},
        {"mark in capitals", marked("$Argon2id$")},
        {"mark that lost a letter", marked("$argon2i$")},
        {"mark that lost its dollar", marked("argon2id$")},
        {"mark changed at its start", marked("$brgon2id$")},
    };
}

TEST_F(LoginStoreTest, RecordThatDoesNotParseIsDamaged)
{
    for (const auto& [name, bytes] : damagedFiles()) {
        SCOPED_TRACE(name);
        writeRaw(bytes);
        StoredLogin login;
        // Even an empty file counts as read. Its state is told by the damaged flag.
        ASSERT_TRUE(readLoginFile(loginPath(), login));
        EXPECT_TRUE(login.damaged);
        // A digest with a spoilt mark must not be taken for an old scrambled record, where its own
        // text would be unscrambled into a password.
        EXPECT_FALSE(login.scrambled);
        // Besides the empty and the right password, the content of the record itself is typed,
        // since for an old record that would match.
        for (const QString& typed : {QString(), login.record, QStringLiteral("x"), kRightPassword})
            EXPECT_FALSE(passwordMatches(login, typed));
    }
    // An old record of an empty password is a well-formed line, not damage.
    writeRaw("\"u\",\"\"\r\n");
    StoredLogin login;
    ASSERT_TRUE(readLoginFile(loginPath(), login));
    // Two quoted fields with nothing in the second are complete, unlike the one-field line in the
    // damaged list. The empty password then matches.
    EXPECT_FALSE(login.damaged);
    EXPECT_TRUE(passwordMatches(login, QString()));
}

class DamagedLoginWindowTest : public shelltest::ShellTest {};

TEST_F(DamagedLoginWindowTest, CheckSaysDamagedKeepsAccessClosedAndRewritesNothing)
{
    forms::MessageScript messages;
    for (const auto& [name, bytes] : damagedFiles())
        for (const QString& typed : {QString(), kRightPassword}) {
            SCOPED_TRACE(std::string(name) + ", typed \"" + typed.toStdString() + "\"");
            // Sets the path that the file is written to below, so it has to come before the open.
            LocateLoginFile();
            QDir().mkpath(files::configFolder());
            {
                // The block closes the file, so its bytes are on disk before the window is shown.
                QFile f(Shared.PasswordFilePath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(bytes);
            }
            Shared.AccessFlag = "F";
            messages.clear();
            auto& reg = forms::Registry::instance();
            // The window stays loaded after a refused check, so the one from the round before is
            // unloaded and its deletion carried out. Show then has to create a new window for the
            // new file.
            reg.Unload(shell::wnd::kLogin);
            shelltest::flushDeletes();
            auto* w = static_cast<frmПароль*>(reg.Show(shell::wnd::kLogin));
            ASSERT_TRUE(w);
            // A damaged file, even an empty one, still counts as a stored login: the button offers
            // a check.
            EXPECT_EQ(w->Command1->Caption(), "Проверить");
            w->Text2->setText(typed);
            w->Command1->Press();
            EXPECT_EQ(messages.prompts(), QStringList({"Запись пароля повреждена, пароль проверить нельзя!"}));
            EXPECT_EQ(Shared.AccessFlag, "F");
            EXPECT_TRUE(reg.IsLoaded(shell::wnd::kLogin));
            QFile f(Shared.PasswordFilePath);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The file must hold the same bytes as before, so a refused check has not replaced the
            // record.
            EXPECT_EQ(f.readAll(), bytes);
        }
}

// The login file belongs to the program folder, whatever name the folder was given by.
class LoginFolderTest : public LoginStoreTest {
protected:
    // Both variables belong to the whole process, so their old values are kept for TearDown. HOME
    // then points into the test folder, and the default program folder is created there before a
    // test asks for it.
    void SetUp() override
    {
        LoginStoreTest::SetUp();
        oldHome_ = qgetenv("HOME");
        oldFolder_ = qgetenv("TORVEX_FOLDER");
        home_ = path("home");
        QDir().mkpath(home_ + "/.local/share/Torvex");
        qputenv("HOME", QFile::encodeName(home_));
        qunsetenv("TORVEX_FOLDER");
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome_);
        // A null value means the variable was not set at all, which is restored by unsetting it.
        // One that was set but empty is not null and is put back as empty.
        if (oldFolder_.isNull())
            qunsetenv("TORVEX_FOLDER");
        else
            qputenv("TORVEX_FOLDER", oldFolder_);
        LoginStoreTest::TearDown();
    }
    QString home_;
    QByteArray oldHome_, oldFolder_;
};

TEST_F(LoginFolderTest, DefaultFolderUnderAnyNameHasTheOneLoginFile)
{
    // An empty name stands for no folder given, which selects the default folder under HOME.
    files::setProgramFolder(QString());
    EXPECT_EQ(files::programFolder(), home_ + "/.local/share/Torvex");
    QString error;
    ASSERT_TRUE(writeLoginFile(loginPath(), "u", makeDigestRecord("p"), &error));
    const QString plain = Shared.PasswordFilePath;
    EXPECT_EQ(plain, home_ + "/.config/Torvex/Syspas.sys");

    ASSERT_TRUE(QFile::link(home_ + "/.local/share/Torvex", path("link")));
    // Four spellings of one folder: plain, with a trailing slash, with dots in the path, and
    // through a link. Comparing the names as text would treat most of them as other folders.
    for (const QString& name : {home_ + "/.local/share/Torvex", home_ + "/.local/share/Torvex/",
                                home_ + "/.local/share/../share/./Torvex", path("link")}) {
        SCOPED_TRACE(name.toStdString());
        files::setProgramFolder(name);
        EXPECT_TRUE(LocateLoginFile());
        EXPECT_EQ(Shared.PasswordFilePath, plain);
        // The folder given by the call is cleared first, so that the same name is now tried
        // through the variable alone.
        files::setProgramFolder(QString());
        qputenv("TORVEX_FOLDER", QFile::encodeName(name));
        EXPECT_TRUE(LocateLoginFile());
        EXPECT_EQ(Shared.PasswordFilePath, plain);
        qunsetenv("TORVEX_FOLDER");
        files::setProgramFolder(QString());
    }
    // Another folder keeps its own login below it.
    files::setProgramFolder(path("other"));
    EXPECT_FALSE(LocateLoginFile());
    EXPECT_EQ(Shared.PasswordFilePath, path("other") + "/config/Syspas.sys");
}

// How the earlier version stored the login of the default folder named by --folder or
// TORVEX_FOLDER: below the folder, "config/Syspas.sys", the folder 0700 and the file 0600.
class FormerLoginTest : public LoginFolderTest {
protected:
    QString formerFile() const { return home_ + "/.local/share/Torvex/config/Syspas.sys"; }
    QString oneFile() const { return home_ + "/.config/Torvex/Syspas.sys"; }
    // Builds the former layout afresh and returns the exact bytes written, so that a test can tell
    // a moved file from a rewritten one. The name is stored in UTF-8 here, not in the Cyrillic
    // page used for the old record above.
    QByteArray writeFormer(const QByteArray& record)
    {
        const QString folder = QFileInfo(formerFile()).absolutePath();
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        const QByteArray line = "\"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\",\"" + record + "\"\r\n"; // "Иван"
        QFile f(formerFile());
        // EXPECT is used because ASSERT returns without a value and can't stand in a function that
        // returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(line);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return line;
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        // A file that can't be opened gives empty bytes, which never equal the line written by
        // writeFormer().
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The login found now, checked with the right and a wrong password.
    void expectGuards(const QString& password)
    {
        // Reads from Shared.PasswordFilePath, so LocateLoginFile must have run before. The path it
        // chose is part of what is checked.
        StoredLogin login;
        ASSERT_TRUE(readLoginFile(Shared.PasswordFilePath, login));
        EXPECT_FALSE(login.damaged);
        EXPECT_EQ(login.userName, QStringLiteral("Иван"));
        EXPECT_TRUE(passwordMatches(login, password));
        EXPECT_FALSE(passwordMatches(login, QString()));
        EXPECT_FALSE(passwordMatches(login, password + "x"));
    }
};

TEST_F(FormerLoginTest, IsMovedToTheOneLoginFileWhateverNameTheDefaultFolderHad)
{
    ASSERT_TRUE(QFile::link(home_ + "/.local/share/Torvex", path("link")));
    const QString plain = home_ + "/.local/share/Torvex";
    struct Case {
        const char* name;
        QString folder;  // given by --folder; empty: none
        QString env;     // TORVEX_FOLDER
    };
    const std::vector<Case> cases = {
        {"no folder named", {}, {}},
        {"--folder", plain, {}},
        {"--folder with a trailing slash", plain + "/", {}},
        {"--folder through a link", path("link"), {}},
        {"--folder with dots", home_ + "/.local/share/../share/./Torvex", {}},
        {"TORVEX_FOLDER", {}, plain},
        {"TORVEX_FOLDER through a link", {}, path("link") + "/"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Removes the login moved in the round before. Left in place, it would be found at once
        // and the move would not be tested.
        QDir(home_ + "/.config").removeRecursively();
        const QByteArray former = writeFormer(makeDigestRecord("Секрет").toLatin1());
        if (!k.env.isEmpty())
            qputenv("TORVEX_FOLDER", QFile::encodeName(k.env));
        files::setProgramFolder(k.folder);

        EXPECT_TRUE(LocateLoginFile());
        EXPECT_EQ(Shared.PasswordFilePath, oneFile());
        // The move must carry the line over byte for byte, with no new digest and no change to the
        // name.
        EXPECT_EQ(bytesOf(oneFile()), former);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(oneFile()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_FALSE(QFile::exists(formerFile()));
        expectGuards("Секрет");
        // Found again at the next look, where it now lies.
        EXPECT_TRUE(LocateLoginFile());
        EXPECT_EQ(Shared.PasswordFilePath, oneFile());

        qunsetenv("TORVEX_FOLDER");
        files::setProgramFolder(QString());
    }

    // The default folder's login is not another folder's.
    writeFormer(makeDigestRecord("Секрет").toLatin1());
    // With this file gone, the former one is the only login left. Another folder must neither find
    // it nor move it away.
    QFile::remove(oneFile());
    files::setProgramFolder(path("other"));
    EXPECT_FALSE(LocateLoginFile());
    EXPECT_TRUE(QFile::exists(formerFile()));
}

TEST_F(FormerLoginTest, OldScrambledRecordMovesWithItsShift)
{
    {
        // The shift is set in the settings file beside the former login, and the block ends before
        // it is read so that the value is written out.
        QSettings ini(home_ + "/.local/share/Torvex/config/Torvex.ini", QSettings::IniFormat);
        ini.setValue("login/scrambleShift", 20);
    }
    writeFormer(scramble(QStringLiteral("Ёж2004"), 20));
    files::setProgramFolder(QString());
    EXPECT_TRUE(LocateLoginFile());
    EXPECT_EQ(Shared.PasswordFilePath, oneFile());
    // The shift must still be 20 after the move, otherwise the record would unscramble to a
    // different text and the right password would fail.
    EXPECT_EQ(scrambleShift(), 20);
    expectGuards(QStringLiteral("Ёж2004"));
}

TEST_F(FormerLoginTest, IsReadWhereItLiesWhenTheOneLoginFileCannotBeWritten)
{
    // A file standing where the config folder should be.
    QFile blocker(home_ + "/.config");
    // A file named .config makes the folder below it impossible, so the login can't be moved to
    // its new place.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray former = writeFormer(makeDigestRecord("Секрет").toLatin1());
    files::setProgramFolder(home_ + "/.local/share/Torvex/");

    EXPECT_TRUE(LocateLoginFile());
    // The path falls back to the former file, which must keep its bytes, so the password is still
    // asked for instead of the login counting as absent.
    EXPECT_EQ(Shared.PasswordFilePath, formerFile());
    EXPECT_EQ(bytesOf(formerFile()), former);
    expectGuards("Секрет");
}

} // namespace
