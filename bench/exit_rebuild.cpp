// Times the exit (rebuild, check and backup) of a working file filled to the 16-bit ceiling,
// against VACUUM INTO of the same file in the same run.
#include "bench_support.h"
#include "platform/db/connection.h"
#include "platform/files/file_ops.h"
#include "platform/files/paths.h"
#include "platform/forms/message_box.h"
#include "shared/database_lifecycle.h"
#include "shared/shared_variables.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fills one database from the template, then in five runs times VACUUM INTO of it and the exit
// sequence on a fresh copy of it. Within a run the order is copy, StartDatabase, ExitSequence,
// ResetLifecycle, and a failed start or exit ends the program. The medians of both series are
// compared at the end. Exit code 2 means no temporary folder; 1 covers a failed run as well as a
// missed target, so only the printed text tells these apart.
const char* kFill = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32767)
INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ДатаОп, ФормаОп, Наименование, Кво, Цена, ЦенаР, Сумма, СуммаЗ, Группа)
SELECT i, 'Ничего', CASE i % 3 WHEN 0 THEN 'Закупка' WHEN 1 THEN 'Продажа' ELSE 'Перемещение' END,
       'Поставщик номер ' || (i % 40), 'Основной склад ' || (i % 5), 1 + i / 7,
       date('2004-01-01', '+' || (i % 900) || ' days'), date('2004-01-01', '+' || (i % 900) || ' days'),
       CASE i % 4 WHEN 0 THEN 'О' ELSE 'Ф' END, 'Товар с длинным названием номер ' || (i % 5000),
       1 + i % 50, 1234500 + i, 1500000 + i, (1 + i % 50) * (1500000 + i), (1 + i % 50) * (1234500 + i),
       'ГРУППА ' || (i % 30)
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32767)
INSERT INTO Касса (Дата, КодОп, Статья, Сумма, ФормаОп, Предмет, Ключ)
SELECT date('2004-01-01', '+' || (i % 900) || ' days'), CASE i % 2 WHEN 0 THEN 'Д' ELSE 'К' END,
       CASE i % 2 WHEN 0 THEN 'Выручка' ELSE 'Закупка' END, 1500000 + i, 'Ф',
       'Товар с длинным названием номер ' || (i % 5000), i
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32767)
INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) SELECT i, 1 + i % 4, 1 + i % 8, 1 + i % 9 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность, Сетка)
SELECT i, 'ГРУППА ' || (i % 30), 'Товар с длинным названием номер ' || i, 'ШТ', 'Основной склад ' || (i % 5),
       i % 300, CASE i % 3 WHEN 0 THEN 'F' WHEN 1 THEN 'I' ELSE 'R' END, 'Сетка ' || (i % 10)
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO Цены (Мкод, Наименование, Цена) SELECT i, 'Оптовая', 1700000 + i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO Контрагенты (Наименование, Тип, Индекс, Страна, Город, Улица, Дом, Кв, Факс, Мкод)
SELECT 'Поставщик номер ' || i, 'Поставщик', '123456', 'Россия', 'Москва', 'Тверская', '1', '2', '1234567', i FROM n;
DELETE FROM Отчет WHERE Строка % 97 = 0;
)SQL";


} // namespace

int main(int argc, char** argv)
{
    // The exit shows the hourglass, which needs a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    // Set before the lifecycle functions are asked for their paths. QTemporaryDir deletes the
    // folder with its contents when main ends.
    files::setProgramFolder(dir.path());
    forms::MessageScript script;

    const QString filled = dir.path() + QStringLiteral("/filled.db");
    QFile::copy(lifecycle::templateFile(), filled);
    // QFile::copy carries the permissions over, so a read-only template would give a file that
    // cannot be filled.
    QFile(filled).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        auto c = db::Connection::open(filled);
        // One transaction around the whole script, so its statements reach the file in a single
        // commit. The block drops the connection before the file is measured and copied.
        db::Transaction tx(*c);
        // Columns are constants or derived from i, so each build gives the same rows: i = 100 is a
        // 'Продажа' with Номер 15, dated 100 days after the first day. The closing DELETE takes
        // out the 337 generated lines divisible by 97, leaving 32430 and gaps in the numbering.
        c->executeScript(QString::fromUtf8(kFill));
        tx.commit();
    }
    std::printf("working file: %.1f MiB\n", QFileInfo(filled).size() / 1048576.0);

    std::vector<double> vacuum, exitTimes;
    for (int run = 0; run < 5; ++run) {
        // VACUUM INTO of the same file, synced like the backup is.
        const QString out = dir.path() + QStringLiteral("/vacuum.db");
        // VACUUM INTO refuses a target that already has content, and from the second run on the
        // previous output is there.
        QFile::remove(out);
        QElapsedTimer t;
        t.start();
        {
            // Opening and closing the connection fall inside the timed span, as does the sync
            // after the block.
            auto c = db::Connection::open(filled);
            c->execute(QStringLiteral("VACUUM INTO ?"), {out});
        }
        files::syncFile(out);
        vacuum.push_back(t.nsecsElapsed() / 1e6);

        // The exit: the filled file is the working file of a run that goes on with it.
        files::copyFileSafely(filled, lifecycle::workingFile());
        // The answer is queued beforehand, because nobody is there to press a button if the start
        // asks about the working file it finds.
        script.answer(forms::vbOK);
        if (!lifecycle::StartDatabase()) {
            std::printf("start failed\n");
            return 1;
        }
        // The clock starts again here, which keeps the copy and the start out of the exit's time.
        t.restart();
        const lifecycle::Result r = lifecycle::ExitSequence();
        exitTimes.push_back(t.nsecsElapsed() / 1e6);
        if (!r) {
            std::printf("exit failed: %s\n", qPrintable(r.message));
            return 1;
        }
        // Clears the lifecycle state before the next run replaces the working file and starts
        // again.
        lifecycle::ResetLifecycle();
    }

    // Opened after the loop, so these counts come from the backup as the last run left it.
    auto backup = db::Connection::open(lifecycle::backupFile());
    std::printf("backup rows: Отчет %lld, Касса %lld, ИсторияR %lld, Товары %lld, Цены %lld; last key of Отчет %lld\n",
                static_cast<long long>(backup->scalar("SELECT count(*) FROM Отчет").toInt64()),
                static_cast<long long>(backup->scalar("SELECT count(*) FROM Касса").toInt64()),
                static_cast<long long>(backup->scalar("SELECT count(*) FROM ИсторияR").toInt64()),
                static_cast<long long>(backup->scalar("SELECT count(*) FROM Товары").toInt64()),
                static_cast<long long>(backup->scalar("SELECT count(*) FROM Цены").toInt64()),
                static_cast<long long>(backup->scalar("SELECT max(Код) FROM Отчет").toInt64()));
    // The median function sorts its own copy and takes index 2 of the five times, so one slow run
    // does not move the result much.
    const double v = bench::median(vacuum), e = bench::median(exitTimes);
    std::printf("VACUUM INTO: %.1f ms (median of %zu)\n", v, vacuum.size());
    std::printf("exit rebuild and backup: %.1f ms (median of %zu)\n", e, exitTimes.size());
    // With a VACUUM INTO median of 200 ms, an exit of 600 ms is still met and 601 ms is missed.
    // The exit code repeats this same test.
    std::printf("ratio: %.2f (target at most 3.00): %s\n", e / v, e <= 3 * v ? "met" : "MISSED");
    return e <= 3 * v ? 0 : 1;
}
