/*
 * Keeps the text apart from its label, so text set earlier appears when a label is attached.
 */
#include "platform/forms/status_line.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace forms {

namespace {
QString g_text;
// Becomes null by itself when the label is destroyed.
QPointer<QLabel> g_label;
}

void setStatusText(const QString& text)
{
    g_text = text;
    if (g_label) {
        g_label->setText(text);
        g_label->repaint();
    }
}

QString statusText() { return g_text; }

void attachStatusLabel(QLabel* label)
{
    g_label = label;
    if (g_label)
        g_label->setText(g_text);
}

} // namespace forms
