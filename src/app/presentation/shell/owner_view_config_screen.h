#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class MessageBar;

// The owner-view settings of the open company: the switch, the owner's mobile number and the Owner View password.
// The stored password is never put back into the form: an empty password field keeps it.
class OwnerViewConfigState : public QObject {
    Q_OBJECT
public:
    bool enabled = false;
    bool passwordHidden = true;
    bool loading = true;
    bool saving = false;
    bool passwordStored = false;
    QString mobileNumber;
    QString password; // only what the user typed
    QString mobileError;
    QString passwordError;

    void _loadConfig();
    // Validates the form; false, with the messages under the fields, when a field is refused.
    bool validate();
    // Validates and stores the settings; the outcome's message ("" when validation stopped it) and whether it failed.
    struct Outcome {
        QString message;
        bool failed = false;
    };
    Outcome _save();

signals:
    void changed();
};

class OwnerViewConfigScreen : public QWidget {
    Q_OBJECT
public:
    explicit OwnerViewConfigScreen(QWidget* parent = nullptr);
    OwnerViewConfigState& state() { return _state; }

    // The data notice; true when the user agreed. Tests answer for the user.
    std::function<bool(QWidget* parent)> dataNotice;
    static bool _showOwnerViewDataNotice(QWidget* parent);

    QCheckBox* enableSwitch() const { return _switch; }
    QLineEdit* mobileField() const { return _mobile; }
    QLineEdit* passwordField() const { return _password; }
    QToolButton* eyeButton() const { return _eye; }
    QPushButton* saveButton() const { return _saveButton; }
    QLabel* mobileError() const { return _mobileError; }
    QLabel* passwordError() const { return _passwordError; }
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
    QLabel* _mobileError;
    QLabel* _passwordError;
    MessageBar* _messageBar;
};
