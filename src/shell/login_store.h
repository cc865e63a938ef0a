#pragma once
// The one stored login: where its file lies, how its password record is read, checked and
// written. The window frmПароль works through these; they touch no window.

#include <QByteArray>
#include <QString>

namespace shell::login {

inline constexpr int kPasswordLengthLimit = 10;

// Sets Shared.WindowsFolder (the login folder), Shared.PasswordFilePath and Shared.FileNumber;
// tells whether the login file exists. A login an earlier version kept below the default folder
// is moved to the one login file first, or, when it cannot be moved, read where it lies.
bool LocateLoginFile();

// The shift of the old scrambled password records, kept as a setting in the login folder
// ("Torvex.ini", [login] scrambleShift) with the value the program always used.
int scrambleShift();
inline constexpr int kDefaultScrambleShift = 32;

struct StoredLogin {
    QString userName;
    QString record;      // the second field as stored (digest form), or the unscrambled password
    bool scrambled = false;
    bool damaged = false; // a line that does not parse, a digest that does not parse or whose
                          // mark is damaged, or a scrambled record that unscrambles to codes
                          // outside 0..255
};

// Reads the first line of the login file (a scrambled record with the shift set beside it).
// False when it cannot be read.
bool readLoginFile(const QString& path, StoredLogin& out);

// True when the typed password matches: the digest under its salt, or the unscrambled password
// character for character.
bool passwordMatches(const StoredLogin& login, const QString& typed);

// A salted Argon2id digest record of the password (it starts with "$argon2id$").
QString makeDigestRecord(const QString& password);
bool isDigestRecord(const QByteArray& field);
// A record with the look of a digest, whether or not its mark is intact.
bool looksLikeDigest(const QByteArray& field);

// Writes the login line atomically with mode 0600, creating the folder (0700) when missing.
// On failure returns false and a reason in *error; the old file is left as it was.
bool writeLoginFile(const QString& path, const QString& userName, const QString& record,
                    QString* error);

// The old scrambled form, both ways (scramble only builds test records and is never written
// by the program). Codes are those of the Windows Cyrillic code page.
QByteArray scramble(const QString& password, int shift);
QString unscramble(const QByteArray& record, int shift, bool* ok);

} // namespace shell::login
