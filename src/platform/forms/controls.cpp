/*
 * Gives Qt widgets the properties and events of classic form controls. InputTap filters a widget's
 * raw input and raises key, mouse and focus events before Qt handles them, while Click and Change
 * come from Qt signals, mouse releases or the setters. Editing a list from code can set off Qt
 * signals on the way, so those methods switch quiet_ on for the time and raise at most one event
 * at the end. Frame and Line draw themselves from stored values, and Timer runs or stops by two
 * properties.
 */
#include "platform/forms/controls.h"

#include "platform/forms/flex_grid.h"
#include "platform/forms/keys.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace forms {

namespace {
Qt::Alignment horizontal(int a)
{
    return a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The one-line edit field of a text or combo box (nullptr for other controls and for boxes of
// several lines).
QLineEdit* editField(QObject* o)
{
    if (auto* c = qobject_cast<QComboBox*>(o))
        return c->isEditable() ? c->lineEdit() : nullptr;
    return qobject_cast<QLineEdit*>(o);
}

// The box its window gives the keyboard to, now or when the window is next active.
bool holdsFocus(const QWidget* box, const QLineEdit* field)
{
    // focusWidget() still names the box while the window is inactive, when hasFocus() would be
    // false. The focus may sit on the inner field instead of the box, so both are compared.
    const QWidget* w = box->window();
    const QWidget* f = w ? w->focusWidget() : nullptr;
    return f && (f == box || f == field);
}

// The whole text selected, so that typing replaces it; the cursor at its start keeps the start
// in view.
void selectWhole(QLineEdit* field)
{
    const int n = int(field->text().size());
    field->setSelection(n, -n);
}

// In the box holding the focus the whole text is selected; elsewhere it shows from its first
// character, as the classic box shows a text set from code.
void showStartOf(const QWidget* box, QLineEdit* field)
{
    if (holdsFocus(box, field))
        selectWhole(field);
    else
        field->setCursorPosition(0);
}

// Taking the focus by the keyboard or from code selects a box's text; a click places the cursor,
// and coming back to the window keeps what was selected.
bool selectsOnFocus(Qt::FocusReason reason)
{
    return reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
} // namespace

// --- InputTap --------------------------------------------------------------------------------

InputTap::InputTap(QObject* owner, InputEvents* events) : QObject(owner), events_(events) { watch(owner); }

// A true result keeps the event from the widget; otherwise the widget handles it after the
// handlers here have run. A key press goes first to KeyDown and then to KeyPress.
bool InputTap::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        int code = classicKeyCode(k);
        if (code) {
            // A handler may set code to 0 to swallow the key, and then KeyPress is not raised
            // either. Any other change to code has no effect on what the widget gets.
            events_->KeyDown.fire(code, shiftOf(k->modifiers()));
            if (code == 0)
                return true;
        }
        int ch = classicCharCode(k);
        if (ch) {
            const int typed = ch;
            events_->KeyPress.fire(ch);
            if (ch == 0)
                return true;
            // A changed character is put in through insert and the original key is held back: a
            // handler turning "," (44) into "." (46) gives just the point. Codes below 32 are
            // control characters, not text, so a change to one of them only drops the key.
            if (ch != typed) {
                if (insert && ch >= 32)
                    insert(QString(QChar(char16_t(ch))));
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        if (selectsOnFocus(static_cast<QFocusEvent*>(event)->reason()))
            if (QLineEdit* field = editField(watched))
                selectWhole(field);
        events_->GotFocus.fire();
        break;
    case QEvent::FocusOut:
        if (losesFocus(static_cast<QFocusEvent*>(event)->reason()))
            events_->LostFocus.fire();
        break;
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPointF p = m->position();
        events_->MouseDown.fire(buttonOf(m->button()), shiftOf(m->modifiers()), pixelsToTwips(int(p.x())),
                                pixelsToTwips(int(p.y())));
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPointF p = m->position();
        events_->MouseUp.fire(buttonOf(m->button()), shiftOf(m->modifiers()), pixelsToTwips(int(p.x())),
                              pixelsToTwips(int(p.y())));
        // Raised after MouseUp, and just for controls that set clicked; the buttons leave it empty
        // because Qt's own clicked signal already gives their Click.
        if (m->button() == Qt::LeftButton && clicked)
            clicked();
        break;
    }
    case QEvent::MouseButtonDblClick:
        events_->DblClick.fire();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Qt may still signal while a control is being destroyed (a list emptied, focus moved); its
// events are gone by then, so the connections go first.
namespace {
void cutConnections(QObject* control)
{
    QObject::disconnect(control, nullptr, control, nullptr);
    for (QObject* child : control->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, control, nullptr);
}
} // namespace

// These bodies run while the control's members still exist; the base widget's destructor, where Qt
// may signal again, comes later.
CommandButton::~CommandButton() { cutConnections(this); }
CheckBox::~CheckBox() { cutConnections(this); }
OptionButton::~OptionButton() { cutConnections(this); }
TextBox::~TextBox() { cutConnections(this); }
ComboBox::~ComboBox() { cutConnections(this); }
ListBox::~ListBox() { cutConnections(this); }
DatePicker::~DatePicker() { cutConnections(this); }

// --- Label -----------------------------------------------------------------------------------

Label::Label(QWidget* parent) : Control<QLabel>(parent)
{
    // A caption longer than the label goes on at the next line, within the label's size.
    QLabel::setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel::setWordWrap(true);
}

int Label::Alignment() const
{
    const Qt::Alignment a = alignment();
    return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
}

void Label::setAlignment(int a) { QLabel::setAlignment(horizontal(a) | Qt::AlignTop); }

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        Click.fire();
}

// A double click raises Click, DblClick and Click again, since Qt sends a release after both
// presses.
void Label::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    DblClick.fire();
}

// --- buttons ---------------------------------------------------------------------------------

CommandButton::CommandButton(QWidget* parent) : Control<QPushButton>(parent), tap_(this, this)
{
    // With autoDefault on, a dialog would let whichever button has the focus take over Enter.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click.fire(); });
}

// The shortcut works wherever the focus is in the window and is deleted together with the button.
// A key must not press a button that the mouse could not, hence the check for enabled and visible.
QShortcut* CommandButton::shortcut(Qt::Key key)
{
    auto* sc = new QShortcut(QKeySequence(key), this);
    sc->setContext(Qt::WindowShortcut);
    connect(sc, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible())
            Click.fire();
    });
    return sc;
}

void CommandButton::setDefault(bool on)
{
    QPushButton::setDefault(on);
    // The old shortcuts go before new ones are made: two for the same key in one window are
    // ambiguous to Qt, and neither would be activated. Return is the main key and Enter the
    // keypad's.
    delete returnKey_;
    delete enterKey_;
    returnKey_ = on ? shortcut(Qt::Key_Return) : nullptr;
    enterKey_ = on ? shortcut(Qt::Key_Enter) : nullptr;
}

void CommandButton::setCancel(bool on)
{
    delete escapeKey_;
    escapeKey_ = on ? shortcut(Qt::Key_Escape) : nullptr;
}

void CommandButton::keyPressEvent(QKeyEvent* e)
{
    // Enter on a focused button presses it, as Space does.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !Default()) {
        // click() emits clicked, so Click is raised through the constructor's connection. A
        // default button is left out because its shortcuts already answer these keys.
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

CheckBox::CheckBox(QWidget* parent) : Control<QCheckBox>(parent), tap_(this, this)
{
    // clicked is the user's click only; code changes raise Click in setValue.
    connect(this, &QCheckBox::clicked, this, [this] { Click.fire(); });
}

int CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::setValue(int v)
{
    if (v < 0 || v > 2)
        throw std::out_of_range("Недопустимое значение свойства Value");
    if (v == Value())
        return;
    if (v == 2)
        setTristate(true);
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    Click.fire();
}

OptionButton::OptionButton(QWidget* parent) : Control<QRadioButton>(parent), tap_(this, this)
{
    connect(this, &QRadioButton::clicked, this, [this] { Click.fire(); });
}

void OptionButton::setValue(bool v)
{
    if (v == isChecked())
        return;
    setChecked(v);
    // Only the button turned on raises Click; the one that Qt's exclusive group turns off in
    // exchange stays silent.
    if (v)
        Click.fire();
}

// --- TextBox ---------------------------------------------------------------------------------

TextBox::TextBox(QWidget* parent, bool multiLine) : Control<QFrame>(parent), tap_(this, this)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Exactly one of area_ and line_ is made and kept for the life of the control; the other
    // methods choose by testing which one is set.
    if (multiLine) {
        area_ = new QPlainTextEdit(this);
        layout->addWidget(area_);
        connect(area_, &QPlainTextEdit::textChanged, this, [this] {
            const QString now = area_->toPlainText();
            if (maxLength_ > 0 && now.size() > maxLength_) {
                // Setting the cut text runs this handler again, and that inner run raises Change.
                // With a limit of 5, "abcdefg" becomes "abcde", and Change comes once, or not at
                // all when "abcde" was the text before.
                area_->setPlainText(now.left(maxLength_));
                return;
            }
            if (now != lastText_) {
                lastText_ = now;
                Change.fire();
            }
        });
        tap_.watch(area_);
        // Keys arrive at the editor itself and mouse events at its viewport, so both have to be
        // watched.
        tap_.watch(area_->viewport());
        tap_.insert = [this](const QString& s) { area_->insertPlainText(s); };
    } else {
        line_ = new QLineEdit(this);
        layout->addWidget(line_);
        connect(line_, &QLineEdit::textChanged, this, [this](const QString& now) {
            if (now != lastText_) {
                lastText_ = now;
                Change.fire();
            }
        });
        tap_.watch(line_);
        tap_.insert = [this](const QString& s) { line_->insert(s); };
    }
    tap_.clicked = [this] { Click.fire(); };
    // Focus given to the frame goes on to the editor, which is why holdsFocus() looks for either.
    setFocusProxy(editor());
}

void TextBox::SetFocus()
{
    Control<QFrame>::SetFocus();
    // When the box already has the focus no FocusIn follows, so InputTap would not select the
    // text.
    if (line_ && holdsFocus(this, line_))
        selectWhole(line_);
}

QWidget* TextBox::editor() const { return area_ ? static_cast<QWidget*>(area_) : line_; }

QString TextBox::Text() const { return area_ ? area_->toPlainText() : line_->text(); }

void TextBox::setText(const QString& t)
{
    const QString cut = maxLength_ > 0 ? t.left(maxLength_) : t;
    if (area_) {
        area_->setPlainText(cut);
    } else {
        line_->setText(cut);
        showStartOf(this, line_);
    }
}

void TextBox::setAlignment(int a)
{
    alignment_ = a;
    if (line_)
        line_->setAlignment(horizontal(a) | Qt::AlignVCenter);
    else
        area_->document()->setDefaultTextOption(QTextOption(horizontal(a)));
}

void TextBox::setPasswordChar(const QString& c)
{
    password_ = c.left(1);
    if (line_)
        line_->setEchoMode(password_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TextBox::setMaxLength(int n)
{
    maxLength_ = n < 0 ? 0 : n;
    // For QLineEdit 0 would admit no text at all, so its own default of 32767 is used for "no
    // limit". In a box of several lines the new limit takes effect at the next change of text.
    if (line_)
        line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TextBox::setBorderStyle(int style)
{
    if (line_)
        line_->setFrame(style != 0);
    else
        area_->setFrameShape(style != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TextBox::setLocked(bool on)
{
    locked_ = on;
    if (line_)
        line_->setReadOnly(on);
    else
        area_->setReadOnly(on);
}

int TextBox::SelStart() const
{
    // The start of the selection counts, not the cursor: with "cd" selected in "abcdef" the result
    // is 2, even when the cursor stands at 4.
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return area_->textCursor().selectionStart();
}

void TextBox::setSelStart(int pos)
{
    if (line_) {
        line_->deselect();
        line_->setCursorPosition(pos);
    } else {
        QTextCursor c = area_->textCursor();
        // QTextCursor refuses a position outside the text and stays put, so it is brought into
        // range first; in a text of 10 characters, 25 becomes 10.
        c.setPosition(std::clamp(pos, 0, int(area_->toPlainText().size())));
        area_->setTextCursor(c);
    }
}

int TextBox::SelLength() const
{
    if (line_)
        return int(line_->selectedText().size());
    const QTextCursor c = area_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextBox::setSelLength(int n)
{
    const int start = SelStart();
    if (line_) {
        line_->setSelection(start, n);
    } else {
        QTextCursor c = area_->textCursor();
        c.setPosition(start);
        // KeepAnchor leaves the anchor at start and moves only the cursor. With start 2 and n 5 in
        // a text of 4 characters the end is held to 4, so 2 characters are selected.
        c.setPosition(std::clamp(start + n, 0, int(area_->toPlainText().size())), QTextCursor::KeepAnchor);
        area_->setTextCursor(c);
    }
}

QString TextBox::SelText() const { return line_ ? line_->selectedText() : area_->textCursor().selectedText(); }

// --- ComboBox --------------------------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent, int style) : Control<QComboBox>(parent), tap_(this, this)
{
    setEditable(style != vbComboDropdownList);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    // activated is the user's choice only.
    connect(this, &QComboBox::activated, this, [this](int) {
        showStart();
        if (!quiet_)
            Click.fire();
    });
    if (isEditable()) {
        // Qt's completer would otherwise extend the typed text by itself.
        setCompleter(nullptr);
        connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
            if (!quiet_)
                Change.fire();
        });
        tap_.watch(lineEdit());
        tap_.insert = [this](const QString& s) { lineEdit()->insert(s); };
        tap_.clicked = [this] { EditClick.fire(); };
    }
}

QString ComboBox::Text() const { return currentText(); }

void ComboBox::SetFocus()
{
    Control<QComboBox>::SetFocus();
    if (isEditable() && holdsFocus(this, lineEdit()))
        selectWhole(lineEdit());
}

void ComboBox::showStart()
{
    if (isEditable())
        showStartOf(this, lineEdit());
}

void ComboBox::setText(const QString& t)
{
    // Kept for a comparison at the end, because setCurrentIndex() and setEditText() may each
    // change the text. Going from "Да" to an unlisted "дом", the edit field is emptied and then
    // filled, yet Change comes once. In a drop-down list an unlisted text leaves nothing chosen.
    const QString before = currentText();
    const int index = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    quiet_ = true;
    setCurrentIndex(index);
    if (isEditable())
        setEditText(t);
    showStart();
    quiet_ = false;
    if (isEditable() && currentText() != before)
        Change.fire();
}

int ComboBox::ListIndex() const
{
    // Typed text that is not the chosen item leaves nothing chosen.
    const int i = currentIndex();
    if (i >= 0 && isEditable() && itemText(i) != currentText())
        return -1;
    return i;
}

void ComboBox::AddItem(const QString& item, int index)
{
    // Adding to an empty editable box would put the item into the edit field.
    const QString keep = currentText();
    const bool editable = isEditable();
    quiet_ = true;
    if (index < 0 || index > count()) {
        addItem(item);
        newIndex_ = count() - 1;
    } else {
        insertItem(index, item);
        newIndex_ = index;
    }
    // With "abc" typed in an empty box, adding "x" makes Qt choose item 0 and show "x". The choice
    // is set back to -1 before the text is restored, for choosing nothing also clears the field.
    if (editable && currentText() != keep) {
        setCurrentIndex(-1);
        setEditText(keep);
        showStart();
    }
    quiet_ = false;
}

void ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("Недопустимый аргумент");
    const QString keep = currentText();
    quiet_ = true;
    removeItem(index);
    if (isEditable()) {
        // Removing the chosen item makes Qt choose a neighbour and show its text. The old text is
        // put back, and when it does not match the current item ListIndex() answers -1.
        setEditText(keep);
        showStart();
    }
    quiet_ = false;
}

void ComboBox::Clear()
{
    const bool hadText = !currentText().isEmpty();
    quiet_ = true;
    clear();
    if (isEditable())
        setEditText(QString());
    quiet_ = false;
    if (hadText && isEditable())
        Change.fire();
}

QString ComboBox::List(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return itemText(index);
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw std::out_of_range("Недопустимое значение свойства ListIndex");
    setCurrentIndex(index);
    // With the index already at -1 setCurrentIndex() does nothing, and typed text would remain.
    if (index < 0 && isEditable())
        setEditText(QString());
    showStart();
}

QVariant ComboBox::ItemData(int index) const { return itemData(index); }
void ComboBox::setItemData(int index, const QVariant& v) { QComboBox::setItemData(index, v); }

void ComboBox::setLocked(bool on)
{
    locked_ = on;
    if (isEditable())
        lineEdit()->setReadOnly(on);
}

void ComboBox::showPopup()
{
    if (locked_)
        return;
    // Raised before the list opens, so a handler can still fill it.
    DropDown.fire();
    QComboBox::showPopup();
}

// --- ListBox ---------------------------------------------------------------------------------

ListBox::ListBox(QWidget* parent) : Control<QListWidget>(parent), tap_(this, this)
{
    tap_.watch(viewport());
    setSelectionMode(QAbstractItemView::SingleSelection);
    // currentRowChanged comes for changes from code too, so setListIndex() raises Click, but only
    // when the row really changes.
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!quiet_)
            Click.fire();
    });
}

void ListBox::AddItem(const QString& item, int index)
{
    quiet_ = true;
    if (index < 0 || index > count()) {
        addItem(item);
        newIndex_ = count() - 1;
    } else {
        insertItem(index, item);
        newIndex_ = index;
    }
    quiet_ = false;
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("Недопустимый аргумент");
    quiet_ = true;
    // takeItem() hands the item over to the caller, who has to delete it.
    delete takeItem(index);
    quiet_ = false;
}

void ListBox::Clear()
{
    quiet_ = true;
    clear();
    quiet_ = false;
}

QString ListBox::List(int index) const
{
    // item() gives null for an index outside the list, so List() and ItemData() answer empty there
    // instead of throwing. Text() relies on this when the current row is -1.
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw std::out_of_range("Недопустимое значение свойства ListIndex");
    setCurrentRow(index);
}

QVariant ListBox::ItemData(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(Qt::UserRole) : QVariant();
}

void ListBox::setItemData(int index, const QVariant& v)
{
    if (QListWidgetItem* it = item(index))
        it->setData(Qt::UserRole, v);
}

QString ListBox::Text() const { return List(currentRow()); }

// --- Frame, Line, PictureBox -----------------------------------------------------------------

Frame::Frame(QWidget* parent) : Control<QGroupBox>(parent), captionFont_(font()) { container_ = true; }

void Frame::setCaption(const QString& t)
{
    // Caption, font and colour are kept in Frame's own fields, from which paintEvent() draws. Qt
    // does not see them change, so each setter has to call update().
    caption_ = t;
    update();
}

void Frame::setForeColor(OleColor c)
{
    captionColour_ = c;
    update();
}

void Frame::setFontName(const QString& classicName)
{
    captionFont_.setFamily(fontFamilyFor(classicName));
    update();
}

void Frame::setFontSize(double points)
{
    captionFont_.setPointSizeF(points);
    update();
}

void Frame::setFontBold(bool on)
{
    captionFont_.setBold(on);
    update();
}

void Frame::setFontUnderline(bool on)
{
    captionFont_.setUnderline(on);
    update();
}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm(captionFont_);
    // Half the caption's height moves the border down so that its top edge runs behind the middle
    // of the text; at a font height of 16 it lies at y 8.
    const int half = caption_.isEmpty() ? 0 : fm.height() / 2;
    // An etched border with the caption standing on its top edge.
    const QRect box = rect().adjusted(0, half, -1, -1);
    p.setPen(toQColor(vbButtonShadow));
    // A dark outline and a light one, a pixel lower and further right, give the etched look. In a
    // frame of 100 by 50 with half at 8 they end at 98, 48 and 99, 49, so both fit.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(toQColor(vb3DHighlight));
    p.drawRect(box.adjusted(1, 1, 0, 0));
    if (caption_.isEmpty())
        return;
    // Clears the border behind the caption, so it has to come after the outlines. A caption 40
    // pixels wide clears 44 from x 8 and starts at 10, leaving 2 on either side.
    const QRect text(8, 0, fm.horizontalAdvance(caption_) + 4, fm.height());
    p.fillRect(text, palette().color(QPalette::Window));
    p.setFont(captionFont_);
    p.setPen(toQColor(captionColour_));
    p.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

// The widget covers the whole rectangle round the line; without this a slanting line would take
// clicks meant for what lies beneath.
Line::Line(QWidget* parent) : Control<QWidget>(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Line::setPoints(int x1, int y1, int x2, int y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    place();
}

void Line::setBorderColor(OleColor c)
{
    colour_ = c;
    update();
}

void Line::setBorderWidth(int px)
{
    width_ = std::max(1, px);
    place();
}

void Line::place()
{
    const int ax = twipsToPixels(std::min(x1_, x2_)), ay = twipsToPixels(std::min(y1_, y2_));
    const int bx = twipsToPixels(std::max(x1_, x2_)), by = twipsToPixels(std::max(y1_, y2_));
    // The width is added so that a level or upright line still has a size: from x 10 to 110 with
    // width 1 it is 101 by 1 pixels.
    setGeometry(ax, ay, bx - ax + width_, by - ay + width_);
    update();
}

void Line::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPen pen(toQColor(colour_));
    pen.setWidth(width_);
    p.setPen(pen);
    // The points count from the parent's corner but the painter from the widget's, so the position
    // is taken off. The real end points are used, for the smallest and largest values in place()
    // no longer tell which way the line slants.
    const QPoint origin = pos();
    p.drawLine(QPoint(twipsToPixels(x1_), twipsToPixels(y1_)) - origin,
               QPoint(twipsToPixels(x2_), twipsToPixels(y2_)) - origin);
}

PictureBox::PictureBox(QWidget* parent) : Control<QFrame>(parent), tap_(this, this)
{
    container_ = true;
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

bool PictureBox::LoadPicture(const QString& path)
{
    QPixmap p;
    const bool ok = !path.isEmpty() && p.load(path);
    setPicture(ok ? p : QPixmap());
    return ok;
}

void PictureBox::setPicture(const QPixmap& p)
{
    picture_ = p;
    update();
}

void PictureBox::setStretch(bool on)
{
    stretch_ = on;
    update();
}

void PictureBox::setBorderStyle(int style)
{
    setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::Panel);
}

void PictureBox::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (picture_.isNull())
        return;
    QPainter p(this);
    const QRect area = contentsRect();
    if (stretch_)
        p.drawPixmap(area, picture_);
    else
        p.drawPixmap(area.topLeft(), picture_);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    // tap_.clicked is not set for this control, so Click is raised here and not a second time by
    // InputTap.
    if (e->button() == Qt::LeftButton)
        Click.fire();
}

// --- DatePicker ------------------------------------------------------------------------------

DatePicker::DatePicker(QWidget* parent) : Control<QDateEdit>(parent), tap_(this, this)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, [this](QDate) {
        if (quiet_)
            return;
        Change.fire();
    });
    if (calendarWidget())
        connect(calendarWidget(), &QCalendarWidget::clicked, this, [this](QDate) { Click.fire(); });
}

void DatePicker::setValue(const QDate& d)
{
    if (!d.isValid())
        throw std::invalid_argument("Недопустимая дата");
    // A date set from code raises no Change, unlike TextBox::setText().
    quiet_ = true;
    setDate(d);
    quiet_ = false;
}

// --- Timer -----------------------------------------------------------------------------------

Timer::Timer(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, [this] { Tick.fire(); });
}

void Timer::setInterval(int ms)
{
    interval_ = std::max(0, ms);
    apply();
}

void Timer::setEnabled(bool on)
{
    enabled_ = on;
    apply();
}

void Timer::apply()
{
    // At an interval of 0 QTimer would fire without pause, so 0 counts as stopped. start() also
    // restarts a running timer, so setting either property begins a full interval anew.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace forms
