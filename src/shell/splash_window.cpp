/*
 * Shows a frameless start picture with a running count, then closes itself and opens the main
 * window. Loading zeroes the counter in Shared and starts a half-second timer; each tick shows the
 * counter, raises it and checks whether the wait is over. Because the counter is shared, other
 * code that writes it during the wait changes how long the window stays.
 */
#include "shell/splash_window.h"

#include "shared/shared_variables.h"
#include "shell/pictures.h"
#include "shell/program.h"

#include <QApplication>
#include <QPainter>

frmЗаставка::frmЗаставка()
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    Text1 = new forms::TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    const QString back = forms::toQColor(forms::vbWindowFrame).name();
    Text1->setStyleSheet(QStringLiteral("QLineEdit, QLineEdit:disabled { color: white; background: %1; border: none; }").arg(back));
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { forms::guarded([this] { Timer1_Timer(); }); });
}

void frmЗаставка::SetAlwaysOnTop(bool on)
{
    alwaysOnTop_ = on;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing the flag hides the window; put it back where it was.
    if (visible)
        show();
}

void frmЗаставка::Form_Load()
{
    SetAlwaysOnTop(true);
    setCursor(Qt::WaitCursor);
    setHeight(5500);
    setWidth(8000);
    setTop((forms::ScreenHeight() - Height()) / 2);
    setLeft((forms::ScreenWidth() - Width()) / 2);
    // Fetched only after the height and width are set, because size() is passed for the picture.
    picture_ = shell::pictures::pixmap(shell::pictures::kSplash, size());
    Text1->Move(15, 15, 255, 375);
    Text1->setText(QString());
    Timer1.setInterval(500);
    Timer1.start();
    Text1->setEnabled(false);
    Shared.LoopCounter = 0;
    Show();
}

void frmЗаставка::Form_Unload()
{
    Timer1.stop();
    SetAlwaysOnTop(false);
}

// The box shows the value before the increment, so it runs from 0 to 5. The sixth tick raises the
// counter to 6, fails the test and ends the wait after about three seconds.
void frmЗаставка::Timer1_Timer()
{
    Text1->setText(QString::number(Shared.LoopCounter));
    Shared.LoopCounter += 1;
    if (Shared.LoopCounter <= 5)
        return;
    // Stopped first: the frame's load lets events run, and a live timer would tick again.
    Timer1.stop();
    hide();
    forms::Registry::instance().Unload(this);
    shell::openMainWindow();
}

void frmЗаставка::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull())
        p.drawPixmap(0, 0, picture_);
}
