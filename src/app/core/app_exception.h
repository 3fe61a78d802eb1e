#pragma once

#include <QString>
#include <stdexcept>

// The one failure type of the program: carries a message the user can read.
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString& message() const { return _message; }

private:
    QString _message;
};
