#pragma once

#include "presentation/framework/desktop_toast.h"

#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// How a state class tells the user something: one call with the kind (success, error, warning, info) and the
// text. The screen decides where it shows: the shared toasts over its window (ToastReport), or, for a screen
// with a message bar of its own, a function of the screen (FunctionReport). Tests collect the reports with a
// FunctionReport. A state class that has not been handed a report says nothing.
class UserReport {
public:
    virtual ~UserReport() = default;
    virtual void report(ToastType type, const QString& message) = 0;

    void success(const QString& message) { report(ToastType::success, message); }
    void error(const QString& message) { report(ToastType::error, message); }
    void warning(const QString& message) { report(ToastType::warning, message); }
    void info(const QString& message) { report(ToastType::info, message); }
    // An error telling that a load, save, post or print did not happen (with its reason): it stays until read.
    void failure(const QString& message)
    {
        DesktopToast::markFailure(message);
        report(ToastType::error, message);
    }
    // An error refusing what the person asked for while `holds` is true: it goes once that is mended.
    void refusal(const QString& message, std::function<bool()> holds)
    {
        DesktopToast::markRefusal(message, std::move(holds));
        report(ToastType::error, message);
    }
};

// The shared toasts over the window of a widget; nothing once the widget is gone.
class ToastReport final : public UserReport {
public:
    explicit ToastReport(QWidget* context) : _context(context) {}
    void report(ToastType type, const QString& message) override;

private:
    QPointer<QWidget> _context;
};

// Hands every report to a function.
class FunctionReport final : public UserReport {
public:
    using Function = std::function<void(ToastType, const QString&)>;
    explicit FunctionReport(Function function) : _function(std::move(function)) {}
    void report(ToastType type, const QString& message) override
    {
        if (_function)
            _function(type, message);
    }

private:
    Function _function;
};

// The part of a state class that reports: the report its screen handed it (none: silent).
class ReportsToUser {
public:
    // The report stays owned by the caller and must outlive the state class or be replaced first.
    void setUserReport(UserReport* report) { _report = report; }

protected:
    UserReport& userReport() const;

private:
    UserReport* _report = nullptr;
};
