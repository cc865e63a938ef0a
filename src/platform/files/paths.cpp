/*
 * Works out where the program reads its assets and keeps its writable files. The program folder is
 * settled on first use and remembered in g_folder, with g_explicit telling whether it was chosen
 * or is the default. The login folder depends on both, so its functions call programFolder()
 * before they read them.
 */
#include "platform/files/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace files {

namespace {
QString g_folder;
bool g_explicit = false;

QString defaultProgramFolder() { return QDir::homePath() + QStringLiteral("/.local/share/Torvex"); }

// Two names of one folder: links, "..", "." and a trailing slash resolved.
bool sameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath() is empty for a folder that does not exist yet; its cleaned absolute path
    // is compared instead.
    auto real = [](const QString& p) {
        const QString c = QFileInfo(p).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(QDir(p).absolutePath()) : c;
    };
    return real(a) == real(b);
}
}

QString assetsDir()
{
    // applicationDirPath() needs the application object; before there is one, the build's assets
    // are used.
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
        if (QFileInfo(beside + QStringLiteral("/СкладПустой.db")).isFile())
            return beside;
    }
    return QStringLiteral(TORVEX_BUILD_ASSETS_DIR);
}

QString assetPath(const QString& name)
{
    return assetsDir() + QChar('/') + name;
}

QString programFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    const QString env = qEnvironmentVariable("TORVEX_FOLDER");
    if (!env.isEmpty()) {
        g_folder = QDir(env).absolutePath();
        g_explicit = true;
    } else {
        g_folder = defaultProgramFolder();
    }
    return g_folder;
}

void setProgramFolder(const QString& folder)
{
    // An empty folder clears both, so the next programFolder() reads the environment again.
    g_folder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    g_explicit = !folder.isEmpty();
}

QString folderFromArguments(const QStringList& arguments)
{
    // A trailing --folder without a value is passed over.
    for (int i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("--folder"))
            return arguments[i + 1];
    // "--folder=" has 9 characters, so "--folder=/tmp/t" gives "/tmp/t".
    for (const QString& a : arguments)
        if (a.startsWith(QStringLiteral("--folder=")))
            return a.mid(9);
    return QString();
}

QString programFile(const QString& name)
{
    return programFolder() + QChar('/') + name;
}

QString configFolder()
{
    // Called for its side effect of filling g_folder and g_explicit.
    programFolder();
    // The default folder keeps its one login file however it was named.
    if (g_explicit && !sameFolder(g_folder, defaultProgramFolder()))
        return g_folder + QStringLiteral("/config");
    return QDir::homePath() + QStringLiteral("/.config/Torvex");
}

QString formerConfigFolder()
{
    programFolder();
    if (g_explicit && !sameFolder(g_folder, defaultProgramFolder()))
        return QString();
    return g_folder + QStringLiteral("/config");
}

} // namespace files
