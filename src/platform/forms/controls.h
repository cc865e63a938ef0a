#pragma once
// The basic controls of the windows, with the classic property names and events.

#include "platform/forms/geometry.h"
#include "platform/forms/guard.h"
#include "platform/forms/keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <utility>

class QShortcut;

namespace forms {

// Geometry in twips, colours as classic numbers, and the other properties every control has.
template <class Base>
class Control : public Base {
public:
    using Base::Base;

    int Left() const { return int(pixelsToTwips(this->x())); }
    int Top() const { return int(pixelsToTwips(this->y())); }
    int Width() const { return int(pixelsToTwips(this->width())); }
    int Height() const { return int(pixelsToTwips(this->height())); }
    void setLeft(int t) { this->move(twipsToPixels(t), this->y()); }
    void setTop(int t) { this->move(this->x(), twipsToPixels(t)); }
    void setWidth(int t) { this->resize(twipsToPixels(t), this->height()); }
    void setHeight(int t) { this->resize(this->width(), twipsToPixels(t)); }
    void Move(int left, int top, int width, int height) { moveTwips(this, left, top, width, height); }

    // Whether the control is meant to be shown (also while its window is hidden).
    bool Visible() const { return !this->isHidden(); }
    bool Enabled() const { return this->isEnabled(); }
    void SetFocus() { this->setFocus(Qt::OtherFocusReason); }

    void setBackColor(OleColor c)
    {
        QPalette p = this->palette();
        p.setColor(QPalette::Window, toQColor(c));
        // A container's colour must not reach the buttons and boxes placed in it.
        if (!container_) {
            p.setColor(QPalette::Base, toQColor(c));
            p.setColor(QPalette::Button, toQColor(c));
        }
        this->setPalette(p);
        this->setAutoFillBackground(true);
    }
    OleColor BackColor() const { return fromQColor(this->palette().color(this->backgroundRole())); }
    void setForeColor(OleColor c)
    {
        QPalette p = this->palette();
        p.setColor(QPalette::WindowText, toQColor(c));
        p.setColor(QPalette::Text, toQColor(c));
        p.setColor(QPalette::ButtonText, toQColor(c));
        this->setPalette(p);
    }
    OleColor ForeColor() const { return fromQColor(this->palette().color(this->foregroundRole())); }
    void setFontName(const QString& classicName)
    {
        QFont f = this->font();
        f.setFamily(fontFamilyFor(classicName));
        this->setFont(f);
    }
    void setFontSize(double points)
    {
        QFont f = this->font();
        f.setPointSizeF(points);
        this->setFont(f);
    }
    void setFontBold(bool on)
    {
        QFont f = this->font();
        f.setBold(on);
        this->setFont(f);
    }
    bool FontBold() const { return this->font().bold(); }
    void setFontUnderline(bool on)
    {
        QFont f = this->font();
        f.setUnderline(on);
        this->setFont(f);
    }
    void setToolTipText(const QString& t) { this->setToolTip(t); }

    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

protected:
    bool container_ = false;

private:
    QString tag_;
};

// Keyboard, focus and mouse events of a control. KeyPress gets the character code (set it to 0 to
// swallow the key, or to another code to type that instead); KeyDown the key code and shift state.
struct InputEvents {
    Event<int&> KeyPress;
    Event<int&, int> KeyDown;
    Event<> LostFocus;
    Event<> GotFocus;
    Event<int, int, double, double> MouseDown;
    Event<int, int, double, double> MouseUp;
    Event<> DblClick;
};

// Feeds a control's Qt events into its InputEvents.
class InputTap : public QObject {
    Q_OBJECT
public:
    InputTap(QObject* owner, InputEvents* events);
    void watch(QObject* o) { o->installEventFilter(this); }
    // Types a replacement character chosen by a KeyPress handler.
    std::function<void(const QString&)> insert;
    // Raised on a left-button release (the edit boxes' Click).
    std::function<void()> clicked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputEvents* events_;
};

class Label : public Control<QLabel> {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    QString Caption() const { return text(); }
    void setCaption(const QString& t) { setText(t); }
    // 0 left, 1 right, 2 centre.
    int Alignment() const;
    void setAlignment(int a);
    void setWordWrap(bool on) { QLabel::setWordWrap(on); }
    // 0 transparent, 1 opaque (filled with BackColor).
    void setBackStyle(int style) { setAutoFillBackground(style != 0); }

    Event<> Click;
    Event<> DblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class CommandButton : public Control<QPushButton>, public InputEvents {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr);
    ~CommandButton() override;
    QString Caption() const { return text(); }
    void setCaption(const QString& t) { setText(t); }
    // Runs Click as a user's press does.
    void Press() { Click.fire(); }
    // A picture button shows its picture in place of (or beside) the caption.
    void setPicture(const QPixmap& p)
    {
        setIcon(QIcon(p));
        setIconSize(p.size());
    }

    // Default: Enter anywhere in the window presses it; Cancel: Esc does.
    bool Default() const { return returnKey_ != nullptr; }
    void setDefault(bool on);
    bool Cancel() const { return escapeKey_ != nullptr; }
    void setCancel(bool on);

    Event<> Click;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    InputTap tap_;
    QShortcut* shortcut(Qt::Key key);
    QShortcut* returnKey_ = nullptr;
    QShortcut* enterKey_ = nullptr;
    QShortcut* escapeKey_ = nullptr;
};

// A check box: 0 unchecked, 1 checked, 2 greyed. Click runs on a user's click and when code
// changes the value; setting the value it already has runs nothing.
class CheckBox : public Control<QCheckBox>, public InputEvents {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    ~CheckBox() override;
    QString Caption() const { return text(); }
    void setCaption(const QString& t) { setText(t); }
    int Value() const;
    void setValue(int v);

    Event<> Click;

private:
    InputTap tap_;
};

// An option button: Value True or False; setting True from code clears the others of its
// container and runs Click.
class OptionButton : public Control<QRadioButton>, public InputEvents {
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);
    ~OptionButton() override;
    QString Caption() const { return text(); }
    void setCaption(const QString& t) { setText(t); }
    bool Value() const { return isChecked(); }
    void setValue(bool v);

    Event<> Click;

private:
    InputTap tap_;
};

// A text box: one line (optionally right-aligned or a password box) or several lines.
class TextBox : public Control<QFrame>, public InputEvents {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr, bool multiLine = false);
    ~TextBox() override;

    QString Text() const;
    // Runs Change when the text differs.
    void setText(const QString& t);
    bool MultiLine() const { return area_ != nullptr; }
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void setAlignment(int a);
    QString PasswordChar() const { return password_; }
    void setPasswordChar(const QString& c);
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int n);
    bool Locked() const { return locked_; }
    void setLocked(bool on);
    // 0 no border, 1 the usual sunken one.
    void setBorderStyle(int style);
    int SelStart() const;
    void setSelStart(int pos);
    int SelLength() const;
    void setSelLength(int n);
    QString SelText() const;

    // Takes the focus from code: a one-line box's whole text is selected.
    void SetFocus();

    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textArea() const { return area_; }

    Event<> Change;
    Event<> Click; // a click into the box

private:
    QWidget* editor() const;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* area_ = nullptr;
    InputTap tap_;
    int alignment_ = 0;
    QString password_;
    int maxLength_ = 0;
    bool locked_ = false;
    QString lastText_;
};

// A combo box. Style 0 (the default) is a drop-down with an edit field whose text may be a
// prompt that is not in the list; style 2 is a list only. Click runs only on a user's choice;
// Change on every change of the edit text.
class ComboBox : public Control<QComboBox>, public InputEvents {
    Q_OBJECT
public:
    enum StyleCode { vbComboDropdown = 0, vbComboDropdownList = 2 };
    explicit ComboBox(QWidget* parent = nullptr, int style = vbComboDropdown);
    ~ComboBox() override;

    int Style() const { return isEditable() ? vbComboDropdown : vbComboDropdownList; }
    QString Text() const;
    void setText(const QString& t);
    // Adds an item (at the end or at index); the edit text stays as it was.
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    // Empties the list and the edit text.
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const;
    int ListIndex() const;
    void setListIndex(int index);
    int NewIndex() const { return newIndex_; }
    QVariant ItemData(int index) const;
    void setItemData(int index, const QVariant& v);
    bool Locked() const { return locked_; }
    void setLocked(bool on);
    // Takes the focus from code: the edit text is selected.
    void SetFocus();

    Event<> Click;
    Event<> Change;
    Event<> DropDown;
    Event<> EditClick; // a click into the edit field

protected:
    void showPopup() override;

private:
    // Brings the edit text's first character into view; in the box holding the focus the text
    // is selected as well.
    void showStart();
    InputTap tap_;
    int newIndex_ = -1;
    bool quiet_ = false;
    bool locked_ = false;
};

// A list box. Click runs when the selection changes, by the user or from code.
class ListBox : public Control<QListWidget>, public InputEvents {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;
    void AddItem(const QString& item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const;
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index);
    int NewIndex() const { return newIndex_; }
    QVariant ItemData(int index) const;
    void setItemData(int index, const QVariant& v);
    QString Text() const;

    Event<> Click;

private:
    InputTap tap_;
    int newIndex_ = -1;
    bool quiet_ = false;
};

// A frame: a captioned container; its children are placed in twips inside it.
// Its font and fore colour are those of the caption only, not of the controls inside.
class Frame : public Control<QGroupBox> {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);
    QString Caption() const { return caption_; }
    void setCaption(const QString& t);
    void setForeColor(OleColor c);
    OleColor ForeColor() const { return captionColour_; }
    void setFontName(const QString& classicName);
    void setFontSize(double points);
    void setFontBold(bool on);
    bool FontBold() const { return captionFont_.bold(); }
    void setFontUnderline(bool on);
    const QFont& captionFont() const { return captionFont_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    QFont captionFont_;
    OleColor captionColour_ = vbButtonText;
};

// A straight line between two points of its container, in twips.
class Line : public Control<QWidget> {
    Q_OBJECT
public:
    explicit Line(QWidget* parent = nullptr);
    void setPoints(int x1, int y1, int x2, int y2);
    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }
    OleColor BorderColor() const { return colour_; }
    void setBorderColor(OleColor c);
    int BorderWidth() const { return width_; }
    void setBorderWidth(int px);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void place();
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0, width_ = 1;
    OleColor colour_ = vbWindowText;
};

// A picture box: shows a picture (scaled to fit when Stretch) and may hold other controls.
class PictureBox : public Control<QFrame>, public InputEvents {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    // Loads a picture file; false (and no picture) when it cannot be read.
    bool LoadPicture(const QString& path);
    void setPicture(const QPixmap& p);
    const QPixmap& Picture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    void setStretch(bool on);
    void setBorderStyle(int style);

    Event<> Click;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
    bool stretch_ = false;
    InputTap tap_;
};

// The date picker: Value is a calendar day. Change and Click run on a user's change only;
// setting Value from code runs nothing.
class DatePicker : public Control<QDateEdit>, public InputEvents {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    ~DatePicker() override;
    QDate Value() const { return date(); }
    void setValue(const QDate& d);

    Event<> Change;
    Event<> Click;

private:
    InputTap tap_;
    bool quiet_ = false;
};

// A timer: Interval in milliseconds (0 stops it), Enabled, the Timer event.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    Event<> Tick;

private:
    void apply();
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

// A control given its name (windows and the shell find controls by it).
template <class T>
T* named(T* control, const char* name)
{
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

// A new named control placed in twips inside its parent.
template <class T, class... A>
T* make(QWidget* parent, const char* name, int left, int top, int width, int height, A&&... args)
{
    T* w = named(new T(parent, std::forward<A>(args)...), name);
    w->Move(left, top, width, height);
    return w;
}

} // namespace forms
