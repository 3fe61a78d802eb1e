/*
 * Wraps Qt's event delivery so that a std::exception from a handler becomes a log line and a
 * signal. notify keeps the texts outside the try block, leaves the catch, then writes and emits
 * them; operationOf builds the name from the event type, the receiver's class and its object name.
 */
#include "guarded_application_qt.h"

#include <QDebug>
#include <QEvent>
#include <QMetaEnum>

#include <exception>

namespace host {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    QString operation;
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        operation = operationOf(receiver, event);
        message = QString::fromLocal8Bit(error.what());
    }
    // Reported outside the handler, so that a failure while reporting is not taken for the handler's.
    qCritical().noquote() << QStringLiteral("Unhandled exception in %1: %2").arg(operation, message);
    emit handlerFailed(operation, message);
    return false;
}

QString GuardedApplication::operationOf(const QObject* receiver, const QEvent* event)
{
    // valueToKey gives null for a type without an enum name, such as a custom one; the text then
    // shows the number, or -1 for a null event.
    const char* type = event ? QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()) : nullptr;
    QString text = type ? QString::fromLatin1(type) : QStringLiteral("event %1").arg(event ? int(event->type()) : -1);
    if (!receiver)
        return text;
    text += QStringLiteral(" on ") + QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty())
        text += QStringLiteral(" '%1'").arg(receiver->objectName());
    return text;
}

} // namespace host
