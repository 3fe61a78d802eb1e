/*
 * Builds its dialogs to one pattern: a body of widgets, a panel with buttons from
 * CompanyManagerParts, an OverlayDialog remembered in _dialog, and openWith, whose callback does
 * the work that follows acceptance. Callbacks hold the screen in a QPointer and copies of the
 * company, because a reload or the closing of the screen may come before the answer. A successful
 * create, rename, delete or restore leads to _loadCompanies, which rebuilds the cards; create gets
 * there by way of the setup wizard's callback. Registry calls sit in try blocks, and their errors
 * go to report().
 */
#include "presentation/shell/company_manager_screen.h"
#include "presentation/widgets/text_limit.h"

#include "core/app_date.h"
#include "data/company_file/company_file_facts.h"
#include "data/company_file/registry_database_helper.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/desktop/overlay_dialog.h"
#include "presentation/setup/configuration_screen_state.h"
#include "presentation/shell/company_home.h"
#include "presentation/shell/company_manager_parts.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/field_message.h"
#include "presentation/widgets/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The dialogs over one company of the manager: create, rename, delete, the deleted companies with their restore,
// and the properties.

using namespace CompanyManagerParts;

namespace {

// The fixed width of 130 keeps the values of the properties grid in one straight column, however
// short the label.
QLabel* propertyLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    label->setFixedWidth(130);
    return label;
}

} // namespace

// Only asks for the name; _createCompany does the work with the trimmed text once the dialog is
// accepted. The button and Enter share tryContinue, so both pass the same blank check.
void CompanyManagerScreen::_addCompany()
{
    auto* body = new QWidget;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(40, 40));
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("companyNameField"));
    TextLimit::apply(field, TextLimit::name);
    field->setPlaceholderText(QStringLiteral("e.g. Sunrise Traders Pvt Ltd"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(icon);
    column->addWidget(wrapped(QStringLiteral("Enter the legal or business name of your company.")));
    column->addWidget(new QLabel(QStringLiteral("Company Name")));
    column->addWidget(field);
    FieldMessage* message = fieldMessage();
    column->addWidget(message);
    column->addWidget(wrapped(QStringLiteral("This company will have its own accounting, inventory, customers, vendors "
                                             "and reports."),
                              QStringLiteral("color: #6b7280; font-size: 12px;")));
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* proceed = button(QStringLiteral("Continue"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Create New Company"), body, {cancel, proceed}),
                                     500, false, QStringLiteral("createCompanyDialog"));
    // Only a name that is not blank closes the dialog; otherwise the caret goes to the end of the field.
    const auto tryContinue = [dialog, field, message] {
        if (field->text().trimmed().isEmpty()) {
            message->showMessage(kNameRequired);
            field->setFocus();
            field->setCursorPosition(int(field->text().size()));
            return;
        }
        dialog->accept();
    };
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(proceed, &QPushButton::clicked, dialog, tryContinue);
    connect(field, &QLineEdit::returnPressed, dialog, tryContinue);
    // textEdited fires for the user's typing and not for setText, so the message goes as soon as
    // the name is being corrected.
    connect(field, &QLineEdit::textEdited, message, &QWidget::hide);
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    // The field is read when the result arrives, not when the dialog is built, so the callback
    // sees the last text typed.
    dialog->openWith([self, field](int result) {
        if (self && result == QDialog::Accepted)
            self->_createCompany(field->text().trimmed());
    });
    field->setFocus();
}

// There are three outcomes: an exception is reported, an empty result means the company already
// exists, and a value opens the setup wizard for the new file. Only the first reloads the list at
// once; after a success the reload waits for the wizard's callback.
void CompanyManagerScreen::_createCompany(const QString& name)
{
    // Guards the method for itself, although the dialog above does not let a blank name through.
    if (name.trimmed().isEmpty())
        return;
    std::optional<CompanyInfo> created;
    try {
        created = _state.createCompany(name);
    } catch (const std::exception& e) {
        // A registry row written before the failure stays listed, with its setup pending.
        report(QStringLiteral("Create company"), QStringLiteral("Unable to create the company. "), e);
        _loadCompanies();
        return;
    }
    if (!created) {
        AppUtils::toastError(this, QStringLiteral("Company Already Exists"));
        return;
    }
    QPointer<CompanyManagerScreen> self(this);
    // The wizard gets the name and file that createCompany returned, not the text typed. Its
    // callback may come when the screen is gone, hence the check of self.
    CompanyHome::openSetupWizard(this, created->companyName, created->databaseFile, [self] {
        if (self)
            self->_loadCompanies();
    });
}

void CompanyManagerScreen::_renameCompany(const CompanyInfo& company)
{
    // A refused file is not renamed: its reason comes instead of the question.
    if (showRefusal(company))
        return;
    auto* body = new QWidget;
    // The field starts with the present name, so a small correction does not need the whole name
    // typed again.
    auto* field = new QLineEdit(company.companyName);
    field->setObjectName(QStringLiteral("companyNameField"));
    TextLimit::apply(field, TextLimit::name);
    FieldMessage* message = fieldMessage();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Company Name")));
    column->addWidget(field);
    column->addWidget(message);
    QPushButton* cancel = button(QStringLiteral("Cancel"));
    QPushButton* save = button(QStringLiteral("Save"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Rename Company"), body, {cancel, save}), 420,
                                     true, QStringLiteral("renameCompanyDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // A blank name keeps the dialog open and says why; Enter in the field saves as the button does.
    const auto trySave = [dialog, field, message] {
        if (field->text().trimmed().isEmpty()) {
            message->showMessage(kNameRequired);
            field->setFocus();
            return;
        }
        dialog->accept();
    };
    connect(save, &QPushButton::clicked, dialog, trySave);
    connect(field, &QLineEdit::returnPressed, dialog, trySave);
    connect(field, &QLineEdit::textEdited, message, &QWidget::hide);
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    // The company is captured by value: it came from a card or menu lambda, and the reload below
    // deletes the cards.
    dialog->openWith([self, field, company](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        try {
            self->_state.renameCompany(company, field->text());
        } catch (const std::exception& e) {
            self->report(QStringLiteral("Rename company"), QStringLiteral("Unable to rename the company. "), e);
        }
        // Runs after a failure too, so the cards show what the registry holds now and not what was
        // asked for.
        self->_loadCompanies();
    });
    field->setFocus();
}

// The question is put together before the dialog opens, since deleting the default company also
// moves or removes the default. If the heir cannot be read, the deletion stops there rather than
// being asked with that consequence left out.
void CompanyManagerScreen::_deleteCompany(const CompanyInfo& company)
{
    // Both names are filled by one arg() call, so a percent sign in the company name cannot
    // disturb the place of the file name.
    QString question = QStringLiteral("Are you sure you want to remove\n\n%1 ?\n\nIts database file %2 is kept on disk: the "
                                      "company can be brought back from \"Deleted Companies\".")
                           .arg(company.companyName, company.databaseName());
    if (company.isDefault) {
        std::optional<CompanyInfo> heir;
        try {
            // With an heir the question gains a line such as "Beta becomes the default company.";
            // without one it says that there will be no default. A company that has no id is
            // looked up as 0.
            heir = RegistryDatabaseHelper::instance().defaultHeirOf(company.id.value_or(0));
        } catch (const std::exception& e) {
            report(QStringLiteral("Delete company"), QStringLiteral("Unable to read the company list. "), e);
            return;
        }
        question += heir ? QStringLiteral("\n\n%1 becomes the default company.").arg(heir->companyName)
                         : QStringLiteral("\n\nNo other company is listed: there will be no default company.");
    }
    OverlayDialog* dialog = confirmation(this, QStringLiteral("Delete Company"), question, QStringLiteral("deleteQuestion"),
                                         QStringLiteral("Delete"), 460, QStringLiteral("deleteCompanyDialog"))
                                .dialog;
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    // Only the id is needed after the answer, so the callback carries that number and not the
    // whole company.
    const qint64 id = company.id.value_or(0);
    dialog->openWith([self, id](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        try {
            // The company is only deactivated: its row and its database file stay.
            RegistryDatabaseHelper::instance().deleteCompany(id);
        } catch (const std::exception& e) {
            self->report(QStringLiteral("Delete company"), QStringLiteral("Unable to delete the company. "), e);
        }
        self->_loadCompanies();
    });
}

// The list is read once, before the dialog is built, and an error is reported without opening it.
// An empty list still opens the dialog, with a sentence in place of the rows.
void CompanyManagerScreen::_showDeletedCompanies()
{
    QList<CompanyInfo> deleted;
    try {
        deleted = RegistryDatabaseHelper::instance().getDeletedCompanies();
    } catch (const std::exception& e) {
        report(QStringLiteral("Deleted companies"), QStringLiteral("Unable to read the deleted companies. "), e);
        return;
    }
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    if (deleted.isEmpty())
        rows->addWidget(wrapped(QStringLiteral("No company has been deleted.")));
    // The Restore buttons are made before the dialog they must close exists, so each is kept with
    // its company and connected further down.
    QList<std::pair<QPushButton*, CompanyInfo>> restores;
    for (const CompanyInfo& company : deleted) {
        auto* row = new QHBoxLayout;
        // A long name or file name is cut with "…" at the end, whole in its tooltip, never mid-word at the edge.
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        auto* name = new ElidedLabel(company.companyName);
        // The company name is part of the object names, which lets one row's label and button be
        // told from those of the others.
        name->setObjectName(QStringLiteral("deletedName:") + company.companyName);
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        auto* file = new ElidedLabel(company.databaseName());
        file->setStyleSheet(QStringLiteral("color: #6b7280;"));
        names->addWidget(name);
        names->addWidget(file);
        QPushButton* restore = button(QStringLiteral("Restore"));
        restore->setObjectName(QStringLiteral("restore:") + company.companyName);
        // The names take the spare width with stretch 1, which lines the Restore buttons up at the
        // right edge of the rows.
        row->addLayout(names, 1);
        row->addWidget(restore);
        rows->addLayout(row);
        restores.append({restore, company});
    }
    QPushButton* close = button(QStringLiteral("Close"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Deleted Companies"), body, {close}), 520, true,
                                     QStringLiteral("deletedCompaniesDialog"));
    QPointer<CompanyManagerScreen> self(this);
    for (const auto& entry : restores) {
        const CompanyInfo company = entry.second;
        connect(entry.first, &QPushButton::clicked, dialog, [self, dialog, company] {
            // The dialog closes first, because _restoreCompany reloads the cards and shows its
            // toast on the screen beneath. self is checked only after that, immediately before it
            // is used.
            dialog->accept();
            if (self)
                self->_restoreCompany(company);
        });
    }
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    _dialog = dialog;
    // No callback is needed: Close has nothing to do afterwards, and the Restore buttons do their
    // work in their own click handlers.
    dialog->openWith({});
    close->setFocus();
}

// Brings a deleted company back into the list; restoring the books from a backup is
// _restoreFromBackup. On failure the list is left as it was, and the toast of success comes only
// after the reload.
void CompanyManagerScreen::_restoreCompany(const CompanyInfo& company)
{
    try {
        _state.restoreCompany(company);
    } catch (const std::exception& e) {
        report(QStringLiteral("Restore company"), QStringLiteral("Unable to restore the company. "), e);
        return;
    }
    _loadCompanies();
    AppUtils::toastSuccess(this, QStringLiteral("%1 is back in the company list.").arg(company.companyName));
}

// Reads the facts once and turns them into label and value pairs, so each gap in them has to
// become a sentence before the grid is filled. The dialog changes nothing, so there is no reload
// after it.
void CompanyManagerScreen::_showCompanyProperties(const CompanyInfo& company)
{
    // The figures come from the company's own file; what it cannot tell is said, not left as a placeholder.
    const CompanyFileFacts facts = CompanyFile::facts(company.databaseFile);
    // The first reason that applies wins, from the most basic on: no file, a refused file, a read
    // error, and only then a file that is readable but not set up. A missing file must be tested
    // first, or it could be described as merely not set up.
    const QString notSetUp = !facts.fileFound              ? QStringLiteral("Database file not found")
                             : !facts.refused.isEmpty()   ? QStringLiteral("Not read: the file is refused")
                             : !facts.readError.isEmpty() ? QStringLiteral("This company file could not be read: ") + facts.readError
                                                          : QStringLiteral("Not set up yet");
    // Both ends of the year are needed; with just one date the row shows the reason from notSetUp
    // instead of half a range.
    const QString year = facts.fyStart && facts.fyEnd
                             ? QStringLiteral("%1 - %2").arg(AppDate::format(*facts.fyStart), AppDate::format(*facts.fyEnd))
                             : notSetUp;
    // A profile with an empty regime counts as not set up, so regimeShown is called only with a
    // text to translate.
    const QString regime = facts.hasProfile && !facts.taxRegime.isEmpty() ? ConfigurationScreenState::regimeShown(facts.taxRegime)
                                                                          : notSetUp;
    // lastOpenedText() is used with or without a date; the exact time in brackets is added only
    // when there is one, since the optional may not be dereferenced otherwise.
    const QString lastOpened = company.lastOpened
                                   ? QStringLiteral("%1 (%2)").arg(company.lastOpenedText(),
                                                                   company.lastOpened->toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                                   : company.lastOpenedText();
    // The order here is the order on screen. The labels also act as keys: the loop below compares
    // them with "Company" and "Database" and builds the object names from them, so a changed label
    // must be changed there too. The size depends on the file being found alone, so a refused file
    // still shows its size.
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Company"), company.companyName},
        {QStringLiteral("Database"), company.databaseName()},
        {QStringLiteral("Financial Year"), year},
        {QStringLiteral("Tax Regime"), regime},
        {QStringLiteral("Database Size"), facts.fileFound ? CompanyFileFacts::sizeText(facts.sizeBytes) : QStringLiteral("Database file not found")},
        {QStringLiteral("Last Opened"), lastOpened},
        {QStringLiteral("Default"), company.isDefault ? QStringLiteral("Yes") : QStringLiteral("No")},
    };
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(propertyLabel(rows[i].first), i, 0);
        // The names wrap over two lines and are cut with "…" (whole in the tooltip) beyond; the other values wrap.
        const bool named = rows[i].first == QLatin1String("Company") || rows[i].first == QLatin1String("Database");
        // ElidedLabel is given its two lines in the constructor, so QLabel's own wrapping is
        // switched on only for the plain labels.
        QLabel* value = named ? new ElidedLabel(rows[i].second, nullptr, 2) : new QLabel(rows[i].second);
        value->setWordWrap(!named);
        value->setObjectName(QStringLiteral("property:") + rows[i].first);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, i, 1);
    }
    // The value column takes all the spare width, while the labels keep their 130 pixels.
    grid->setColumnStretch(1, 1);
    // Why the file is refused, and what to do, once and whole under the figures it keeps from being read.
    if (!facts.refused.isEmpty()) {
        // A long path has no blank to break at: it wraps after its separators.
        QLabel* refused = wrapped(Icons::messageHtml(facts.refused, 16), QStringLiteral("color: #c62828;"));
        // messageHtml returns markup, so the format is set to rich text outright and not left to
        // QLabel's guess from the content.
        refused->setTextFormat(Qt::RichText);
        refused->setObjectName(QStringLiteral("propertiesRefusal"));
        column->addSpacing(8);
        column->addWidget(refused);
    }
    QPushButton* close = button(QStringLiteral("Close"), kPrimary);
    OverlayDialog* dialog = dialogOf(this, dialogPanel(QStringLiteral("Company Properties"), body, {close}), 450, true,
                                     QStringLiteral("companyPropertiesDialog"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    _dialog = dialog;
    dialog->openWith({});
    close->setFocus();
}

// Asks before a company is opened although its lock says it was not closed. The answer leads to
// enterCompany with the holder named in the lock, whereas an open without a lock passes no holder.
// The warning matches what is known about that holder, from the vaguest case to the most exact.
void CompanyManagerScreen::_confirmTakeOver(const CompanyInfo& company, const CompanyFileLock::Status& lock)
{
    const CompanyLockHolder& holder = lock.holder;
    QString risk;
    // Unchecked is tested before the holder's fields, so they play no part in that case. Then a
    // holder on this computer gets the mildest text, as nothing else has the company open; a
    // process id above 0 elsewhere allows the other computer to be named; and the last text covers
    // a holder without such an id.
    if (lock.state == CompanyFileLock::State::Unchecked)
        risk = QStringLiteral("If Quarvo still has it open, two programs will write to the same company file at once, which "
                              "can damage the file and lose entries made in either. Open it here only when no other "
                              "Quarvo has this company open on this computer, under any user.");
    else if (holder.onThisComputer)
        risk = QStringLiteral("Nothing else has the company open now, but an entry that was being saved when it ended may "
                              "not have been kept: look over the last entries once the company is open.");
    else if (holder.processId > 0)
        risk = QStringLiteral("If Quarvo is still open there, two programs will write to the same company file at once, "
                              "which can damage the file and lose entries made on either computer. Open it here only when "
                              "Quarvo is closed on %1 or that computer is switched off.")
                   .arg(holder.computer);
    else
        risk = QStringLiteral("If another program still has it open, two programs will write to the same company file at "
                              "once, which can damage the file and lose entries made in either.");
    // The risk text already contains the computer's name, and the single arg() call does not
    // search inserted text again, so a percent sign in that name stays as it is.
    const auto [dialog, cancel] = confirmation(
        this, QStringLiteral("Company Not Closed"),
        QStringLiteral("%1\n\n%2\n\nOpen %3 here anyway?").arg(CompanyFileLock::takeOverText(lock), risk, company.companyName),
        QStringLiteral("takeOverQuestion"), QStringLiteral("Open Anyway"), 500, QStringLiteral("takeOverCompanyDialog"));
    _dialog = dialog;
    QPointer<CompanyManagerScreen> self(this);
    // holder is a reference into the lock status owned by the caller; capturing it by value makes
    // a copy that lasts until the answer.
    dialog->openWith([self, company, holder](int result) {
        if (self && result == QDialog::Accepted)
            self->enterCompany(company, holder);
    });
    // Cancel has the focus, so opening anyway takes a deliberate move to the other button.
    cancel->setFocus();
}
