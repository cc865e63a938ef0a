// Torvex: the start-up window, then the frame; the frame's close or "Выход" stores the data.
#include "platform/files/paths.h"
#include "shared/database_lifecycle.h"
#include "shell/program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Torvex"));
    const QString folder = files::folderFromArguments(app.arguments());
    if (!folder.isEmpty())
        files::setProgramFolder(folder);

    // A session that ends without the frame's close still stores the data; runs once.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { lifecycle::ExitSequence(); });

    shell::startProgram();
    const int code = app.exec();
    shell::closeProgram();
    return code;
}
