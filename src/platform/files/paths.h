#pragma once
// Where Torvex's files lie: read-only assets beside the executable, writable files in the
// program folder, the login file in the user's config folder.

#include <QString>
#include <QStringList>

namespace files {

// Folder of the template, help database and pictures.
QString assetsDir();
QString assetPath(const QString& name);

// The writable program folder: --folder DIR, else TORVEX_FOLDER, else ~/.local/share/Torvex.
// Set once at start (from the command line) or by a test.
QString programFolder();
void setProgramFolder(const QString& folder);
// Reads --folder DIR from the arguments; returns it or an empty text.
QString folderFromArguments(const QStringList& arguments);

// The file of the given name in the program folder.
QString programFile(const QString& name);

// Folder of the login file: ~/.config/Torvex by default; below the program folder when one was
// given explicitly (so tests and portable setups keep everything together), unless that is the
// default folder under another name.
QString configFolder();

// Where an earlier version kept the login of the default folder when that folder was named
// explicitly: below it, as for any other folder. Empty when another folder is in use (its login
// still lies there).
QString formerConfigFolder();

} // namespace files
