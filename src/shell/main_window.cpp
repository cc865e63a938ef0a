/*
 * Builds the program's frame and links its toolbar to the commands in navigation. The constructor
 * makes the toolbar, with its buttons disabled, and the status bar; Form_Load then starts the
 * database, fills the panels, sets Shared.AccessFlag and creates the background window. Form_Load
 * has to come before the first showing, because showEvent offers the login through that background
 * window. Clicks travel by key: a button or menu item passes its key to ToolbarButtonClick or
 * ToolbarButtonMenuClick. Closing the frame and the exit button both end in runExit.
 */
#include "shell/main_window.h"

#include "platform/forms/form.h"
#include "platform/forms/formats.h"
#include "platform/forms/geometry.h"
#include "platform/forms/guard.h"
#include "platform/forms/status_line.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"
#include "shell/gradient.h"
#include "shell/login_store.h"
#include "shell/navigation.h"
#include "shared/database_lifecycle.h"
#include "shell/pictures.h"
#include "shell/window_ops.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace shell {

namespace {

// A QPointer turns null by itself when the frame is destroyed, so mainWindow() and frameWindow()
// then return null, not a dangling pointer.
QPointer<MDIForm1> g_main;
// While this is empty, mousePressEvent asks QCursor for the position.
std::function<QPoint()> g_cursorSource;

struct MenuItemSpec {
    const char* key;
    const char* caption;
};

QString hyphens(int n) { return QString(n, QChar('-')); }

std::vector<std::pair<QString, QString>> itemsOf(const QString& button)
{
    // The first text is the key that ToolbarButtonMenuClick compares, the second the caption the
    // user sees. They may differ: "Ревизия" is shown as "Движение товара на складе". Change a key
    // only together with its branch there.
    auto row = [](const char* k, const char* c) { return std::pair{QString::fromUtf8(k), QString::fromUtf8(c)}; };
    if (button == QStringLiteral("Операции"))
        return {row("Закупка", "Закупка"), row("Продажа", "Продажа"),
                row("Перемещение", "Передача на склад"), row("Возврат", "Возврат со склада"),
                row("Возврат покупателя", "Возврат покупателя"),
                row("Возврат поставщику", "Возврат поставщику"),
                row("ВводОстатков", "Ввод результатов ревизии"), {QString(), hyphens(53)},
                row("Схема №2", "Графический интерфейс")};
    if (button == QStringLiteral("Отчет"))
        return {row("Остатки", "Остатки товаров"), row("Реализация", "Реализация товаров"),
                row("Ревизия", "Движение товара на складе")};
    if (button == QStringLiteral("Сервис"))
        return {row("Товар", "Информация о товаре"), row("Накладные", "Просмотр накладных"),
                row("Прайс-лист", "Печать прайс-листов"), {QString(), hyphens(71)},
                row("Резерв", "Переход к резервной копии базы данных")};
    if (button == QStringLiteral("Справка"))
        return {row("НачалоРаботы", "Справка для начала работы"),
                row("БлокСхема", "Блок-схема программы"), {QString(), hyphens(49)},
                row("Пароль", "Администрация")};
    // A button without a menu, such as "Касса", gives an empty list.
    return {};
}

} // namespace

MDIForm1* mainWindow() { return g_main.data(); }
QWidget* frameWindow() { return g_main.data(); }

MDIForm1::MDIForm1()
{
    g_main = this;
    setObjectName(QStringLiteral("MDIForm1"));
    area_ = new QMdiArea(this);
    area_->setBackground(forms::toQColor(forms::vbApplicationWorkspace));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(area_);
    buildToolbar();
    buildStatusBar();
    forms::Registry::instance().setMainFrame(this);
}

MDIForm1::~MDIForm1()
{
    // The label belongs to this window's status bar and goes with it, so the status line must let
    // go of it first.
    forms::attachStatusLabel(nullptr);
    // Clears the entry only while it still names this frame, so a frame registered later keeps its
    // place.
    if (forms::Registry::instance().mainFrame() == this)
        forms::Registry::instance().setMainFrame(nullptr);
}

void MDIForm1::buildToolbar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    auto separator = [this] {
        ToolbarButton b;
        b.action = toolbar_->addSeparator();
        buttons_.push_back(b);
    };
    // Captures the key by value, because the click comes long after this function has returned.
    auto plain = [this](const QString& key, int image) {
        ToolbarButton b;
        b.key = key;
        b.button = new QToolButton(toolbar_);
        b.button->setText(key);
        b.button->setIcon(pictures::icon(pictures::toolbarImage(image)));
        b.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b.action = toolbar_->addWidget(b.button);
        QObject::connect(b.button, &QToolButton::clicked, this,
                         [key] { forms::guarded([&] { ToolbarButtonClick(key); }); });
        buttons_.push_back(b);
    };
    // Builds on plain, so buttons_.back() is the button just made. With MenuButtonPopup the arrow
    // opens the menu, while the face of the button still sends its own key to ToolbarButtonClick,
    // which has no branch for these four keys.
    auto dropDown = [this, &plain](const QString& key, int image) {
        plain(key, image);
        QToolButton* tb = buttons_.back().button;
        auto* menu = new QMenu(tb);
        for (const auto& [itemKey, caption] : itemsOf(key)) {
            QAction* a = menu->addAction(caption);
            const QString k = itemKey;
            QObject::connect(a, &QAction::triggered, this,
                             [k] { forms::guarded([&] { ToolbarButtonMenuClick(k); }); });
        }
        tb->setMenu(menu);
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    };

    // Takes place 1, so the numbers used by Buttons and enableButton are fixed by the order of
    // these calls: "Выход" is 2, "Операции" 4, "Отчет" 6, "Сервис" 8, "Касса" 10 and "Справка" 12,
    // with separators between. An entry added in the middle shifts the later ones.
    ToolbarButton placeholder;
    auto* gap = new QWidget(toolbar_);
    gap->setFixedWidth(6);
    placeholder.action = toolbar_->addWidget(gap);
    buttons_.push_back(placeholder);
    plain(QStringLiteral("Выход"), 1);
    separator();
    dropDown(QStringLiteral("Операции"), 2);
    separator();
    dropDown(QStringLiteral("Отчет"), 3);
    separator();
    dropDown(QStringLiteral("Сервис"), 4);
    separator();
    plain(QStringLiteral("Касса"), 5);
    separator();
    dropDown(QStringLiteral("Справка"), 7);
    separator();

    // The start-up window enables them when it closes.
    for (int i = 1; i <= 12; ++i)
        Buttons(i).action->setEnabled(false);
}

void MDIForm1::enableButton(int index)
{
    // Indexes start at 1; one outside 1 to buttonCount() is ignored, whereas Buttons throws for
    // it.
    if (index >= 1 && index <= buttonCount())
        buttons_[size_t(index - 1)].action->setEnabled(true);
}

std::vector<std::pair<QString, QString>> MDIForm1::menuItems(const QString& buttonKey) const
{
    return itemsOf(buttonKey);
}

void MDIForm1::chooseMenuItem(const QString& buttonKey, int itemIndex)
{
    // itemIndex starts at 0 and counts the row of hyphens too: under "Операции" the hyphens are 7
    // and "Схема №2" is 8. A key without a menu does nothing.
    for (const ToolbarButton& b : buttons_)
        if (b.key == buttonKey && b.button && b.button->menu())
            b.button->menu()->actions().at(itemIndex)->trigger();
}

void MDIForm1::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Minimum widths in twips; at 15 to the pixel, 1440 is 96 pixels.
    const int minimum[] = {4000, 5000, 1440, 1000};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QFrame(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(forms::twipsToPixels(minimum[i]));
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(3, 1, 3, 1);
        layout->setSpacing(4);
        auto* picture = new QLabel(panel);
        auto* text = new QLabel(panel);
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(picture);
        layout->addWidget(text, 1);
        picture->hide();
        bar->addWidget(panel, 1); // spring: the panels share the bar's width
        panels_.push_back(panel);
        panelTexts_.push_back(text);
        panelPictures_.push_back(picture);
    }
}

// Panels are numbered 1 to 4, and at() throws for a number outside that range.
QWidget* MDIForm1::panel(int i) const { return panels_.at(size_t(i - 1)); }
QLabel* MDIForm1::panelText(int i) const { return panelTexts_.at(size_t(i - 1)); }
QLabel* MDIForm1::panelPicture(int i) const { return panelPictures_.at(size_t(i - 1)); }

bool MDIForm1::Form_Load()
{
    QApplication::processEvents();
    // Everything below depends on a started database. On failure paint_ is still null, so
    // showEvent would offer no login.
    if (!lifecycle::StartDatabase().ok)
        return false;
    QApplication::restoreOverrideCursor();
    setWindowTitle(QStringLiteral("Torvex"));
    setWindowIcon(pictures::windowIcon());
    const QRect screen = QGuiApplication::primaryScreen()
        ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(screen.width(), screen.height() - statusBar()->sizeHint().height() - toolbar_->sizeHint().height());

    // Panel 1 sunken, the others flat; pictures where their files exist.
    for (int i = 2; i <= 4; ++i)
        static_cast<QFrame*>(panel(i))->setFrameShadow(QFrame::Plain);
    const QPixmap disk = pictures::pixmap(pictures::kStatusDisk, QSize(16, 16));
    // A null pixmap means no picture could be had; its label then stays hidden, as buildStatusBar
    // left it, and takes no room.
    if (!disk.isNull()) {
        panelPicture(1)->setPixmap(disk);
        panelPicture(1)->show();
    }
    const QPixmap market = pictures::pixmap(pictures::kStatusMarket, QSize(16, 16));
    if (!market.isNull()) {
        panelPicture(2)->setPixmap(market);
        panelPicture(2)->show();
    }
    panelText(1)->setText(QStringLiteral("Работает программа \"Torvex\""));
    // From here on the shared status line writes into panel 2, until the destructor detaches it.
    forms::attachStatusLabel(panelText(2));
    panelText(4)->setText(forms::FormatShortDate(QDate::currentDate()));

    // Access starts open when no login file exists and closed when one does; then only a matching
    // password in the login window opens it.
    Shared.AccessFlag = login::LocateLoginFile() ? codes::kAccessOff : codes::kAccessOn;

    // The background window, sized once.
    paint_ = new frmPaint;
    paintWindow_ = area_->addSubWindow(paint_, Qt::FramelessWindowHint | Qt::SubWindow);
    paintWindow_->setObjectName(QStringLiteral("frmPaint"));
    const int toolbarPx = toolbar_->sizeHint().height();
    const int statusPx = statusBar()->sizeHint().height();
    const int h = screen.height() - statusPx - toolbarPx - forms::twipsToPixels(200);
    const int w = screen.width() - forms::twipsToPixels(100);
    // Width and height are clamped at 0, since the subtractions could go negative on a very small
    // screen.
    paintWindow_->setGeometry(0, 0, std::max(w, 0), std::max(h, 0));
    paintWindow_->show();
    return true;
}

void MDIForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Qt sends a show event at later showings as well, so the flag limits the offer to one. It is
    // set before the call, so a show event raised while the login opens cannot start a second
    // offer.
    if (!loginOffered_ && paint_) {
        loginOffered_ = true;
        forms::guarded([this] { paint_->Form_Activate(); });
    }
}

void MDIForm1::closeEvent(QCloseEvent* e)
{
    // The exit work runs before the close is accepted, while the frame and its status bar still
    // exist.
    forms::guarded([] { runExit(); });
    e->accept();
}

// --- background window --------------------------------------------------------------------------

frmPaint::frmPaint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPaintCanvas"));
    // Tells Qt not to erase the background before painting, so paintEvent has to cover the whole
    // widget, which the gradient does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Passing an empty function brings back the real cursor position.
void frmPaint::setCursorSource(std::function<QPoint()> source) { g_cursorSource = std::move(source); }

void frmPaint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintGradient(p, width(), height());
}

void frmPaint::mousePressEvent(QMouseEvent*)
{
    // Stored before the test, so lastClick() reports clicks outside the hot spot as well.
    last_ = g_cursorSource ? g_cursorSource() : QCursor::pos();
    if (isAboutHotSpot(last_))
        forms::guarded([] { win::ShowModal(wnd::kAbout); });
}

void frmPaint::Form_Activate()
{
    // Looks for the file again instead of reading the access flag; without a stored login there is
    // nothing to ask, and no window opens.
    if (login::LocateLoginFile())
        win::Show(wnd::kLogin);
}

} // namespace shell
