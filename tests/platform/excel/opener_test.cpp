// The written workbook handed to the desktop's opener, a stand-in script on PATH: every way it
// can fail is told with the file's name, and an opening that works says nothing.
#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/message_box.h"
#include "support/stand_in_opener.h"
#include "support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs one table of opener outcomes through the same steps: put a script in place, write a titled
// workbook by making the application visible, wait until no opener is running, then look at the
// messages and the file. The fixture points the workbook output at a temporary folder for the
// length of a test. The messages are cleared before each case, so a count belongs to that case
// alone.
class WorkbookOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        excel::setOutputFolder(dir.path());
    }
    // The output folder is set through a free function and outlives the fixture, so it is reset
    // before dir is destroyed.
    void TearDown() override { excel::setOutputFolder(QString()); }

    QTemporaryDir dir;
    forms::MessageScript messages;
    support::StandInOpener opener;
};

TEST_F(WorkbookOpener, EachWayItFailsIsToldWithTheFileAndAnOpeningIsNot)
{
    const struct {
        const char* name;
        const char* script;  // nullptr: no opener on PATH
        bool executable;
        bool fails;
    } cases[] = {
        {"ends with status 3", "exit 3", true, true},
        {"is killed", "kill -KILL $$", true, true},
        {"cannot be run", "exit 0", false, true},
        {"is not there", nullptr, true, true},
        {"opens the file", "printf '%s' \"$1\" > \"$(dirname \"$0\")/argument\"", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The script of the case before would still be found: "cannot be run" leaves one behind,
        // and "is not there" needs none.
        QFile::remove(opener.marker("xdg-open"));
        if (c.script)
            opener.runs(QString::fromUtf8(c.script), c.executable);
        // The name comes from the user's data; no shell ever reads it.
        const QString title = QStringLiteral("Накладная $(touch x) `id`; 'a' & b");
        excel::Application app;
        app.Workbooks().Add().setTitle(title);
        app.setVisible(true);
        const QString path = app.ActiveWorkbook().FullName();
        ASSERT_FALSE(path.isEmpty());

        ASSERT_TRUE(support::runEventsUntil([] { return excel::openersRunning() == 0; }));
        // Handles what the opener's end may have left queued, so a late message still counts
        // below.
        QCoreApplication::processEvents();
        EXPECT_EQ(support::readXlsx(path).title, title);  // written, and left there
        if (!c.fails) {
            EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join(u'\n').toStdString();
            // The script writes its first argument beside itself with no newline added, so the
            // bytes must equal the path exactly.
            QFile argument(opener.marker("argument"));
            ASSERT_TRUE(argument.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(argument.readAll()), path);
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 1u) << messages.prompts().join(u'\n').toStdString();
        const forms::ShownMessage& m = messages.shown().front();
        EXPECT_EQ(m.prompt, QStringLiteral("Не удалось открыть книгу в программе электронных таблиц:\n%1\n\n"
                                           "Установите программу электронных таблиц, например пакет libreoffice-calc.")
                                .arg(path));
        EXPECT_EQ(m.style, forms::vbCritical);
    }
    // A shell expanding $(touch x) in the title would create this file in the working directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

} // namespace
