/*
 * Turns an exception from a handler into a message box, or a log line when the box itself throws,
 * because nothing may leave a noexcept function.
 */
#include "platform/forms/guard.h"

#include "platform/forms/message_box.h"

#include <QDebug>

#include <stdexcept>

namespace forms {

void reportHandlerFailure(std::exception_ptr error) noexcept
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Неизвестная ошибка");
    }
    // An exception may carry an empty message.
    if (text.isEmpty())
        text = QStringLiteral("Неизвестная ошибка");
    try {
        MsgBox(text, vbCritical);
    } catch (...) {
        qWarning() << "handler failed:" << text;
    }
}

} // namespace forms
