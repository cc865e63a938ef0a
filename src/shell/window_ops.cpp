/*
 * Opens, closes and reaches into windows by name, passing each call on to the one window registry.
 */
#include "shell/window_ops.h"

#include "platform/forms/form.h"

#include <stdexcept>

namespace shell::win {

namespace {
forms::Registry& reg() { return forms::Registry::instance(); }
}

bool IsLoaded(const QString& form) { return reg().IsLoaded(form); }
void Load(const QString& form) { reg().Load(form); }
void Unload(const QString& form)
{
    if (reg().IsLoaded(form))
        reg().Unload(form);
}
void Show(const QString& form) { reg().Show(form); }
void ShowModal(const QString& form) { reg().Show(form, true); }

// Finds the control by its Qt object name among all descendants of the form. A form or control
// that cannot be found raises runtime_error, so callers never receive null.
QWidget* Control(const QString& form, const QString& control)
{
    forms::Form* f = reg().Load(form);
    QWidget* w = f ? f->findChild<QWidget*>(control) : nullptr;
    if (!w)
        throw std::runtime_error((form + QChar('.') + control + QStringLiteral(" is missing")).toStdString());
    return w;
}

void SetCaption(const QString& form, const QString& caption)
{
    if (forms::Form* f = reg().Load(form))
        f->setCaption(caption);
}

} // namespace shell::win
