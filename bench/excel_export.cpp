// Times the export of a 5000-row, 9-column stock report into a written workbook.
#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/message_box.h"
#include "shared/excel_export.h"
#include "shared/shared_variables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

// Builds one grid in memory, then exports it five times, handing it to ExportGridToExcel through
// the Shared variables and timing that call alone. The written workbooks are measured and deleted
// at the end. The exit code is 0 when the median stays under 1000 ms, 2 when it does not and 1
// when an export showed a message.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);

    constexpr int kRows = 5000;
    constexpr int kCols = 9;
    forms::FlexGrid grid;
    grid.setCols(kCols);
    // One row more than the data, since row 0 holds the column headings.
    grid.setRows(kRows + 1);
    const int widths[kCols] = {0, 3500, 1200, 800, 900, 1200, 1200, 1400, 1400};
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setTextMatrix(0, c, QStringLiteral("Столбец %1").arg(c));
    }
    for (int r = 1; r <= kRows; ++r) {
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setTextMatrix(r, 1, QStringLiteral("Товар номер %1 с длинным наименованием").arg(r));
        grid.setTextMatrix(r, 2, QStringLiteral("ГРУППА %1").arg(r % 40));
        grid.setTextMatrix(r, 3, QStringLiteral("ШТ"));
        grid.setTextMatrix(r, 4, QString::number(r % 977));
        // Money is put in as text with a decimal comma and two padded digits: row 7, column 5
        // gives "35,07 ₽".
        for (int c = 5; c < kCols; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("%1,%2 ₽").arg(r * c).arg(r % 100, 2, 10, QChar('0')));
    }
    forms::DatePicker from;
    from.setValue(QDate(2004, 6, 3));

    excel::OpenScript opened;  // written, not handed to the desktop
    forms::MessageScript messages;
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        Shared.MenuSection = QStringLiteral("Отчет");
        Shared.ReportKind = QStringLiteral("Остатки по складам");
        Shared.CurrentWarehouse = QStringLiteral("Основной");
        Shared.CurrentControl = &grid;
        Shared.FromControl = &from;
        QElapsedTimer t;
        t.start();
        ExportGridToExcel();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // A message during the export counts as failure, so a run that stopped early never enters
        // the timings.
        if (!messages.shown().empty()) {
            std::fprintf(stderr, "export failed: %s\n", messages.shown().front().prompt.toUtf8().constData());
            return 1;
        }
    }
    const int sheets = Shared.ExcelApp->workbookAt(1).SheetCount();
    // Read before the loop below deletes the files; this is the workbook of the last run.
    const qint64 bytes = QFile(opened.opened().back()).size();
    for (const QString& path : opened.opened())
        QFile::remove(path);
    std::sort(ms.begin(), ms.end());
    std::printf("export of %d rows x %d columns: %d sheets, %lld bytes; best %.0f ms, median %.0f ms, worst %.0f ms "
                "(target under 1000 ms)\n",
                kRows, kCols, sheets, static_cast<long long>(bytes), ms.front(), ms[ms.size() / 2], ms.back());
    // Shared still holds the addresses of grid and from, both locals of main, so it is reset while
    // they exist.
    resetSharedVariables();
    return ms[ms.size() / 2] < 1000 ? 0 : 2;
}
