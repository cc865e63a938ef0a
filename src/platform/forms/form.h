#pragma once
// The window base and the registry that keeps one instance per window class.

#include "platform/forms/geometry.h"
#include "platform/forms/guard.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

class QEventLoop;
class QPainter;

namespace forms {

class Form;

// A window: a top-level window of its own in front of the main frame. Its controls are made in
// the constructor; Form_Load runs when the registry loads it, Form_Unload when it unloads it.
// Whenever it is shown it is owned by the frame (a window the window manager keeps in front of
// the frame whatever is clicked there), whatever window flags it set for itself; the window that
// takes the focus comes in front of the others, and the focus of a window that closes goes to the
// window active before it that is still shown, unless the closing handler shows one itself.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // The class name the registry knows the window by.
    QString FormName() const { return formName_; }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& t) { setWindowTitle(t); }

    // Outer geometry in twips (the client area: the windows have no frame of their own here).
    int Left() const { return int(pixelsToTwips(x())); }
    int Top() const { return int(pixelsToTwips(y())); }
    int Width() const { return int(pixelsToTwips(width())); }
    int Height() const { return int(pixelsToTwips(height())); }
    void setLeft(int t) { move(twipsToPixels(t), y()); }
    void setTop(int t) { move(x(), twipsToPixels(t)); }
    void setWidth(int t) { resize(twipsToPixels(t), height()); }
    void setHeight(int t) { resize(width(), twipsToPixels(t)); }
    void Move(int left, int top, int width, int height) { moveTwips(this, left, top, width, height); }
    // Places the window's frame at left, top (twips on the screen) with the inner size given, kept
    // inside the window area: its frame starts no higher than the area's top, and it is made
    // shorter where it would reach below the area's bottom.
    void Place(int left, int top, int width, int height);
    int ScaleWidth() const { return Width(); }
    int ScaleHeight() const { return Height(); }
    void setBackColor(OleColor c);
    bool Visible() const { return isVisible(); }

    // Shows the window (it is loaded already, being an object); modal through the registry.
    void Show();
    void Hide() { hide(); }
    // The window takes the focus from code: it becomes the active window, but the window that
    // was active stays in front of it until the user goes back to that one.
    void SetFocus();

    // How many times Form_Activate ran (for tests and diagnostics).
    int activations() const { return activations_; }

    // Shown, the window is first made the frame's own (see ownByFrame).
    void setVisible(bool visible) override;

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    // Set cancel to true to keep the window.
    virtual void Form_QueryUnload(bool& cancel) { (void)cancel; }
    virtual void Form_Unload() {}
    // Button, shift and position in twips, as the controls' MouseDown.
    virtual void Form_MouseDown(int button, int shift, double x, double y)
    {
        (void)button, (void)shift, (void)x, (void)y;
    }
    // Drawing of the window's own background (the controls draw themselves).
    virtual void Form_Paint(QPainter& painter) { (void)painter; }

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class Registry;
    QString formName_;
    QEventLoop* modalLoop_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    int activations_ = 0;
    // The window this one is kept in front of, while it is.
    QPointer<QWidget> keptOver_;
    void keepInFrontOf(QWidget* other);
    // The window that holds the focus is closing: the program window active before it that is
    // still shown takes the focus, or the frame when none is.
    static void handFocusOn(Form* closing);
    // Makes the window the frame's own: a child window of the frame of a type that the window
    // manager is told the owner of (a plain window is not), with the buttons it had.
    void ownByFrame();
};

// The seam for modal windows: while installed, a modal show runs the next scripted step on the
// window instead of waiting for the user; the window is then hidden (when still loaded).
class ModalScript {
public:
    using Step = std::function<void(Form&)>;
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void then(Step step) { steps_.push_back(std::move(step)); }
    // Names of the windows shown modally, in order.
    const std::vector<QString>& shown() const { return shown_; }

    void run(Form& form);

private:
    std::deque<Step> steps_;
    std::vector<QString> shown_;
    ModalScript* previous_;
};

// One instance per window class. Windows are registered by name with a factory; the templates
// below register on first use under the name given by T::kFormName when present.
class Registry {
public:
    using Factory = std::function<Form*()>;
    static Registry& instance();

    // Registers (or replaces) the window made under this name; `type` tells which class it makes.
    void add(const QString& name, Factory factory, std::type_index type = typeid(Form));
    bool knows(const QString& name) const;
    // True when the name is registered with a factory of exactly this class.
    bool makes(const QString& name, std::type_index type) const;

    // Creates the window and runs its load step; does nothing when loaded. Returns the window.
    Form* Load(const QString& name);
    // Runs the unload step and destroys the window; false when its QueryUnload kept it.
    bool Unload(const QString& name);
    bool Unload(Form* form);
    // Loads when needed and shows; modal waits until the window is hidden or unloaded.
    Form* Show(const QString& name, bool modal = false);
    bool IsLoaded(const QString& name) const;
    Form* find(const QString& name) const;
    std::vector<Form*> loadedForms() const;
    // Unloads every window (at exit and between tests).
    void UnloadAll();

    // The main frame the windows stand in front of (nullptr: free-standing windows).
    void setMainFrame(QWidget* frame);
    QWidget* mainFrame() const { return frame_; }

    // Shows a loaded window modally (through the seam when one is installed).
    void showModal(Form* form);

private:
    Registry() = default;
    std::map<QString, Factory> factories_;
    std::map<QString, std::type_index> types_;
    std::map<QString, QPointer<Form>> loaded_;
    QPointer<QWidget> frame_;
};

// The part of the screen, in pixels, that the program's windows stand in: below the main frame's
// tool bars while the frame is on screen, so that they stay in reach, down to the bottom of the
// screen's free area.
QRect windowArea();

// The program window (a window or the main frame) that was active last; message boxes and menus
// do not count. nullptr when there is none.
QWidget* lastActiveWindow();

template <class T>
QString formNameOf()
{
    if constexpr (requires { T::kFormName; })
        return QString::fromUtf8(T::kFormName);
    else
        return QString::fromLatin1(typeid(T).name());
}

// Registers class T under its name. A stand-in registered under the same name gives way, so the
// typed accessors below never hand out a window of another class.
template <class T>
void registerForm()
{
    Registry& r = Registry::instance();
    const QString name = formNameOf<T>();
    if (r.makes(name, typeid(T)))
        return;
    if (Form* other = r.find(name); other && !dynamic_cast<T*>(other))
        r.Unload(other);
    r.add(name, [] { return new T; }, typeid(T));
}

// The window of class T, loaded first when it is not: touching a window loads it.
template <class T>
T* form()
{
    registerForm<T>();
    return static_cast<T*>(Registry::instance().Load(formNameOf<T>()));
}

template <class T>
T* Load() { return form<T>(); }

template <class T>
bool Unload()
{
    registerForm<T>();
    return Registry::instance().Unload(formNameOf<T>());
}

template <class T>
T* Show(bool modal = false)
{
    registerForm<T>();
    return static_cast<T*>(Registry::instance().Show(formNameOf<T>(), modal));
}

template <class T>
bool IsLoaded()
{
    return Registry::instance().IsLoaded(formNameOf<T>());
}

// The window loaded under this name, or nullptr: never loads.
template <class T>
T* loadedForm()
{
    return dynamic_cast<T*>(Registry::instance().find(formNameOf<T>()));
}

} // namespace forms
