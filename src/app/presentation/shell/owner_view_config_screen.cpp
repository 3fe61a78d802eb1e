/*
 * Loads, edits and stores the Owner View settings of a company. The state object holds the values
 * and the rules; the screen copies typed text into it and redraws itself from it in refresh()
 * whenever changed() is emitted. Loading is started from the constructor through the event loop,
 * and until it ends the screen stays on its busy page. Saving goes through validate(), then reads
 * the stored row again before writing. Turning the switch on takes a detour through a notice that
 * the user must accept, and even then nothing is stored until Save.
 */
#include "presentation/shell/owner_view_config_screen.h"
#include "presentation/framework/key_focus.h"

#include "data/company_file/database_helper.h"
#include "data/secrets/secret_protection.h"
#include "presentation/framework/app_utils.h"
#include "presentation/shell/screen_registry.h"
#include "services/service_endpoints.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"
#include "presentation/documents/return_desk_widgets.h"
#include "presentation/framework/screen_parts.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The macro turns the type name into the registry id, so the class name must stay equal to the
// "OwnerViewConfigScreen" entry in the registry's list, which gives it a 500 by 400 popup.
QUARVO_REGISTER_SCREEN(OwnerViewConfigScreen);

// serviceAvailable is const, so it has to be set in the initialiser list and keeps that answer for
// the life of the object.
OwnerViewConfigState::OwnerViewConfigState(QObject* parent)
    : QObject(parent), serviceAvailable(ServiceEndpoints::hasOwnerViewServer())
{
}

// Fills the fields from the stored row. Without a row the defaults stay: switched off, no number,
// no stored password. The password itself is not copied, only the fact that there is one.
void OwnerViewConfigState::_loadConfig()
{
    loadError.reset();
    try {
        if (const auto row = DatabaseHelper::instance().getOwnerViewConfig()) {
            enabled = row->value(QStringLiteral("enabled")).toInt() == 1;
            const QVariant mobile = row->value(QStringLiteral("mobile_number"));
            mobileNumber = mobile.isNull() ? QString() : mobile.toString();
            passwordStored = !row->value(QStringLiteral("password")).toString().isEmpty();
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error loading Owner View configuration: %1").arg(QString::fromUtf8(e.what()));
        // Keeping the text, besides reporting it, is what blocks saving: canSave() turns false and
        // _save() returns early while loadError is set.
        loadError = QString::fromUtf8(e.what());
        userReport().error(QStringLiteral("The Owner View settings could not be loaded, so nothing can be saved here: ") + *loadError);
    }
    // The baseline for unsavedEntries() is taken after a failed load too, so a form nobody has
    // touched does not count as changed.
    _storedEnabled = enabled;
    _storedMobile = mobileNumber;
    // Cleared on success and failure alike; otherwise refresh() would stay on the busy page for
    // good. It must come before the signal, because refresh() reads it.
    loading = false;
    emit changed();
}

// Rebuilds both messages from scratch, so an old error disappears once its field is accepted. With
// the switch off neither field is checked and the result is true.
bool OwnerViewConfigState::validate()
{
    mobileError.clear();
    passwordError.clear();
    if (enabled) {
        if (mobileNumber.trimmed().isEmpty())
            mobileError = QStringLiteral("Enter the owner mobile number");
        // An empty password is refused only when none is stored. A typed one needs six characters
        // even if another is stored: "12345" is refused, "123456" passes, and spaces count because
        // the password is not trimmed.
        if (password.isEmpty() && !passwordStored)
            passwordError = QStringLiteral("Enter the Owner View password");
        else if (!password.isEmpty() && password.size() < 6)
            passwordError = QStringLiteral("Password must contain at least 6 characters");
    }
    // Emitted on success as well, so that messages from an earlier attempt are removed from the
    // form.
    emit changed();
    return mobileError.isEmpty() && passwordError.isEmpty();
}

// Runs in a fixed order: refuse after a failed load, validate, mark as saving, write, then clear
// the mark. An exception from the write becomes a failed outcome instead of leaving this method.
OwnerViewConfigState::Outcome OwnerViewConfigState::_save()
{
    if (loadError)
        return {QStringLiteral("Nothing was saved: the Owner View settings could not be loaded (%1).").arg(*loadError), true};
    // The empty outcome tells the screen to show no message bar, since the reasons already stand
    // under the fields.
    if (!validate())
        return {};
    // Announced before the write so that refresh() disables the button and changes its text to
    // "Saving...".
    saving = true;
    emit changed();
    Outcome outcome;
    try {
        DatabaseHelper& database = DatabaseHelper::instance();
        const QString mobile = mobileNumber.trimmed();
        // Read afresh because the row decides two things: whether to insert or update, and which
        // password to carry over when the field is empty. Without a row, an empty field gives an
        // empty secret.
        const auto row = database.getOwnerViewConfig();
        // An empty field keeps the stored password.
        const QString secret = password.isEmpty() && row ? row->value(QStringLiteral("password")).toString() : password;
        const QString installation = SecretProtection::installationIdentifier();
        if (!row)
            database.saveOwnerViewConfig(installation, enabled, mobile, secret);
        else
            database.updateOwnerViewConfig(installation, enabled, mobile, secret);
        // From here to the success message, lines run only if the write did not throw. After a
        // failure the typed password therefore stays in the form and still counts as unsaved.
        passwordStored = !secret.isEmpty();
        password.clear();
        _storedEnabled = enabled;
        // The baseline takes the text as typed, not the trimmed copy that was stored. With " 123 "
        // in the field, comparing against "123" would report unsaved details right after saving.
        _storedMobile = mobileNumber;
        outcome.message = serviceAvailable ? QStringLiteral("Owner View configuration saved successfully.")
                                           : QStringLiteral("Owner View configuration saved. ") + ServiceEndpoints::noOwnerViewService()
                                                 + QStringLiteral(" Nothing will be synchronized.");
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error saving Owner View configuration: %1").arg(QString::fromUtf8(e.what()));
        outcome = {QStringLiteral("Unable to save Owner View configuration.\n") + AppUtils::errorText(e), true};
    }
    // Placed after the catch so both outcomes release the form. The signal also empties the
    // password field after a successful save, because password has been cleared by then.
    saving = false;
    emit changed();
    return outcome;
}

OwnerViewConfigScreen::OwnerViewConfigScreen(QWidget* parent)
    : QWidget(parent), dataNotice(&OwnerViewConfigScreen::_showOwnerViewDataNotice), _pages(new QStackedWidget),
      _switch(new QCheckBox(QStringLiteral("Enable Owner View"))), _mobile(new QLineEdit), _password(new QLineEdit),
      _eye(new QToolButton), _saveButton(new QPushButton(QStringLiteral("Save"))), _mobileError(new FieldMessage),
      _passwordError(new FieldMessage), _serviceNote(new QLabel), _messageBar(new MessageBar(this)),
      _report([this](ToastType type, const QString& message) { _messageBar->showMessage(type, message); })
{
    // Must be set before the load runs, since _loadConfig() reports a failure through it.
    _state.setUserReport(&_report);
    LeaveGuard::watch(this, [this] { return _state.unsavedEntries(); });
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(16, 10, 8, 6);
    auto* title = new QLabel(QStringLiteral("Owner View"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #0f172a;"));
    titleRow->addWidget(title, 1);
    auto* close = new QToolButton;
    close->setText(Icons::text(Icons::close));
    close->setToolTip(QStringLiteral("Close"));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #475569; %1 }").arg(Icons::style(20)));
    connect(close, &QToolButton::clicked, this, &OwnerViewConfigScreen::closeRequested);
    KeyFocus::leaving(close);
    titleRow->addWidget(close);
    root->addLayout(titleRow);
    root->addWidget(_pages, 1);
    root->addWidget(_messageBar);

    // The order of the pages matters: refresh() selects the busy page as index 0 and the form as
    // index 1.
    _pages->addWidget(busyPage(this));
    auto* form = new QWidget;
    form->setMaximumWidth(500);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(6);
    _switch->setStyleSheet(QStringLiteral("QCheckBox { font-weight: bold; }"));
    column->addWidget(_switch);
    auto* hint = new QLabel(QStringLiteral("Allow this company to publish Owner View data."));
    hint->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    column->addWidget(hint);
    // As the help centre says it: a build made without the service's address sends nothing.
    _serviceNote->setObjectName(QStringLiteral("noOwnerViewService"));
    _serviceNote->setWordWrap(true);
    _serviceNote->setText(QStringLiteral("<b>%1</b><br>Owner View figures go to the vendor's Owner View server, and this build "
                                         "was made without its address: nothing is sent. The settings below are kept in "
                                         "this company.").arg(ServiceEndpoints::noOwnerViewService().toHtmlEscaped()));
    _serviceNote->setStyleSheet(QStringLiteral("#noOwnerViewService { color: #92400e; background: #fffbeb; border: 1px solid #fcd34d; "
                                               "border-radius: 6px; padding: 8px; font-size: 11px; }"));
    // Set once here and not in refresh(), because serviceAvailable cannot change.
    _serviceNote->setVisible(!_state.serviceAvailable);
    column->addWidget(_serviceNote);
    column->addSpacing(8);
    _mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(captioned(QStringLiteral("Owner Mobile Number"), _mobile, form));
    column->addWidget(_mobileError);
    auto* passwordRow = new QWidget;
    auto* passwordLayout = new QHBoxLayout(passwordRow);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->addWidget(_password, 1);
    _eye->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #475569; %1 }").arg(Icons::style(20)));
    // Lets the button take focus by Tab and by click; it has its own place in the tab order below.
    _eye->setFocusPolicy(Qt::StrongFocus);
    passwordLayout->addWidget(_eye);
    column->addWidget(captioned(QStringLiteral("Owner View Password"), passwordRow, form));
    column->addWidget(_passwordError);
    column->addSpacing(8);
    _saveButton->setFixedHeight(48);
    _saveButton->setStyleSheet(primaryButtonStyle());
    column->addWidget(_saveButton);
    column->addStretch();
    _pages->addWidget(form);
    // Each call places its second widget after its first, so the pairs must run from top to bottom
    // to form one chain.
    setTabOrder(_switch, _mobile);
    setTabOrder(_mobile, _password);
    setTabOrder(_password, _eye);
    setTabOrder(_eye, _saveButton);

    // clicked is sent for user actions only. With toggled, the setChecked() calls in refresh() and
    // switchToggled() would come back here and could open the notice again.
    connect(_switch, &QCheckBox::clicked, this, &OwnerViewConfigScreen::switchToggled);
    // textEdited, unlike textChanged, is not sent by setText(), so refresh() can write the fields
    // without feeding its own text back into the state.
    connect(_mobile, &QLineEdit::textEdited, this, [this](const QString& text) { _state.mobileNumber = text; });
    connect(_password, &QLineEdit::textEdited, this, [this](const QString& text) { _state.password = text; });
    connect(_eye, &QToolButton::clicked, this, [this] {
        _state.passwordHidden = !_state.passwordHidden;
        refresh();
    });
    connect(_saveButton, &QPushButton::clicked, this, &OwnerViewConfigScreen::_save);
    // setFocus has a second form that takes a focus reason; qOverload<>() picks the one without
    // arguments.
    connect(_mobile, &QLineEdit::returnPressed, _password, qOverload<>(&QWidget::setFocus));
    connect(_password, &QLineEdit::returnPressed, this, &OwnerViewConfigScreen::_save);
    connect(&_state, &OwnerViewConfigState::changed, this, &OwnerViewConfigScreen::refresh);
    refresh();
    // The load waits for the event loop, so the constructor returns with the busy page selected.
    // The guarded pointer drops the load if the screen has gone by then.
    QPointer<OwnerViewConfigScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->_state._loadConfig();
    });
}

// Redraws every widget that depends on the state, whichever field changed, so callers need not say
// what they altered.
void OwnerViewConfigScreen::refresh()
{
    _pages->setCurrentIndex(_state.loading ? 0 : 1);
    _switch->setChecked(_state.enabled);
    // Setting the text again would move the cursor to the end and clear the undo history, so it is
    // done only when the field and the state differ.
    if (_mobile->text() != _state.mobileNumber)
        _mobile->setText(_state.mobileNumber);
    if (_password->text() != _state.password)
        _password->setText(_state.password);
    _password->setEchoMode(_state.passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    _password->setPlaceholderText(_state.passwordStored ? QStringLiteral("Saved; type a new password to change it") : QString());
    _eye->setText(Icons::text(_state.passwordHidden ? Icons::visibility : Icons::visibilityOff));
    _eye->setToolTip(_state.passwordHidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
    _mobileError->showMessage(_state.mobileError);
    _passwordError->showMessage(_state.passwordError);
    _saveButton->setEnabled(_state.canSave());
    _saveButton->setText(_state.saving ? QStringLiteral("Saving...") : QStringLiteral("Save"));
}

// Turning off takes effect at once, without a question; turning on depends on the answer to the
// notice. Either way only the state changes here, and Save stores it.
void OwnerViewConfigScreen::switchToggled(bool on)
{
    if (!on) {
        _state.enabled = false;
        refresh();
        return;
    }
    // Owner View goes on only once the user has agreed to the notice.
    _switch->setChecked(false);
    // The notice runs its own event loop, during which this screen may be destroyed. The pointer
    // is checked before any member is used again.
    QPointer<OwnerViewConfigScreen> self(this);
    // An empty dataNotice counts as a refusal, so the switch cannot go on without an answer.
    const bool agreed = dataNotice && dataNotice(this);
    if (!self)
        return;
    _state.enabled = agreed;
    refresh();
}

void OwnerViewConfigScreen::_save()
{
    // Enter in the password field calls this method directly, past the disabled button, so a save
    // in progress has to be checked here as well.
    if (_state.saving)
        return;
    QPointer<OwnerViewConfigScreen> self(this);
    const OwnerViewConfigState::Outcome outcome = _state._save();
    if (!self || outcome.message.isEmpty())
        return;
    _messageBar->showMessage(outcome.failed ? ToastType::error : ToastType::success, outcome.message);
}

// Static, so it can be the default value of dataNotice without needing a screen. Only the agree
// button gives true; Cancel, Escape and closing the window all end as a rejection.
bool OwnerViewConfigScreen::_showOwnerViewDataNotice(QWidget* parent)
{
    QDialog notice(parent ? parent->window() : nullptr);
    notice.setObjectName(QStringLiteral("ownerViewDataNotice"));
    notice.setWindowTitle(QStringLiteral("Owner View – Data & Privacy"));
    notice.setMinimumWidth(420);
    notice.setMaximumWidth(520);
    auto* column = new QVBoxLayout(&notice);
    auto* heading = new QLabel(Icons::html(Icons::privacyTip, 22, QColor(QStringLiteral("#2563eb"))) + QStringLiteral("&nbsp;&nbsp;")
                               + QStringLiteral("Owner View – Data & Privacy").toHtmlEscaped());
    heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #0f172a;"));
    column->addWidget(heading);
    auto* body = new QLabel(dataNoticeText(ServiceEndpoints::hasOwnerViewServer()));
    body->setWordWrap(true);
    body->setObjectName(QStringLiteral("noticeBody"));
    body->setStyleSheet(QStringLiteral("#noticeBody { border: 1px solid #cbd5e1; border-radius: 6px; padding: 12px; background: #f8fafc; }"));
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    // The doubled ampersand shows as a single "&"; one alone would mark a keyboard shortcut.
    auto* agree = new QPushButton(Icons::icon(Icons::check, QColor(Qt::white)), QStringLiteral("I Agree && Enable"));
    agree->setStyleSheet(primaryButtonStyle());
    QObject::connect(cancel, &QPushButton::clicked, &notice, &QDialog::reject);
    QObject::connect(agree, &QPushButton::clicked, &notice, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(agree);
    column->addLayout(buttons);
    // With the focus on Cancel, pressing Enter without reading declines the notice instead of
    // agreeing to it.
    cancel->setFocus();
    return notice.exec() == QDialog::Accepted;
}

// Takes the availability as an argument instead of asking for it, so either text can be produced
// in any build.
QString OwnerViewConfigScreen::dataNoticeText(bool serviceAvailable)
{
    if (!serviceAvailable)
        return ServiceEndpoints::noOwnerViewService()
               + QStringLiteral(" Owner View is meant to let you view selected business summary information from your mobile "
                                "device, through the vendor's Owner View server; this build was made without that server's "
                                "address, so no data from this company is sent anywhere. Enabling Owner View here only keeps "
                                "the setting, the owner's mobile number and the password in this company.");
    return QStringLiteral(
        "Owner View allows you to view selected business summary information from your mobile device. To provide this "
        "service, the selected summary data from this company will be securely synchronized to the Quarvo Owner View "
        "server and stored there so that it can be retrieved by the authorized mobile application. Your complete company "
        "database is not uploaded. By enabling Owner View, you acknowledge and agree to this data being transmitted and "
        "stored for the purpose of providing the Owner View service.");
}
