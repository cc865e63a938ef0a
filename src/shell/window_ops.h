#pragma once
// How the shell opens the windows of the program: by their registered names.

#include <QString>

class QWidget;

namespace shell::win {

bool IsLoaded(const QString& form);
void Load(const QString& form);
// Closes the window if it is open.
void Unload(const QString& form);
// Loads the window when needed and shows it (or brings it forward).
void Show(const QString& form);
void ShowModal(const QString& form);
// Closes, loads afresh and shows: the window's load reads the variables just set.
inline void Reopen(const QString& form) { Unload(form); Show(form); }

// A control of a window; touching it loads the window first.
QWidget* Control(const QString& form, const QString& control);
void SetCaption(const QString& form, const QString& caption);

} // namespace shell::win
