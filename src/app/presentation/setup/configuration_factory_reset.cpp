/*
 * Erases the company's data once the user has confirmed it by typing a keyword. The button in the
 * maintenance frame opens FactoryResetDialog, and only its acceptance lets the screen's state run
 * the reset. After a success the program closes; after a failure the error text is shown and the
 * program stays open. The dialog itself deletes nothing, it only answers yes or no.
 */
#include "presentation/setup/configuration_factory_reset.h"
#include "presentation/framework/key_focus.h"

#include "presentation/setup/configuration_screen.h"
#include "presentation/setup/configuration_screen_parts.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The factory reset of the configuration screen: the frame that offers it, the dialog that guards it and the word of
// how it went.

using namespace ConfigurationParts;

FactoryResetDialog::FactoryResetDialog(QWidget* parent) : QDialog(parent)
{
    QVBoxLayout* layout = dialogFrame(this, Icons::warning, kRed, QStringLiteral("CRITICAL FACTORY RESET ALERT"));
    setMinimumWidth(520);
    auto* body = new QLabel(QStringLiteral("This action permanently purges your entire database. All product stock counts, cash "
                                           "boxes, customer files, outstanding balances, and historical registers will be destroyed."),
                            this);
    body->setWordWrap(true);
    layout->addWidget(body);
    auto* instruction = new QLabel(QStringLiteral("To authorize this operation, type \"RESET\" in all capital letters below:"), this);
    instruction->setWordWrap(true);
    instruction->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kRed));
    layout->addWidget(instruction);
    _keyword = new QLineEdit(this);
    _keyword->setPlaceholderText(QStringLiteral("Type RESET here..."));
    layout->addWidget(_keyword);
    // Gets its text only after a wrong keyword.
    _mismatch = new FieldMessage(this);
    layout->addWidget(_mismatch);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    _purge = new QPushButton(QStringLiteral("PERMANENTLY PURGE DATA"), this);
    _purge->setStyleSheet(redButtonStyle());
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the keyword field
    // could press one of them by itself. With this off for both, Enter acts only through the
    // returnPressed connection below.
    _purge->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(_purge);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The only place that accepts the dialog. A wrong keyword shows the message and leaves the
    // dialog open for another try.
    connect(_purge, &QPushButton::clicked, this, [this] {
        // The text is passed on untrimmed, so what counts as the keyword is decided in
        // isResetKeyword() alone.
        if (ConfigurationScreenState::isResetKeyword(_keyword->text())) {
            accept();
            return;
        }
        _mismatch->showMessage(QStringLiteral("Verification keyword mismatch."));
    });
    // Enter presses the purge button instead of accepting directly, so the keyboard goes through
    // the same keyword check as the mouse.
    connect(_keyword, &QLineEdit::returnPressed, _purge, &QPushButton::click);
}

// Builds the frame with the warning and the wipe button. The button erases nothing by itself; it
// starts the confirmation.
QWidget* ConfigurationScreen::_buildSystemMaintenanceTab()
{
    auto* frame = new QFrame(this);
    // The name ties the style rule to this frame. QLabel is itself a QFrame, so a rule without the
    // name would draw the red border around the labels inside as well.
    frame->setObjectName(QStringLiteral("maintenanceFrame"));
    frame->setStyleSheet(QStringLiteral("#maintenanceFrame { border: 1px solid %1; border-radius: 6px; background: #fef2f2; }").arg(kRed));
    auto* layout = new QHBoxLayout(frame);
    auto* icon = new QLabel(Icons::text(Icons::warning), frame);
    icon->setStyleSheet(Icons::style(30) + QStringLiteral("color: %1;").arg(kRed));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("FACTORY DATA RESET / CLOSE COMPANY BOOKS"), frame);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kRed));
    texts->addWidget(title);
    texts->addWidget(note(QStringLiteral("Completely erases all transaction logs, voucher records, active item stock balances, and "
                                         "ledger structures."), frame));
    // The texts take the spare width, which keeps the button at the right edge.
    layout->addLayout(texts, 1);
    _wipe = new QPushButton(QStringLiteral("WIPE SYSTEM DATA"), frame);
    _wipe->setStyleSheet(redButtonStyle());
    KeyFocus::leaving(_wipe);
    layout->addWidget(_wipe, 0, Qt::AlignVCenter);
    connect(_wipe, &QPushButton::clicked, this, &ConfigurationScreen::_showWipeDatabaseSafetyConfirmationDialog);
    return frame;
}

// Runs the whole reset in order: confirm, erase, report. Each dialog is modal and exec() waits for
// it, so no step starts before the one ahead is answered.
void ConfigurationScreen::_showWipeDatabaseSafetyConfirmationDialog()
{
    {
        // The inner block destroys the confirmation dialog before the reset begins, so it is not
        // kept alive during the erasing or behind the result dialog.
        FactoryResetDialog dialog(this);
        // Cancel, Escape and the window's close button all give a result other than Accepted, and
        // then nothing is erased.
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The result reads the other way round from a success flag: a value is the error text, and no
    // value means the reset worked.
    const std::optional<QString> failure = _state._runFactoryReset();
    if (!failure) {
        QDialog done(this);
        QVBoxLayout* layout = dialogFrame(&done, Icons::checkCircle, QStringLiteral("#16a34a"),
                                          QStringLiteral("RESET COMPLETED SUCCESSFULLY"));
#ifdef Q_OS_WIN
        // Only the wording depends on the platform. On Windows the sentence becomes "Please
        // relaunch the application from your Windows shortcut to initialize...", elsewhere just
        // "the application".
        const QString relaunch = QStringLiteral("application from your Windows shortcut");
#else
        const QString relaunch = QStringLiteral("application");
#endif
        auto* body = new QLabel(QStringLiteral("All transactional registers and business ledgers have been safely cleared out.\n\n"
                                               "Quarvo will now close to release background data locks. Please relaunch the "
                                               "%1 to initialize your new configuration settings.").arg(relaunch),
                                &done);
        body->setWordWrap(true);
        body->setMinimumWidth(460);
        layout->addWidget(body);
        auto* close = new QPushButton(QStringLiteral("CLOSE APPLICATION"), &done);
        close->setStyleSheet(primaryButtonStyle());
        layout->addWidget(close, 0, Qt::AlignRight);
        // This button only ends the dialog. The program is closed after exec() returns, whatever
        // its result was.
        connect(close, &QPushButton::clicked, &done, &QDialog::accept);
        done.exec();
        // The company is wiped whichever way the dialog closes: the program ends so it opens into the wizard.
        closeApplication();
        // Keeps a successful reset from running on into the failure part, where *failure would be
        // read without holding a value.
        return;
    }
    // Nothing is closed on this path: once the user dismisses the dialog, the configuration screen
    // is there as before.
    QDialog failed(this);
    QVBoxLayout* layout = dialogFrame(&failed, Icons::warning, kRed, QStringLiteral("DATABASE RESET EXCEPTION"));
    // A plain text box shows the error literally, without treating any of it as markup. Being
    // read-only, it still lets the user select and copy the details.
    auto* details = new QPlainTextEdit(QStringLiteral("Diagnostic details:\n\n") + *failure, &failed);
    details->setReadOnly(true);
    // The system's fixed-width font keeps any columns or indents in the error text aligned.
    details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    details->setMinimumSize(460, 160);
    layout->addWidget(details);
    auto* close = new QPushButton(QStringLiteral("CLOSE PANEL"), &failed);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, &failed, &QDialog::accept);
    failed.exec();
}
