/*
 * Runs backup and restore as chains of steps that can each stop the chain: a folder picker, then
 * for a restore the choice of a company in that folder, a check of its file, a confirmation and
 * the replacement. The restore dialogs answer through callbacks given to openWith, so the values
 * needed later travel in the lambdas as copies, and the screen itself behind a QPointer.
 * Exceptions from the data layer end as a toast, a line inside the dialog or a notice. _dialog is
 * pointed at each dialog in turn, which is how openDialog() finds the latest one.
 */
#include "presentation/shell/company_manager_screen.h"

#include "core/app_paths.h"
#include "data/company_file/company_maintenance.h"
#include "data/company_file/company_restore.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/shell/company_manager_parts.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"

#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The manager's backup of every company and its restore of one company from a backup.

using namespace CompanyManagerParts;

// A cancelled picker gives an empty path and ends the backup silently. createBackup returns the
// text appended to the success toast; an exception from it leads to the failure report instead.
void CompanyManagerScreen::_backupCompanies()
{
    const QString destination = pickFolder(this, QStringLiteral("Select Backup Folder"), AppPaths::defaultBackupFolder());
    if (destination.trimmed().isEmpty())
        return;
    QString backup;
    try {
        backup = CompanyMaintenance::createBackup(destination.trimmed());
    } catch (const std::exception& e) {
        report(QStringLiteral("Backup"), QStringLiteral("Backup failed: "), e);
        return;
    }
    AppUtils::toastSuccess(this, QStringLiteral("Backup completed successfully: ") + backup);
}

// The folder is read before any dialog is built, so an unreadable folder or one without companies
// ends in a message alone. Nothing is replaced until both the choice and the confirmation after it
// have been accepted.
void CompanyManagerScreen::_restoreFromBackup(const CompanyInfo& company)
{
    const QString folder = pickFolder(this, QStringLiteral("Select the Backup Folder to Restore From"),
                                      AppPaths::defaultBackupFolder());
    if (folder.trimmed().isEmpty())
        return;
    QList<CompanyRestore::BackupCompany> companies;
    try {
        companies = CompanyRestore::companiesIn(folder);
    } catch (const std::exception& e) {
        report(QStringLiteral("Restore"), QStringLiteral("Unable to read the backup. "), e);
        return;
    }
    if (companies.isEmpty()) {
        AppUtils::toastError(this, QStringLiteral("The backup holds no company file: ") + folder);
        return;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(wrapped(QStringLiteral("Choose the company of the backup %1 to restore into %2.")
                                  .arg(QDir(folder).dirName(), company.companyName)));
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("backupCompanies"));
    int chosen = 0;
    // Rows are added in the order of the companies list, so a row number is also an index into it,
    // and both callbacks below rely on that. The row whose file name equals the target's is
    // preselected; without a match it is the first row.
    for (int i = 0; i < companies.size(); ++i) {
        list->addItem(QStringLiteral("%1  (%2)").arg(companies[i].name, companies[i].databaseFile));
        if (companies[i].databaseFile == company.databaseName())
            chosen = i;
    }
    list->setCurrentRow(chosen);
    // 28 pixels a row plus 8, capped at 200: three companies give 92, while seven would give 204
    // and are held at 200, with scrolling for the rest.
    list->setFixedHeight(qMin(200, 28 * int(companies.size()) + 8));
    column->addWidget(list);
    FieldMessage* message = fieldMessage(3);
    column->addWidget(message);
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* next = button(QStringLiteral("Restore"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Restore Company"), body, {cancel, next}), 520, true,
                                     QStringLiteral("restoreCompanyDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The chosen file is checked before anything is asked: a damaged file or one of another kind goes no further.
    connect(next, &QPushButton::clicked, dialog, [dialog, list, message, companies, folder] {
        // value() gives a default-built entry for a row outside the list, such as the -1 of a list
        // without a current row, which operator[] does not allow. The const reference keeps that
        // temporary alive to the end of the lambda.
        const CompanyRestore::BackupCompany& source = companies.value(list->currentRow());
        try {
            CompanyRestore::checkCompanyFile(
                QDir(QDir(folder).filePath(QStringLiteral("Companies"))).filePath(source.databaseFile));
        } catch (const std::exception& e) {
            message->showMessage(QStringLiteral("This file cannot be restored. ") + AppUtils::errorText(e));
            return;
        }
        dialog->accept();
    });
    // A refusal belongs to the row it was shown for, so moving to another row hides it.
    connect(list, &QListWidget::currentRowChanged, message, &QWidget::hide);
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    dialog->openWith([self, list, companies, folder, company](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        // The choice is copied out of the widget here, because the second callback needs it after
        // this dialog is done.
        const CompanyRestore::BackupCompany source = companies.value(list->currentRow());
        // The three values go into one arg() call, which fills them in a single pass: a company
        // name that contains "%2" is not taken for a placeholder.
        const auto [confirm, no] = confirmation(
            self, QStringLiteral("Confirm Restore"),
            QStringLiteral("Replace the books of %1 with %2 from the backup %3?\n\nThe current file is kept as a safety copy in "
                           "the Restore_Safety folder. Owner-view passwords saved on another installation must be entered "
                           "again.")
                .arg(company.companyName, source.name, QDir(folder).dirName()),
            QStringLiteral("restoreQuestion"), QStringLiteral("Replace"), 480, QStringLiteral("confirmRestoreDialog"));
        self->_dialog = confirm;
        confirm->openWith([self, folder, source, company](int answer) {
            if (!self || answer != QDialog::Accepted)
                return;
            CompanyRestore::Restored restored;
            try {
                restored = CompanyRestore::restore(company, folder, source);
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("Restore error: ") + AppUtils::errorText(e);
                self->_showRestoreOutcome(QStringLiteral("Restore Failed"),
                                          QStringLiteral("Restore failed: ") + AppUtils::errorText(e));
                return;
            }
            // The list is reloaded before the notice opens, so the cards behind it are already the
            // new ones.
            self->_loadCompanies();
            QString told = restored.safetyCopy.isEmpty()
                ? QStringLiteral("%1 was restored from the backup.").arg(company.companyName)
                : QStringLiteral("%1 was restored from the backup. The former file is kept as %2")
                      .arg(company.companyName, restored.safetyCopy);
            if (!restored.logoNote.isEmpty())
                told += QStringLiteral("\n\n") + restored.logoNote;
            self->_showRestoreOutcome(QStringLiteral("Company Restored"), told);
        });
        // Focus starts on Cancel, so a stray press of the space bar does not confirm the
        // replacement.
        no->setFocus();
    });
    list->setFocus();
}

void CompanyManagerScreen::_showRestoreOutcome(const QString& title, const QString& text)
{
    // It stays until OK: what happened to the books, the logo and the safety copy is read, not glimpsed.
    showNotice(title, text, QStringLiteral("restoreOutcome"));
}

// One name serves two objects: "restoreOutcome" names the label, and "restoreOutcomeDialog" the
// dialog around it. The text can be selected with the mouse, so a path or an error can be copied.
void CompanyManagerScreen::showNotice(const QString& title, const QString& text, const QString& name)
{
    auto* label = new QLabel(Icons::messageHtml(text, 16));
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("color: #1f2937;"));
    QPushButton* ok = button(QStringLiteral("OK"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(title, label, {ok}), 560, false, name + QStringLiteral("Dialog"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    _dialog = dialog;
    dialog->openWith([](int) {});
    ok->setFocus();
}
