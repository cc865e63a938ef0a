/*
 * Builds a small fixed-size dialog that shows the program's name, version and description and
 * closes on OK, Enter or Esc. The constructor creates the controls and places them in twips;
 * Form_Load later sizes and centres the window and fills in the texts. The fitting calls come last
 * because they work on captions already set. Both keys go through the OK button, whose Click
 * handler unloads the form.
 */
#include "shell/about_box.h"

#include "shell/pictures.h"
#include "shell/text_fit.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The engraved separator under the texts.
class Separator : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The widget is placed 45 twips high, 3 pixels at 15 twips each: the grey pen takes row 0, and
    // the 2-pixel white pen centred on y = 2 covers rows 1 and 2.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(forms::toQColor(0x00808080), 1));
        p.drawLine(0, 0, width(), 0);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(1, 2, width(), 2);
    }
};

forms::Label* label(QWidget* parent, const char* name, int l, int t, int w, int h)
{
    auto* lbl = new forms::Label(parent);
    lbl->setObjectName(QString::fromLatin1(name));
    lbl->Move(l, t, w, h);
    lbl->setWordWrap(true);
    return lbl;
}

} // namespace

frmAbout::frmAbout()
{
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    picIcon = new forms::PictureBox(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->Move(240, 240, 540, 540);
    picIcon->setBorderStyle(0);
    // 36 pixels fill the 540-twip box at 15 twips a pixel.
    picIcon->setPicture(shell::pictures::pixmap(shell::pictures::kIcon, QSize(36, 36)));

    lblTitle = label(this, "lblTitle", 1050, 240, 3885, 480);
    lblTitle->setForeColor(forms::vbRed);
    lblTitle->setFont(forms::classicFont(QStringLiteral("Times New Roman"), 12, true));
    lblVersion = label(this, "lblVersion", 1050, 780, 3885, 225);
    lblVersion->setForeColor(forms::vbHighlight);
    lblDescription = label(this, "lblDescription", 1050, 1125, 3885, 1170);
    lblDescription->setForeColor(forms::vbHighlight);
    lblDescription->setFont(forms::classicFont(QStringLiteral("Times New Roman"), 9.75));
    lblDisclaimer = label(this, "lblDisclaimer", 1215, 2625, 3030, 465);
    lblDisclaimer->setForeColor(forms::vbHighlight);
    lblDisclaimer->setFont(forms::classicFont(QStringLiteral("Times New Roman"), 12));

    auto* line = new Separator(this);
    forms::moveTwips(line, 90, 2445, 5564, 45);

    cmdOK = new forms::CommandButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setCaption(QStringLiteral("OK"));
    cmdOK->Move(4245, 2625, 1260, 345);
    cmdOK->setDefault(true);
    cmdOK->Click += [this] { forms::Registry::instance().Unload(this); };
}

QString frmAbout::versionText(const QString& version)
{
    QStringList parts = version.split(QChar('.'));
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    return QStringLiteral("Версия ") + parts[0] + QChar('.') + parts[1] + QChar('.') + parts[2];
}

void frmAbout::Form_Load()
{
    setWidth(5730);
    setHeight(3555);
    // Pins the size just set, so it must follow setWidth and setHeight; the centring below reads
    // that size too.
    setFixedSize(size());
    setTop((forms::ScreenHeight() - Height()) / 2);
    setLeft((forms::ScreenWidth() - Width()) / 2);
    const QString title = QStringLiteral("Torvex");
    setCaption(QStringLiteral("О программе ") + title);
    setWindowIcon(shell::pictures::windowIcon());
    lblVersion->setCaption(versionText(QStringLiteral(TORVEX_VERSION)));
    lblTitle->setCaption(title);
    lblDescription->setCaption(QStringLiteral(
        "Учет закупок, продаж, перемещений и остатков товара, накладные, касса, "
        "отчеты и прайс-листы для частного предпринимателя."));
    lblDisclaimer->setCaption(QStringLiteral("Данные хранятся на этом компьютере."));
    shell::fitCaption(lblDisclaimer, lblDisclaimer->Caption(), true, 2);
    shell::fitCaption(lblDescription, lblDescription->Caption(), true, 2);
}

void frmAbout::keyPressEvent(QKeyEvent* e)
{
    // Enter and Esc press OK.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdOK->Press();
        // The key is used up here, so the base class does not act on it as well.
        return;
    }
    forms::Form::keyPressEvent(e);
}
