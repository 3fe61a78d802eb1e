#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/framework/leave_guard.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class FieldMessage;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class MessageBar;

// The owner-view settings of the open company: the switch, the owner's mobile number and the Owner View password.
// The stored password is never put back into the form: an empty password field keeps it. A failed load is told and
// leaves nothing to save (the form would write blanks over the stored settings).
class OwnerViewConfigState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // Whether this build has an owner-view service to synchronize with (read when the state is made).
    const bool serviceAvailable;
    explicit OwnerViewConfigState(QObject* parent = nullptr);

    bool enabled = false;
    bool passwordHidden = true;
    bool loading = true;
    bool saving = false;
    bool passwordStored = false;
    QString mobileNumber;
    QString password; // only what the user typed
    QString mobileError;
    QString passwordError;
    // Why the stored settings could not be read, or nothing.
    std::optional<QString> loadError;

    void _loadConfig();
    // Whether Save may run: loaded, not saving.
    bool canSave() const { return !loading && !saving && !loadError; }
    // Validates the form; false, with the messages under the fields, when a field is refused.
    bool validate();
    // Validates and stores the settings; the outcome's message ("" when validation stopped it) and whether it failed.
    struct Outcome {
        QString message;
        bool failed = false;
    };
    Outcome _save();
    // "the typed details" when the switch or the mobile number differ from the stored settings or a password is typed,
    // else empty (see LeaveGuard::entries).
    QString unsavedEntries() const
    {
        return LeaveGuard::entries(0, enabled != _storedEnabled || mobileNumber != _storedMobile || !password.isEmpty());
    }

signals:
    void changed();

private:
    // The switch and the mobile number as last loaded or saved.
    bool _storedEnabled = false;
    QString _storedMobile;
};

class OwnerViewConfigScreen : public QWidget {
    Q_OBJECT
public:
    explicit OwnerViewConfigScreen(QWidget* parent = nullptr);
    OwnerViewConfigState& state() { return _state; }

    // The data notice; true when the user agreed. Tests answer for the user.
    std::function<bool(QWidget* parent)> dataNotice;
    static bool _showOwnerViewDataNotice(QWidget* parent);
    // The notice's body: what is sent where, or, in a build without the service, that nothing is sent.
    static QString dataNoticeText(bool serviceAvailable);

    QCheckBox* enableSwitch() const { return _switch; }
    QLineEdit* mobileField() const { return _mobile; }
    QLineEdit* passwordField() const { return _password; }
    QToolButton* eyeButton() const { return _eye; }
    QPushButton* saveButton() const { return _saveButton; }
    FieldMessage* mobileError() const { return _mobileError; }
    FieldMessage* passwordError() const { return _passwordError; }
    // The note of a build without the owner-view service (hidden when there is one).
    QLabel* serviceNote() const { return _serviceNote; }
    MessageBar* messageBar() const { return _messageBar; }

    void _save();

signals:
    void closeRequested();

private:
    void refresh();
    void switchToggled(bool on);

    OwnerViewConfigState _state;
    QStackedWidget* _pages;
    QCheckBox* _switch;
    QLineEdit* _mobile;
    QLineEdit* _password;
    QToolButton* _eye;
    QPushButton* _saveButton;
    FieldMessage* _mobileError;
    FieldMessage* _passwordError;
    QLabel* _serviceNote;
    MessageBar* _messageBar;
    FunctionReport _report;
};
