// Every window opened as the toolbar and the scheme open it, over a small working database: no
// shown control sticks out of its window, every caption, heading and text shown fits its control
// in the font it is drawn with, and grids that should list data do. With WINDOW_PICTURES set to a
// folder, each window is saved there as <name>.png.
#include "documents/goods_card.h"
#include "documents/goods_history_window.h"
#include "documents/invoice_window.h"
#include "documents/counterparties_window.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/geometry.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/window_catalogue.h"
#include "shell/program.h"
#include "shell/scheme_window.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"
#include "stock_cash_reports/stock_taking_window.h"
#include "support/builders.h"
#include "support/program_fixture.h"
#include "support/window_fixture.h"
#include "support/user_input.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

namespace {

using support::choose;

using support::money;

// The texts of a window that do not fit their controls, one line each: where, what, and the
// pixels the text needs against those its control gives it.
class FitCheck {
public:
    // The whole check runs in the constructor, so the result describes the window as it stood at
    // that moment. Fill the window and let its pending events run before making a FitCheck; a
    // later change to a control is not seen.
    explicit FitCheck(QWidget* window) : top_(window) { walk(window); }
    // Hands back a copy, which lets a caller loop over FitCheck(w).misfits() although the
    // temporary FitCheck is gone before the loop's body runs. A returned reference would dangle
    // there.
    QStringList misfits() const { return misfits_; }

private:
    // Goes down the tree of controls, skipping separate windows and whatever would be hidden if
    // top_ were shown. A control that measure() settles is not entered, so the inner edit of a
    // combo box, for one, is not measured a second time as a control of its own.
    void walk(QWidget* parent)
    {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(top_))
                continue;
            // A frame's border stays visible beside and below the controls in it.
            if (qobject_cast<forms::Frame*>(parent)) {
                // QRect's right and bottom are the last pixels inside. A frame 100 by 50 has the
                // rectangle 0..99 by 0..49, which leaves 2..97 by 0..47 for its controls; one
                // whose last column is 98 is reported as "right 98 > 97". The top edge is not
                // checked.
                const QRect inside = parent->rect().adjusted(2, 0, -2, -2), g = w->geometry();
                // On the left the roles are swapped: the border's 2 pixels are the need and the
                // control's own offset is the room, so a control starting at 1 is reported as
                // "left 2 > 1".
                note(w, QString(), "left", inside.left(), g.left());
                note(w, QString(), "right", g.right(), inside.right());
                note(w, QString(), "bottom", g.bottom(), inside.bottom());
            }
            // A false answer means the control is a container, or of a kind not known here, so its
            // children are looked at in their turn.
            if (!measure(w))
                walk(w);
        }
    }

    // Takes a need and the room for it and records a line only when the need is greater; an exact
    // fit passes. Callers may therefore pass every measurement without testing it first.
    void note(QWidget* w, const QString& text, const char* what, int need, int room)
    {
        if (need <= room)
            return;
        QStringList names;
        // The path is built from the control outwards, each name put in front, and leaves out
        // unnamed widgets and the window itself. A Text3 inside Frame1 that needs 120 pixels and
        // has 95 gives: Frame1/Text3 "...": wide 120 > 95.
        for (QWidget* p = w; p && p != top_; p = p->parentWidget())
            if (!p->objectName().isEmpty())
                names.prepend(p->objectName());
        misfits_ << QStringLiteral("%1 \"%2\": %3 %4 > %5").arg(names.join('/'), text, QString::fromLatin1(what)).arg(need).arg(room);
    }

    // A caption with line breaks is as wide as its longest line; measuring it in one piece would
    // add the lines' widths together.
    static int widest(const QFontMetrics& fm, const QString& text)
    {
        int out = 0;
        for (const QString& line : text.split('\n'))
            out = std::max(out, fm.horizontalAdvance(line));
        return out;
    }
    // Line spacing is counted only between lines: a caption of three lines needs one font height
    // and two line spacings.
    static int tall(const QFontMetrics& fm, const QString& text)
    {
        return fm.height() + int(text.count('\n')) * fm.lineSpacing();
    }
    int metric(QWidget* w, QStyle::PixelMetric m) const { return w->style()->pixelMetric(m, nullptr, w); }

    // The single-line text of an edit field: the field less its frame, the edit's margin of 2 on
    // each side and the cursor.
    void lineText(QWidget* w, QLineEdit* edit, const QString& text)
    {
        // An empty field needs no room, and in a field with another echo mode, such as a password,
        // the text drawn is not the text held, so its width would say nothing.
        if (text.isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return;
        const QFontMetrics fm(edit->font());
        const int frame = edit->hasFrame() ? 2 * metric(edit, QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins m = edit->textMargins();
        // A field 100 pixels wide with a frame of 2 and no text margins has 100 - 4 - 5 = 91
        // pixels for its text.
        note(w, text, "wide", fm.horizontalAdvance(text), edit->width() - frame - m.left() - m.right() - 5);
        note(w, text, "high", fm.height(), edit->height() - frame);
    }

    // True when the control's texts are all measured here (its parts are not walked).
    bool measure(QWidget* w)
    {
        if (auto* f = qobject_cast<forms::Frame*>(w)) {
            // The caption stands on the top edge from 10 pixels in, as far from the right edge.
            if (!f->Caption().isEmpty())
                note(w, f->Caption(), "wide", QFontMetrics(f->captionFont()).horizontalAdvance(f->Caption()), f->width() - 20);
            return false;
        }
        if (auto* t = qobject_cast<forms::TextBox*>(w)) {
            // A multi-line box has a text area and is judged by height, since its lines wrap to
            // the width; the other kind has a line edit and is judged as one line.
            if (QPlainTextEdit* area = t->textArea()) {
                // A box without a scroll bar shows all its lines, as it wraps them, at once.
                const QString text = area->toPlainText();
                // Where a scroll bar may appear, text longer than the box can still be reached, so
                // only boxes with the bar switched off are held to showing everything.
                if (!text.isEmpty() && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
                    int lines = 0;
                    // A paragraph can wrap into several drawn lines, so the lines of each block's
                    // layout are counted, not the line breaks in the text. A block without a
                    // layout, or with no lines laid out yet, counts as one.
                    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
                        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
                    const QFontMetrics fm(area->font());
                    note(w, text, "high", lines * fm.lineSpacing() + 2 * int(area->document()->documentMargin()),
                         area->viewport()->height());
                }
            } else {
                lineText(w, t->lineEdit(), t->Text());
            }
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // An editable combo box draws its text in a line edit and is measured like one.
            // Otherwise the style draws the text, and the style has to be asked how much of the
            // box the arrow and the frame leave for it.
            if (c->isEditable()) {
                lineText(w, c->lineEdit(), c->currentText());
            } else if (!c->currentText().isEmpty()) {
                QStyleOptionComboBox opt;
                opt.initFrom(c);
                opt.editable = false;
                opt.frame = c->hasFrame();
                opt.subControls = QStyle::SC_All;
                const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
                note(w, c->currentText(), "wide", QFontMetrics(c->font()).horizontalAdvance(c->currentText()), field.width() - 2);
            }
            return true;
        }
        if (auto* g = qobject_cast<forms::FlexGrid*>(w)) {
            // Each cell's text in its own weight, inside the 2 + 3 pixels the grid leaves beside it.
            QFont bold = g->font();
            bold.setBold(true);
            // Fixed rows are included, so headings are measured along with the data. Sizes come
            // from the grid in twips and are turned into pixels before they are compared with font
            // metrics.
            for (int r = 0; r < g->Rows(); ++r) {
                const int h = forms::twipsToPixels(g->RowHeight(r));
                for (int c = 0; c < g->Cols(); ++c) {
                    const QString text = g->TextMatrix(r, c);
                    const int cw = forms::twipsToPixels(g->ColWidth(c));
                    // A column or row of zero size is hidden: its text is not drawn and cannot be
                    // cut off.
                    if (text.isEmpty() || cw <= 0 || h <= 0)
                        continue;
                    const QFontMetrics fm(g->CellFontBoldAt(r, c) ? bold : g->font());
                    note(w, text, "wide", fm.horizontalAdvance(text), cw - 5);
                    note(w, text, "high", fm.height(), h - 1);
                }
            }
            return true;
        }
        if (auto* l = qobject_cast<QListWidget*>(w)) {
            const QFontMetrics fm(l->font());
            // The viewport is already narrower by a vertical scroll bar when one is shown; the
            // style's focus margin and one more pixel are then taken off on both sides. Height is
            // not checked, because a list scrolls.
            const int room = l->viewport()->width() - 2 * (metric(l, QStyle::PM_FocusFrameHMargin) + 1);
            for (int i = 0; i < l->count(); ++i)
                note(w, l->item(i)->text(), "wide", fm.horizontalAdvance(l->item(i)->text()), room);
            return true;
        }
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            // The need is the control's own size hint, which covers the buttons and the frame as
            // well, so it is compared with the full width. The text is passed only to name the
            // value in the report.
            note(w, s->text(), "wide", s->sizeHint().width(), s->width());
            return true;
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            // The style's own margin around a button's content, picture and caption side by side.
            const QString text = b->text();
            const QFontMetrics fm(b->font());
            const int frame = 2 * metric(b, QStyle::PM_DefaultFrameWidth);
            // The 4 pixels are the gap between picture and caption and count only when there are
            // both: a 16-pixel picture beside a 60-pixel caption needs 80, the picture alone 16.
            const int picture = b->icon().isNull() ? 0 : b->iconSize().width() + (text.isEmpty() ? 0 : 4);
            const int pictureHigh = b->icon().isNull() ? 0 : b->iconSize().height();
            const int margin = text.isEmpty() ? 0 : metric(b, QStyle::PM_ButtonMargin);
            note(w, text, "wide", (text.isEmpty() ? 0 : widest(fm, text)) + picture, b->width() - frame - margin);
            // Picture and caption stand side by side, so the higher of the two decides the height.
            note(w, text, "high", std::max(text.isEmpty() ? 0 : tall(fm, text), pictureHigh), b->height() - frame);
            return true;
        }
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->text().isEmpty())
                return true;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
            // Only the part beside the box or the round mark is room for the caption, and the
            // style knows where it starts. The height is compared with the whole control.
            const QRect room = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
            const QFontMetrics fm(b->font());
            note(w, b->text(), "wide", widest(fm, b->text()), room.width());
            note(w, b->text(), "high", tall(fm, b->text()), b->height());
            return true;
        }
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            if (!b->text().isEmpty() && b->toolButtonStyle() != Qt::ToolButtonIconOnly)
                note(w, b->text(), "wide", b->sizeHint().width(), b->width());
            return true;
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString text = l->text();
            // A label showing a picture has no text to fit, and rich text would be measured with
            // its markup counted as letters, so both pass unmeasured.
            if (text.isEmpty() || (l->pixmap().toImage().width() > 0) || Qt::mightBeRichText(text))
                return true;
            const QFontMetrics fm(l->font());
            const int m = l->margin();
            const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
            if (l->wordWrap()) {
                // The text is wrapped to the label's width in a rectangle of practically endless
                // height, so the result shows the height it really needs. Wrapping breaks only
                // between words; a single word wider than the label makes the used width exceed
                // the room.
                const QRect used = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
                note(w, text, "wide", used.width(), room.width());
                note(w, text, "high", used.height(), room.height());
            } else {
                note(w, text, "wide", widest(fm, text), room.width());
                note(w, text, "high", tall(fm, text), room.height());
            }
            return true;
        }
        return false;
    }

    QWidget* top_;
    QStringList misfits_;
};

class WindowPictures : public support::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only. Without this test
        // the seeding would go on with a program that was not set up.
        if (HasFatalFailure())
            return;
        seed();
        Shared.AccessFlag = codes::kAccessOn;
    }

    // The rows agree with one another, and the tests rely on that: stock is what was bought less
    // what was sold, and the dates run from 3 to 6 June 2004, inside the June period the report
    // and cash book tests ask for. Change a quantity in one table and its counterparts must
    // follow.
    void seed()
    {
        for (const char* g : {"ОБУВЬ", "ОДЕЖДА"})
            db().execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES (?)", {QString::fromUtf8(g)});
        for (const char* u : {"ШТ", "ПАРА"})
            db().execute("INSERT INTO \"ЕдИзмерений\" (\"Наименование\") VALUES (?)", {QString::fromUtf8(u)});
        const QString grid = "INSERT INTO \"Сетка\" (\"Наименование\", \"Тип\", \"Размер\", \"Размерность\") VALUES (?, ?, ?, 'R')";
        for (const char* s : {"48", "50", "52"})
            db().execute(grid, {QStringLiteral("Костюмы"), QStringLiteral("Размер"), QString::fromUtf8(s)});
        for (const char* h : {"164", "170"})
            db().execute(grid, {QStringLiteral("Костюмы"), QStringLiteral("Рост"), QString::fromUtf8(h)});
        support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "1", .Город = "Тверь"});
        support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "2"});
        support::addCounterparty(db(), {.Наименование = "МАГАЗИН", .Тип = codes::kWarehouse, .Мкод = "3"});
        support::addCounterparty(db(), {.Наименование = "ПОКУПАТЕЛЬ", .Тип = codes::kBuyer, .Мкод = "4"});
        support::addCounterparty(db(), {.Наименование = "КОМИССИОНЕР", .Тип = codes::kConsignee, .Мкод = "5"});

        // Stock after the journal below: 5 suits bought and 1 sold leave 4, 10 pairs of Валенки
        // less 2 leave 8, and the 3 pairs of Сапоги are all still there. The suit is the one row
        // with a size grid, which the goods card and stock-taking tests need.
        support::addStockRow(db(), {.Мкод = "1", .Группа = "ОДЕЖДА", .Наименование = "Костюм", .Склад = "СКЛАД", .Кво = 4, .Размерность = "R", .Сетка = "Костюмы"});
        support::addStockRow(db(), {.Мкод = "2", .Группа = "ОБУВЬ", .Наименование = "Валенки", .ЕдИзм = "ПАРА", .Склад = "СКЛАД", .Кво = 8});
        support::addStockRow(db(), {.Мкод = "3", .Группа = "ОБУВЬ", .Наименование = "Сапоги", .ЕдИзм = "ПАРА", .Склад = "МАГАЗИН", .Кво = 3});
        const QDate day(2004, 6, 3);
        const int suit = support::addJournalLine(db(), {.Номер = 1, .Дата = day, .Наименование = "Костюм", .Кво = 5, .Цена = money("2400"), .ЦенаР = money("3100"), .Группа = "ОДЕЖДА"});
        support::addJournalLine(db(), {.Номер = 1, .Дата = day, .Наименование = "Валенки", .Кво = 10, .Цена = money("350"), .ЦенаР = money("520"), .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Номер = 1, .Дата = day, .Наименование = "Сапоги", .Кво = 3, .Цена = money("900"), .ЦенаР = money("1300"), .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ", .Номер = 1, .Дата = day.addDays(2), .Наименование = "Костюм", .Кво = 1, .Цена = money("2400"), .ЦенаР = money("3100"), .Группа = "ОДЕЖДА"});
        support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ", .Номер = 1, .Дата = day.addDays(2), .Наименование = "Валенки", .Кво = 2, .Цена = money("350"), .ЦенаР = money("520"), .Группа = "ОБУВЬ"});
        // The size rows below are tied to the journal by the line's Строка, not by the Код that
        // addJournalLine returned, so it is looked up first.
        const int suitLine = db().scalar("SELECT \"Строка\" FROM \"Отчет\" WHERE \"Код\" = ?", {suit}).toInt();
        support::addHistoryRow(db(), {.Номер = suitLine, .Рост = 1, .Размер = 1, .Кво = 2});
        // The two size rows add up to the purchased line: 2 + 3 = 5 suits.
        support::addHistoryRow(db(), {.Номер = suitLine, .Рост = 2, .Размер = 2, .Кво = 3});
        support::addCashEntry(db(), {.Дата = day, .КодОп = "К", .Статья = "Закупка", .Сумма = money("15600")});
        // The day's sales at the selling price: 1 × 3100 + 2 × 520 = 4140.
        support::addCashEntry(db(), {.Дата = day.addDays(2), .КодОп = "Д", .Статья = "Выручка", .Сумма = money("4140")});
        support::addCashEntry(db(), {.Дата = day.addDays(3), .КодОп = "К", .Статья = "Аренда", .Сумма = money("3000")});
        db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES ('1', 'Розница', ?)", {money("3100")});
    }

    static forms::Form* loaded(const QString& name)
    {
        // Load is called only for a window that is already loaded. One that the shell did not open
        // comes back as null, which look() or the caller's own assertion reports under its name.
        return forms::Registry::instance().IsLoaded(name) ? forms::Registry::instance().Load(name) : nullptr;
    }
    static void chooseText(forms::ComboBox* box, const QString& text)
    {
        // The text goes in before Click is fired by hand, so that the handlers find the new choice
        // in the box.
        box->setText(text);
        box->Click.fire();
    }

    // Every shown control lies inside the window; the picture is saved when asked for.
    void look(QWidget* w, const QString& picture)
    {
        // An assertion leaves only the function it stands in: when the window is null this look
        // ends and the test goes on to its next step.
        ASSERT_NE(w, nullptr) << picture.toStdString();
        // Layout and painting still waiting in the event queue would leave old positions and sizes
        // to be measured.
        QApplication::processEvents();
        // Only the window's direct children are held against its edges here; controls deeper down
        // are compared with their frames by FitCheck.
        for (QObject* o : w->children()) {
            auto* k = qobject_cast<QWidget*>(o);
            if (!k || k->isWindow() || !k->isVisibleTo(w))
                continue;
            EXPECT_TRUE(w->rect().contains(k->geometry()))
                << picture.toStdString() << ": " << k->objectName().toStdString();
        }
        for (const QString& misfit : FitCheck(w).misfits())
            ADD_FAILURE() << picture.toStdString() << ": " << misfit.toStdString();
        // Without the variable the checks run all the same and nothing is written to disk.
        const QString folder = qEnvironmentVariable("WINDOW_PICTURES");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w->grab().toImage().save(folder + "/" + picture + ".png");
        }
    }
    // A message box raised over a window: titled, centred over it, its texts whole. The picture
    // shows it over the window, under a strip with its title where a window manager draws it.
    void lookAtBox(QWidget* over, const QString& prompt, int style, const QString& picture)
    {
        // The window is made active before the box is created, since the box is expected to be
        // centred over it.
        QApplication::setActiveWindow(over);
        QApplication::processEvents();
        const auto box = forms::makeMessageBox(prompt, style);
        // Shown without waiting for an answer: a modal call would stop the test until somebody
        // pressed a button.
        box->show();
        QApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Torvex"));
        // Halving odd and even sizes can move a centre by a pixel each way. The sum of both
        // distances may be 2, so (1, 1) passes and (2, 1) does not.
        EXPECT_LE((box->frameGeometry().center() - over->frameGeometry().center()).manhattanLength(), 2);
        for (const QString& misfit : FitCheck(box.get()).misfits())
            ADD_FAILURE() << picture.toStdString() << ": " << misfit.toStdString();
        const QString folder = qEnvironmentVariable("WINDOW_PICTURES");
        if (!folder.isEmpty()) {
            QImage img = over->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QPainter p(&img);
            // Turns the box's position into one inside the window's picture: with the window at
            // (100, 80) and the box at (180, 150) the box is drawn at (80, 70) and its title strip
            // covers the 20 pixels above, from 50.
            const QPoint at = box->geometry().topLeft() - over->geometry().topLeft();
            const int strip = 20;
            const QRect title(at.x(), at.y() - strip, box->width(), strip);
            p.fillRect(title, forms::toQColor(forms::vbActiveTitleBar));
            QFont f = box->font();
            f.setBold(true);
            p.setFont(f);
            p.setPen(forms::toQColor(forms::vbTitleBarText));
            p.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, box->windowTitle());
            p.drawPixmap(at, box->grab());
            p.setPen(forms::toQColor(forms::vbButtonShadow));
            // A rectangle drawn with a one-pixel pen reaches one pixel beyond its size to the
            // right and below, so it is drawn one smaller to stay on the edge of the box.
            p.drawRect(QRect(title.topLeft(), QSize(box->width(), box->height() + strip)).adjusted(0, 0, -1, -1));
            // The painter has to let go of the image before it is saved.
            p.end();
            img.save(folder + "/" + picture + ".png");
        }
        box->close();
    }
    // Each heading of a shown column is drawn whole in its cell.
    static void expectHeadingsFit(const forms::FlexGrid* g, const char* picture)
    {
        // Measures row 0 in the grid's plain font and leaves the same 5 pixels beside the text as
        // FitCheck does. Hidden columns and empty headings are passed over.
        const QFontMetrics fm(g->font());
        for (int c = 0; c < g->Cols(); ++c) {
            const QString heading = g->TextMatrix(0, c);
            if (g->ColWidth(c) > 0 && !heading.isEmpty()) {
                EXPECT_LE(fm.horizontalAdvance(heading), forms::twipsToPixels(g->ColWidth(c)) - 5)
                    << picture << ": " << heading.toStdString();
            }
        }
    }
    static int filledRows(const forms::FlexGrid* g)
    {
        // Counts the rows below the fixed ones that hold at least one cell that is not blank. The
        // break counts a row once however many cells are filled, and blank rows the grid keeps add
        // nothing.
        int n = 0;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                if (!g->TextMatrix(r, c).trimmed().isEmpty()) {
                    ++n;
                    break;
                }
        return n;
    }

    forms::MessageScript messages;
    forms::PopupScript popups;
};

TEST_F(WindowPictures, FrameSchemeAndShellWindows)
{
    look(shell::programFrame(), "frame");
    shell::ToolbarButtonMenuClick("Схема №2");
    // The cast is unchecked, but a null stays null through it, and the assertion after it stops
    // the test before the pointer is used.
    auto* scheme = static_cast<frmСхема2*>(loaded(shell::wnd::kScheme));
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->List1->ListCount(), 1);
    look(scheme, "scheme");
    shell::ToolbarButtonMenuClick("НачалоРаботы");
    look(loaded(shell::wnd::kHelp), "help");
    shell::ToolbarButtonMenuClick("БлокСхема");
    look(loaded(shell::wnd::kMenuDiagram), "menu_diagram");
    shell::ToolbarButtonMenuClick("Пароль");
    look(loaded(shell::wnd::kLogin), "login");
    forms::Registry::instance().Show(shell::wnd::kAbout);
    look(loaded(shell::wnd::kAbout), "about");
}

TEST_F(WindowPictures, InvoiceGoodsCardAndHistory)
{
    shell::ToolbarButtonMenuClick("Закупка");
    auto* inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    // The dates and both parties are set before any lines are added, because the lines take
    // Shared.DocumentNumber, the number the window arrives at for this pair.
    inv->DTPicker1->setValue(QDate(2004, 6, 3));
    inv->DTPicker2->setValue(QDate(2004, 6, 3));
    choose(inv->Combo1, "ПОСТАВЩИК");
    choose(inv->Combo2, "СКЛАД");
    // The next invoice between them, with lines of its own.
    for (const char* item : {"Шапка", "Шарф", "Перчатки"})
        support::addJournalLine(db(), {.Номер = Shared.DocumentNumber, .Дата = QDate(2004, 6, 3), .Наименование = item, .Кво = 2, .Цена = money("150"), .ЦенаР = money("240"), .Группа = "ОДЕЖДА"});
    // The lines went straight into the database, so the window has to be told to draw the invoice
    // again before its three rows can be counted.
    inv->DrawInvoice();
    EXPECT_EQ(filledRows(inv->MSFНакладная), 3);
    look(inv, "invoice_window");

    // The card opened for a new item of the purchase shows its prompts whole, from their start.
    auto* newItem = forms::Show<frmИнфтов>();
    look(newItem, "goods_card_prompts");
    chooseText(newItem->Combo1, "ОДЕЖДА");
    newItem->Check1->setValue(1);
    EXPECT_EQ(newItem->Text4->Text(), "Цена отсутствует");
    // With the cursor at the end, a line edit scrolls a long prompt until its beginning is out of
    // sight; position 0 keeps the start visible.
    for (forms::TextBox* t : {newItem->Text4, newItem->Text8})
        EXPECT_EQ(t->lineEdit()->cursorPosition(), 0) << t->objectName().toStdString();
    look(newItem, "goods_card_new_item");
    lookAtBox(newItem, QStringLiteral("Этот товар уже есть в базе! Введите другое название."), forms::vbCritical,
              "message_box");

    shell::ToolbarButtonMenuClick("Товар");
    // The card is fetched again after the toolbar has opened the window, and newItem is not used
    // from here on.
    auto* card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);
    chooseText(card->Combo1, "ОДЕЖДА");
    // Setting the row comes first, as a fired MouseDown carries no cell of its own: the handler
    // gets only the button and coordinates of 0. Row 1 is the first below the headings.
    card->MSFТовар->setRow(1);
    card->MSFТовар->MouseDown.fire(forms::vbLeftButton, 0, 0, 0);
    EXPECT_GT(filledRows(card->MSFРазмернаяСетка), 0);
    look(card, "goods_card");

    shell::SchemeButtonClick("Command12");
    auto* parties = forms::loadedForm<frmКонтрагенты>();
    look(parties, "counterparties");

    // The item's name is put in the shared context and any loaded history window is unloaded
    // first, so the window shown starts afresh with Костюм already chosen.
    Shared.ItemName = QStringLiteral("Костюм");
    forms::Unload<frmИстория>();
    auto* history = forms::Show<frmИстория>();
    history->FillGoodsHistoryGrid();
    EXPECT_GT(filledRows(history->MSFИстория), 0);
    look(history, "goods_history");
}

TEST_F(WindowPictures, ReportsOfEachKind)
{
    struct Case {
        const char* picture;
        const char* toolbar;
        // The shell's menu handler that picks warehouses or groups after the toolbar button. It is
        // null for the movement report, which has no such choice.
        void (*kind)();
        const char* party;
    };
    const Case cases[] = {
        {"report_stock_warehouses", "Остатки", shell::mnuСклады_Click, "СКЛАД"},
        {"report_stock_groups", "Остатки", shell::mnuГруппа_Click, "ОБУВЬ"},
        {"report_sales_warehouses", "Реализация", shell::mnuСклады_Click, "СКЛАД"},
        {"report_sales_groups", "Реализация", shell::mnuГруппа_Click, "ОБУВЬ"},
        {"report_movement", "Ревизия", nullptr, "СКЛАД"},
    };
    for (const Case& c : cases) {
        shell::ToolbarButtonMenuClick(QString::fromUtf8(c.toolbar));
        if (c.kind)
            c.kind();
        auto* w = forms::loadedForm<frmОтчет>();
        ASSERT_NE(w, nullptr) << c.picture;
        // The party has to suit the kind chosen: a warehouse name for reports by warehouse, a
        // goods group for those by group. The period that follows takes in all the seeded June
        // entries.
        w->Combo1->setText(QString::fromUtf8(c.party));
        w->DTPicker1->setValue(QDate(2004, 6, 1));
        w->DTPicker2->setValue(QDate(2004, 6, 30));
        w->Command1->Press();
        EXPECT_GT(filledRows(w->MSFОтчет), 0) << c.picture;
        expectHeadingsFit(w->MSFОтчет, c.picture);
        look(w, QString::fromUtf8(c.picture));
    }
}

TEST_F(WindowPictures, StockTakingCashBookAndLists)
{
    shell::ToolbarButtonMenuClick("ВводОстатков");
    auto* st = forms::loadedForm<frmОстатки>();
    ASSERT_NE(st, nullptr);
    choose(st->Combo1, "СКЛАД");
    EXPECT_GT(filledRows(st->MSFlexGrid1), 0);
    // Stays -1 when the suit is not listed, so the assertion below stops the test before a click
    // on a row that does not exist.
    int suitRow = -1;
    for (int r = 1; r < st->MSFlexGrid1->Rows(); ++r)
        if (st->MSFlexGrid1->TextMatrix(r, 1) == "Костюм")
            suitRow = r;
    ASSERT_GT(suitRow, 0);
    // The answer is queued before the click, because the question is raised while the click is
    // being handled.
    messages.answer(forms::vbOK);  // "История будет изменена!"
    // A real mouse click at the middle of the cell, so the grid finds the row from the position as
    // it does for a user. The suit has sizes, and the size grids are expected to appear for it.
    QTest::mouseClick(st->MSFlexGrid1->viewport(), Qt::LeftButton, {}, st->MSFlexGrid1->cellRect(suitRow, 1).center());
    EXPECT_TRUE(st->MSFlexGrid2->Visible());
    EXPECT_GT(filledRows(st->MSFСтарыеРазмеры), 0);
    look(st, "stock_taking");

    shell::ToolbarButtonClick("Касса");
    auto* cash = forms::loadedForm<frmКасса>();
    ASSERT_NE(cash, nullptr);
    // The period is set before Command4 is pressed and covers the three seeded cash entries of 3,
    // 5 and 6 June.
    cash->DTPicker1->setValue(QDate(2004, 6, 1));
    cash->DTPicker2->setValue(QDate(2004, 6, 30));
    cash->Command4->Press();
    look(cash, "cash_book");
    cash->Command9->Press();
    EXPECT_TRUE(cash->Frame2->Visible());
    cash->Command11->Press();  // the expense articles
    // The seed has К entries under two articles, Закупка and Аренда.
    EXPECT_EQ(cash->List1->ListCount(), 2);
    look(cash, "cash_book_profit_and_loss");

    shell::ToolbarButtonMenuClick("Прайс-лист");
    auto* price = forms::loadedForm<frmПрайс>();
    ASSERT_NE(price, nullptr);
    price->Command1->Press();
    EXPECT_GT(filledRows(price->MSFlexGrid1), 0);
    look(price, "price_list");
    shell::ToolbarButtonMenuClick("Накладные");
    // The price list and the invoice list are the same window class opened in different modes, so
    // the pointer is fetched anew after the second toolbar button and the old one is not used
    // again.
    price = forms::loadedForm<frmПрайс>();
    ASSERT_NE(price, nullptr);
    choose(price->Combo1, "Приходная");
    EXPECT_GT(filledRows(price->MSFlexGrid1), 0);
    look(price, "invoice_list");
}

} // namespace
