// The first program: restores and opens the database, shows a plain main window, and stores
// the database when that window is closed.
#include "platform/files/paths.h"
#include "platform/forms/status_line.h"
#include "shared/database_lifecycle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

class MainWindow : public QMainWindow {
public:
    MainWindow()
    {
        setWindowTitle(QStringLiteral("Torvex"));
        auto* status = new QLabel(this);
        statusBar()->addWidget(status, 1);
        forms::attachStatusLabel(status);
        resize(800, 600);
    }
    ~MainWindow() override { forms::attachStatusLabel(nullptr); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        lifecycle::ExitSequence();
        event->accept();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = files::folderFromArguments(app.arguments());
    if (!folder.isEmpty())
        files::setProgramFolder(folder);

    if (!lifecycle::StartDatabase())
        return 1;
    // A session that ends without closing the window still stores the data; runs once.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { lifecycle::ExitSequence(); });

    MainWindow w;
    w.show();
    return app.exec();
}
