#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects what the program writes to the debug console while it lives (one capture at a time).
class ConsoleCapture {
public:
    ConsoleCapture() : _previous(qInstallMessageHandler(&ConsoleCapture::collect)) { lines().clear(); }
    ~ConsoleCapture() { qInstallMessageHandler(_previous); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler _previous;
};
