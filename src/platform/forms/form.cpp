#include "platform/forms/form.h"

#include <QPixmapCache>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>

namespace forms {

namespace {
// The program window that was active last: message boxes and menus do not count, so coming back
// from one of them to its own window raises no Activate.
QPointer<QWidget> g_lastActive;
ModalScript* g_modal = nullptr;
// The shown windows in the order they were last active, the latest last.
std::vector<QPointer<Form>> g_activeOrder;
// Counts the program's own showing and focusing of windows: a window that the program chooses
// itself after a close takes the focus instead of the one handed it.
unsigned g_focusRequests = 0;

void tellOwnerToWindowManager(QWindow* window, QWindow* owner);

class FrameWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* widget = qobject_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::WindowActivate:
            if (widget)
                g_lastActive = widget;
            break;
        case QEvent::Show:
            // The frame's own window exists from now on; it is on the screen once exposed.
            if (widget && widget->windowHandle()) {
                widget->windowHandle()->removeEventFilter(this);
                widget->windowHandle()->installEventFilter(this);
                ownersToTell_ = true;
            }
            break;
        case QEvent::Expose:
            if (!widget && ownersToTell_ && static_cast<QWindow*>(o)->isExposed()) {
                ownersToTell_ = false;
                // A window shown while the frame was not yet managed (one opened as the frame
                // comes up) names an owner the window manager did not know then: told again.
                for (QWindow* w : QGuiApplication::topLevelWindows())
                    if (w->isVisible() && w->transientParent())
                        tellOwnerToWindowManager(w, w->transientParent());
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool ownersToTell_ = false;
};
} // namespace

QWidget* lastActiveWindow() { return g_lastActive.data(); }

QRect windowArea()
{
    QWidget* frame = Registry::instance().mainFrame();
    const QScreen* screen = frame && frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (frame && frame->isVisible()) {
        // Below the tool bars: where the frame's own working area starts.
        auto* main = qobject_cast<QMainWindow*>(frame);
        const QWidget* inner = main && main->centralWidget() ? main->centralWidget() : frame;
        area.setTop(std::max(area.top(), inner->mapToGlobal(QPoint(0, 0)).y()));
    }
    return area;
}

namespace {
// The border and title bar a window manager puts around a window, above and below it. A window not
// yet on screen has none of its own so far: it will get what the frame has.
std::pair<int, int> decoration(const QWidget* window)
{
    const QWidget* like = window;
    if (!window->isVisible() || window->frameGeometry() == window->geometry()) {
        const QWidget* frame = Registry::instance().mainFrame();
        if (frame && frame->isVisible())
            like = frame;
    }
    const QRect outer = like->frameGeometry(), inner = like->geometry();
    return {inner.top() - outer.top(), outer.bottom() - inner.bottom()};
}

// The window manager keeps a window in front of the one it is transient for (its owner), and the
// X11 platform tells it the owner of a dialog, a tool window and the like but never of a plain
// window: a plain window becomes a dialog, with the minimise and maximise buttons it had.
Qt::WindowFlags ownedFlags(Qt::WindowFlags flags)
{
    if ((flags & Qt::WindowType_Mask) != Qt::Window)
        return flags;
    flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    if (!(flags & Qt::CustomizeWindowHint))
        flags |= Qt::WindowMinMaxButtonsHint;
    return flags;
}

// The X11 platform tells the window manager a window's owner when the window is shown; a window
// on the screen whose owner changes is told of it here.
void tellOwnerToWindowManager(QWindow* window, QWindow* owner)
{
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !window->handle() || !window->isVisible())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    if (owner && owner->handle()) {
        const auto ownerId = xcb_window_t(owner->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    } else {
        xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(c);
#else
    (void)window, (void)owner;
#endif
}
} // namespace

// --- Form ------------------------------------------------------------------------------------

Form::Form(QWidget* parent) : QWidget(parent ? parent : Registry::instance().mainFrame(), Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The windows are laid out in twips for the classic default font, whatever the desktop's is.
    setFont(classicFont(QStringLiteral("MS Sans Serif"), 8.25));
}

Form::~Form()
{
    if (modalLoop_)
        modalLoop_->quit();
}

void Form::setBackColor(OleColor c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(c));
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::Place(int left, int top, int width, int height)
{
    const QRect area = windowArea();
    const auto [above, below] = decoration(this);
    const int frameTop = std::max(twipsToPixels(top), area.top());
    const int room = area.bottom() + 1 - frameTop - above - below;
    resize(twipsToPixels(width), std::max(1, std::min(twipsToPixels(height), room)));
    move(twipsToPixels(left), frameTop);
}

void Form::Show()
{
    ++g_focusRequests;
    show();
    raise();
    activateWindow();
}

void Form::setVisible(bool visible)
{
    if (visible && isWindow()) {
        ++g_focusRequests;
        ownByFrame();
    }
    // The window manager hands the focus of a window closing to the window that had it last,
    // which may be the frame behind the windows in front: the program's own window in front takes
    // it instead. (Once hidden, the window no longer counts as active.)
    const bool handOver = !visible && isWindow() && isVisible() && QApplication::activeWindow() == this;
    QWidget::setVisible(visible);
    if (handOver)
        handFocusOn(this);
}

void Form::ownByFrame()
{
    QWidget* frame = Registry::instance().mainFrame();
    if (!frame || frame == this || !isWindow())
        return;
    // A window made before the frame is the frame's from now on; one owned by another window of
    // the program stays that window's, which stands in front of the frame itself.
    QWidget* owner = parentWidget() ? parentWidget() : frame;
    const Qt::WindowFlags flags = ownedFlags(windowFlags());
    if (owner != parentWidget() || flags != windowFlags()) {
        // The window is made anew, hidden: it keeps the place it was given.
        const QPoint at = pos();
        const bool placed = testAttribute(Qt::WA_Moved);
        setParent(owner, flags);
        if (placed)
            move(at);
    }
    // The owner the window manager is told of: the window this one is kept in front of, if any.
    keepInFrontOf(keptOver_);
}

void Form::SetFocus()
{
    ++g_focusRequests;
    // A message box that has just closed may still count as active until the window manager says
    // otherwise: the window in front is the one it was raised from.
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible() || qobject_cast<QMessageBox*>(active))
        active = lastActiveWindow();
    auto* front = qobject_cast<Form*>(active);
    if (front == this || (front && !front->isVisible()))
        front = nullptr;
    if (front)
        front->keepInFrontOf(this);
    // The window that takes the focus is the one in front (with the one kept in front of it).
    raise();
    activateWindow();
    if (front)
        front->raise();
}

void Form::keepInFrontOf(QWidget* other)
{
    // A window manager keeps a window above the one it is transient for.
    winId();
    if (QWindow* w = windowHandle()) {
        QWidget* base = other ? other : parentWidget();
        QWindow* owner = base && base->window()->winId() ? base->window()->windowHandle() : nullptr;
        if (w->transientParent() != owner) {
            w->setTransientParent(owner);
            tellOwnerToWindowManager(w, owner);
        }
    }
    keptOver_ = other;
}

bool Form::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        // The user is back on this window from another one: it stands freely again. Coming back
        // from its own message box it stays where it is kept.
        if (keptOver_ && g_lastActive != this)
            keepInFrontOf(nullptr);
        // A window placed inside another one hears every activation of its host: as the host's
        // only child it becomes active once, when first shown.
        if (!isWindow()) {
            if (activations_ == 0) {
                ++activations_;
                guarded([this] { Form_Activate(); });
            }
            break;
        }
        // However it got the focus (the window manager hands it on when a window closes), the
        // window that holds it is not left behind another one; those kept in front of it stay so.
        raise();
        for (Form* f : Registry::instance().loadedForms())
            if (f != this && f->keptOver_ == this && f->isVisible())
                f->raise();
        std::erase_if(g_activeOrder, [this](const QPointer<Form>& f) { return !f || f == this; });
        g_activeOrder.emplace_back(this);
        if (g_lastActive != this) {
            g_lastActive = this;
            ++activations_;
            guarded([this] { Form_Activate(); });
        }
        break;
    case QEvent::Hide:
        if (modalLoop_)
            modalLoop_->quit();
        // A window kept in front of this one would be left with an owner the window manager no
        // longer knows, and fall behind the frame: it goes back to its own owner.
        if (!e->spontaneous())
            for (Form* f : Registry::instance().loadedForms())
                if (f != this && f->keptOver_ == this)
                    f->keepInFrontOf(nullptr);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Form::handFocusOn(Form* closing)
{
    std::erase_if(g_activeOrder, [closing](const QPointer<Form>& f) { return !f || f == closing; });
    // Once the handler that hid the window has returned: the window it shows next, if any, is the
    // one that takes the focus.
    const unsigned requests = g_focusRequests;
    QTimer::singleShot(0, qApp, [requests] {
        if (requests != g_focusRequests || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        Form* next = nullptr;
        for (auto it = g_activeOrder.rbegin(); it != g_activeOrder.rend() && !next; ++it)
            if (*it && (*it)->loaded_ && (*it)->isWindow() && (*it)->isVisible() && !(*it)->isMinimized())
                next = it->data();
        QWidget* frame = Registry::instance().mainFrame();
        if (!next) {
            if (frame && frame->isVisible() && QApplication::activeWindow() != frame)
                frame->activateWindow();
            return;
        }
        next->raise();
        for (Form* f : Registry::instance().loadedForms())
            if (f != next && f->keptOver_ == next && f->isVisible())
                f->raise();
        next->activateWindow();
    });
}

void Form::closeEvent(QCloseEvent* e)
{
    // Closing a window unloads it, unless its QueryUnload keeps it.
    if (unloading_ || !loaded_) {
        e->accept();
        return;
    }
    e->ignore();
    Registry::instance().Unload(this);
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (loaded_)
        guarded([this] { Form_Resize(); });
}

void Form::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2
                     : e->button() == Qt::MiddleButton ? 4 : 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    const QPointF p = e->position();
    guarded([&] { Form_MouseDown(button, shift, p.x() * kTwipsPerPixel, p.y() * kTwipsPerPixel); });
}

void Form::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter painter(this);
    guarded([&] { Form_Paint(painter); });
}

// --- ModalScript -----------------------------------------------------------------------------

ModalScript::ModalScript() : previous_(g_modal) { g_modal = this; }
ModalScript::~ModalScript() { g_modal = previous_; }

void ModalScript::run(Form& form)
{
    shown_.push_back(form.FormName());
    QPointer<Form> keep(&form);
    if (!steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        guarded([&] { step(form); });
    }
    if (keep)
        keep->hide();
}

// --- Registry --------------------------------------------------------------------------------

Registry& Registry::instance()
{
    static Registry r;
    return r;
}

void Registry::add(const QString& name, Factory factory, std::type_index type)
{
    factories_[name] = std::move(factory);
    types_.insert_or_assign(name, type);
}

bool Registry::makes(const QString& name, std::type_index type) const
{
    auto it = types_.find(name);
    return it != types_.end() && it->second == type;
}

bool Registry::knows(const QString& name) const { return factories_.count(name) != 0; }

Form* Registry::find(const QString& name) const
{
    auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second.data();
}

bool Registry::IsLoaded(const QString& name) const { return find(name) != nullptr; }

Form* Registry::Load(const QString& name)
{
    if (Form* f = find(name))
        return f;
    auto it = factories_.find(name);
    if (it == factories_.end())
        throw std::invalid_argument("unknown window: " + name.toStdString());
    Form* f = it->second();
    f->formName_ = name;
    f->setObjectName(name);
    f->loaded_ = true;
    // Known before its load step runs, so that the step finds its own window.
    loaded_[name] = f;
    QPointer<Form> keep(f);
    guarded([f] { f->Form_Load(); });
    return keep.data() ? keep.data() : f;
}

bool Registry::Unload(const QString& name)
{
    Form* f = find(name);
    return f ? Unload(f) : true;
}

bool Registry::Unload(Form* f)
{
    if (!f || !f->loaded_ || f->unloading_)
        return true;
    bool cancel = false;
    guarded([&] { f->Form_QueryUnload(cancel); });
    if (cancel)
        return false;
    f->unloading_ = true;
    guarded([f] { f->Form_Unload(); });
    f->loaded_ = false;
    auto it = loaded_.find(f->formName_);
    if (it != loaded_.end() && it->second == f)
        loaded_.erase(it);
    if (g_lastActive == f)
        g_lastActive = nullptr;
    f->hide();
    // The window may be unloading from inside its own handler: destroy it once that returns.
    f->deleteLater();
    // The style caches pictures of the window's controls under keys of their own palettes, which
    // no window opened later shares: they would pile up with every reopening.
    QPixmapCache::clear();
    return true;
}

Form* Registry::Show(const QString& name, bool modal)
{
    Form* f = Load(name);
    if (!f || !f->loaded_)
        return f;
    if (modal)
        showModal(f);
    else
        f->Show();
    return f;
}

void Registry::showModal(Form* f)
{
    if (!f)
        return;
    if (g_modal) {
        g_modal->run(*f);
        return;
    }
    QPointer<Form> keep(f);
    // Modality takes effect only on a window that is shown after it is set.
    if (f->isVisible())
        f->hide();
    f->setWindowModality(Qt::ApplicationModal);
    f->Show();
    if (!f->isVisible())
        return;
    QEventLoop loop;
    f->modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (keep) {
        keep->modalLoop_ = nullptr;
        keep->setWindowModality(Qt::NonModal);
    }
}

std::vector<Form*> Registry::loadedForms() const
{
    std::vector<Form*> out;
    for (const auto& [name, f] : loaded_)
        if (f)
            out.push_back(f.data());
    return out;
}

void Registry::UnloadAll()
{
    for (Form* f : loadedForms())
        Unload(f);
    // Windows whose QueryUnload kept them go as well.
    for (Form* f : loadedForms()) {
        f->unloading_ = true;
        guarded([f] { f->Form_Unload(); });
        f->loaded_ = false;
        f->hide();
        f->deleteLater();
    }
    loaded_.clear();
    g_lastActive = nullptr;
    g_activeOrder.clear();
}

void Registry::setMainFrame(QWidget* frame)
{
    frame_ = frame;
    if (frame) {
        static FrameWatch* watch = new FrameWatch(qApp);
        frame->installEventFilter(watch);
    }
}

} // namespace forms
