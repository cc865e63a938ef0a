#include "platform/excel/workbook_files.h"

#include "platform/excel/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace excel {

// --- writing -------------------------------------------------------------------------------

namespace {

lxw_format_alignments alignmentOf(int alignment)
{
    switch (alignment) {
    case xlLeft: return LXW_ALIGN_LEFT;
    case xlCenter: return LXW_ALIGN_CENTER;
    case xlRight: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE;
    }
}

uint8_t borderOf(int lineStyle)
{
    if (lineStyle <= 0)
        return LXW_BORDER_NONE;
    return lineStyle == 3 ? LXW_BORDER_HAIR : LXW_BORDER_THIN;
}

size_t qHashFormat(const CellFormat& f)
{
    return qHashMulti(0, f.fontName, f.fontSize, f.bold, f.horizontalAlignment, f.numberFormat, f.borderTop,
                      f.borderBottom, f.borderLeft, f.borderRight);
}

struct FormatKey {
    CellFormat format;
    bool operator==(const FormatKey& o) const { return format == o.format; }
};
size_t qHash(const FormatKey& k, size_t = 0) { return qHashFormat(k.format); }

// One libxlsxwriter format per distinct cell format; the default format is a null pointer.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* book) : book_(book) {}
    lxw_format* get(const CellFormat& f)
    {
        if (f == CellFormat())
            return nullptr;
        auto it = formats_.constFind(FormatKey{f});
        if (it != formats_.cend())
            return it.value();
        lxw_format* fmt = workbook_add_format(book_);
        if (!fmt)
            throw Error(QStringLiteral("Недостаточно памяти для книги"));
        if (!f.fontName.isEmpty())
            format_set_font_name(fmt, f.fontName.toUtf8().constData());
        if (f.fontSize > 0)
            format_set_font_size(fmt, f.fontSize);
        if (f.bold)
            format_set_bold(fmt);
        if (const auto a = alignmentOf(f.horizontalAlignment); a != LXW_ALIGN_NONE)
            format_set_align(fmt, a);
        if (!f.numberFormat.isEmpty())
            format_set_num_format(fmt, f.numberFormat.toUtf8().constData());
        format_set_top(fmt, borderOf(f.borderTop));
        format_set_bottom(fmt, borderOf(f.borderBottom));
        format_set_left(fmt, borderOf(f.borderLeft));
        format_set_right(fmt, borderOf(f.borderRight));
        formats_.insert(FormatKey{f}, fmt);
        return fmt;
    }

private:
    lxw_workbook* book_;
    QHash<FormatKey, lxw_format*> formats_;
};

void check(lxw_error err, const char* what)
{
    if (err != LXW_NO_ERROR)
        throw Error(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(lxw_strerror(err))));
}

// The height a row of text in this font size needs, in points, as a spreadsheet sizes a row
// to its font (11 points → 15): written out, so that every program pages the rows alike.
double rowHeightFor(double fontSize)
{
    constexpr double kStep = 0.75;  // one pixel at 96 dpi
    return std::ceil(fontSize * 1.32 / kStep) * kStep;
}

void writeSheet(lxw_worksheet* ws, const Worksheet& sheet, FormatCache& formats)
{
    const PageSetup& page = sheet.PageSetup();
    worksheet_set_paper(ws, uint8_t(page.PaperSize()));
    if (page.Orientation() == xlLandscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_margins(ws, page.LeftMargin() / 72.0, page.RightMargin() / 72.0,
                          page.TopMargin() / 72.0, page.BottomMargin() / 72.0);
    if (page.FitToPagesWide() > 0 || page.FitToPagesTall() > 0)
        worksheet_fit_to_pages(ws, uint16_t(page.FitToPagesWide()), uint16_t(page.FitToPagesTall()));

    std::map<int, double> largestFont;
    sheet.forEachCell([&](int row, int, const Cell& cell) {
        const double size = cell.format.fontSize > 0 ? cell.format.fontSize : kDefaultFontSize;
        double& largest = largestFont[row];
        largest = std::max(largest, size);
    });
    for (const auto& [row, size] : largestFont)
        check(worksheet_set_row(ws, lxw_row_t(row - 1), rowHeightFor(size), nullptr), "row");

    for (const auto& [column, width] : sheet.columnWidths()) {
        lxw_row_col_options hidden = {};
        hidden.hidden = width == 0 ? 1 : 0;  // width 0 alone is not hidden
        check(worksheet_set_column_opt(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr,
                                       width == 0 ? &hidden : nullptr),
              "column");
    }

    QByteArray utf8;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        lxw_format* fmt = formats.get(cell.format);
        if (const auto* text = std::get_if<QString>(&cell.value)) {
            if (text->isEmpty()) {
                check(worksheet_write_blank(ws, r, c, fmt), "cell");
            } else {
                utf8 = text->toUtf8();
                // Written as a string, never as a formula, whatever it begins with.
                check(worksheet_write_string(ws, r, c, utf8.constData(), fmt), "cell");
            }
        } else if (const auto* number = std::get_if<double>(&cell.value)) {
            check(worksheet_write_number(ws, r, c, *number, fmt), "cell");
        } else if (fmt) {
            check(worksheet_write_blank(ws, r, c, fmt), "cell");
        }
    });
}

struct WorkbookCloser {
    void operator()(lxw_workbook* b) const { if (b) workbook_close(b); }
};

} // namespace

void writeXlsx(const Workbook& book, const QString& path, const QString& title)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    // Texts handed to the library stay alive until the file is closed, whatever it copies.
    QByteArray titleUtf8 = title.toUtf8();
    std::vector<QByteArray> names;
    names.reserve(size_t(book.SheetCount()));
    lxw_workbook_options options = {};
    options.tmpdir = tmpdir.data();
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(file.constData(), &options));
    if (!wb)
        throw Error(QStringLiteral("не удалось начать файл %1").arg(path));

    try {
        lxw_doc_properties properties = {};
        properties.title = titleUtf8.data();
        check(workbook_set_properties(wb.get(), &properties), "properties");

        FormatCache formats(wb.get());
        // In the order the sheets were added: a document's continuation sheets follow its first
        // although each went in front of the active one. The first is the one shown on opening.
        std::vector<const Worksheet*> order;
        for (int i = 1; i <= book.SheetCount(); ++i)
            order.push_back(&book.sheetAt(i));
        std::sort(order.begin(), order.end(),
                  [](const Worksheet* a, const Worksheet* b) { return a->AddedOrder() < b->AddedOrder(); });
        for (const Worksheet* sheet : order) {
            names.push_back(sheet->Name().toUtf8());
            lxw_worksheet* ws = workbook_add_worksheet(wb.get(), names.back().constData());
            if (!ws)
                throw Error(QStringLiteral("не удалось добавить лист %1").arg(sheet->Name()));
            writeSheet(ws, *sheet, formats);
            if (sheet == order.front())
                worksheet_activate(ws);
        }
    } catch (...) {
        wb.reset();  // no half-written file is left behind
        QFile::remove(path);
        throw;
    }
    const lxw_error err = workbook_close(wb.release());
    if (err != LXW_NO_ERROR) {
        QFile::remove(path);
        throw Error(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    }
}

// --- the output folder and the hand-over -------------------------------------------------------

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

OpenScript*& currentScript()
{
    static OpenScript* script = nullptr;
    return script;
}

constexpr int kTries = 1000;  // " (2)" … " (1000)" after a name already taken

// The longest start of the stem, cut between whole characters (never inside a surrogate pair,
// a UTF-8 sequence or a letter with its marks), whose file name with the longest number and the
// extension fits the 255 bytes a file system gives a name.
QString fittingStem(const QString& stem)
{
    const qsizetype budget = 255 - QFile::encodeName(QStringLiteral(" (%1).xlsx").arg(kTries)).size();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype bytes = 0, start = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        bytes += QFile::encodeName(stem.mid(start, end - start)).size();
        if (bytes > budget)
            break;
        start = end;
    }
    return stem.left(start);
}

// The document's name as a file name: no folder separators, no characters a desktop's file
// systems refuse, no leading dot, one blank between words, short enough for any file system.
QString safeFileStem(const QString& name)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString stem;
    for (QChar ch : name) {
        if (ch == u':')
            stem += u' ';  // "складу: СКЛАД" reads "складу СКЛАД"
        else if (kRefused.contains(ch) || ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            stem += u'_';
        else
            stem += ch;
    }
    stem = stem.simplified();
    while (stem.startsWith(u'.') || stem.startsWith(u' '))
        stem.remove(0, 1);
    stem = fittingStem(stem);
    while (stem.endsWith(u'.') || stem.endsWith(u' '))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("Книга") : stem;
}

} // namespace

QString outputFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    // Kept after exit: the spreadsheet program may still be reading the files.
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/torvex-XXXXXX"));
        d->setAutoRemove(false);
        return d;
    }();
    if (!dir->isValid())
        throw Error(QStringLiteral("не удалось создать временную папку: %1").arg(dir->errorString()));
    return dir->path();
}

void setOutputFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString newWorkbookPath(const QString& name)
{
    const QString folder = outputFolder();
    const QString stem = safeFileStem(name);
    QString lastError;
    for (int n = 1; n <= kTries; ++n) {
        const QString path = folder + QChar('/') + stem
            + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".xlsx");
        QFile file(path);
        // NewOnly: a file already there, or made meanwhile, is never reused.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            return path;
        }
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("не удалось создать файл в папке %1: %2").arg(folder, file.errorString()));
        lastError = file.errorString();
    }
    throw Error(QStringLiteral("не удалось создать файл в папке %1: %2").arg(folder, lastError));
}

namespace {

int g_openersRunning = 0;

// Runs the desktop's opener on the file and calls failed() from the event loop when it is not
// found, cannot start, or ends in failure. Nothing waits for it: on some desktops the opener
// only ends when the spreadsheet program closes.
void runOpener(const QString& path, std::function<void()> failed)
{
    // No parent, and never deleted while it runs, not even at exit: a QProcess destroyed while
    // its child runs kills the child, which may be the spreadsheet program itself.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));  // found on PATH; no shell in between
    opener->setArguments({path});
    opener->setStandardInputFile(QProcess::nullDevice());
    // No pipes to this program: a child writing into one after it has gone would be killed.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);

    // A start that fails is told by errorOccurred alone, a crash by both signals: one report.
    const auto end = [opener, ended = std::make_shared<bool>(false), failed = std::move(failed)](bool ok) {
        if (*ended)
            return;
        *ended = true;
        --g_openersRunning;
        opener->deleteLater();
        // Told once control is back in the event loop, not inside the process's own signal.
        if (!ok && failed)
            QTimer::singleShot(0, QCoreApplication::instance(), failed);
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(false);
    });
    QObject::connect(opener, &QProcess::finished, opener, [end](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0);
    });
    ++g_openersRunning;
    opener->start();
}

} // namespace

int openersRunning()
{
    return g_openersRunning;
}

void openWorkbookFile(const QString& path, std::function<void()> failed)
{
    if (OpenScript* script = currentScript()) {
        if (!script->take(path) && failed)
            failed();
        return;
    }
    runOpener(path, std::move(failed));
}

OpenScript::OpenScript(bool succeed) : succeed_(succeed), previous_(currentScript())
{
    currentScript() = this;
}

OpenScript::~OpenScript()
{
    currentScript() = previous_;
}

bool OpenScript::take(const QString& path)
{
    opened_.push_back(path);
    return succeed_;
}

} // namespace excel
