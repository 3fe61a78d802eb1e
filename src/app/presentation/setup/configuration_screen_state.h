#pragma once

#include "presentation/framework/user_report.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

// The state of the configuration screen: the open company's profile, settlement bank, tax and printing options
// and backup folder as the form holds them until the commit, and the maintenance actions (logo, backup, factory
// reset, bulk re-pricing).
class ConfigurationScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // The form's text fields.
    // SettlementBank holds no text: it names the settlement choice in fieldErrors.
    enum class Text { CompanyName, Phone, Address, Email, TaxNumber, Markup, BackupFolder, PosPrinter, TaxRate, FooterMemo,
                      LogoPath, BankName, BranchName, AccountNumber, Ifsc, AccountHolder, UpiId, SettlementBank };
    enum class Tab { Company, TaxEngine, Printing, Backups };

    using QObject::QObject;

    static const QStringList& industryTypes();
    // The invoice behaviour codes with their entry texts, in the order offered.
    static const QList<std::pair<QString, QString>>& invoicePrintModes();
    // The layout choices (held while the page is open, not stored).
    static const QList<std::pair<QString, QString>>& printLayouts();
    // The registration field's label and hint, and the regime as shown, for a tax regime code.
    static QString taxNumberLabel(const QString& regime);
    static QString taxNumberHint(const QString& regime);
    static QString regimeShown(const QString& regime);
    // The parent of the application-support folder joined with "Quarvo_Backups".
    static QString fallbackBackupFolder();
    // Whether the confirmation text of the factory reset is the keyword: "RESET", blanks around it allowed.
    static bool isResetKeyword(const QString& typed);
    // Why a bank account number cannot be stored under the regime, or nothing when it can: digits only in India;
    // digits or an IBAN (two letters, two check digits, then letters and digits) in the UAE and Oman. Blanks and
    // hyphens may separate groups; an empty number is allowed.
    static std::optional<QString> accountNumberProblem(const QString& regime, const QString& number);
    // What the PRINTING tab says of the controls whose values this program does not keep.
    static QString notStoredNote();
    // The tab's caption as the tab bar shows it ("COMPANY", "TAX ENGINE", "PRINTING", "BACKUPS").
    static QString tabName(Tab tab);

    QList<QVariantMap> settlementAccounts;
    QString industryType = QStringLiteral("GENERAL");
    std::optional<qint64> selectedBankCode;
    bool isLoading = true;
    // Why the last load failed (the profile, the accounts or the settlement bank could not be read), or nothing.
    // While it is set the form holds no stored values: nothing can be committed.
    std::optional<QString> loadError;
    bool isSaving = false;
    bool isBackingUp = false;
    QString invoicePrintMode = QStringLiteral("PREVIEW");
    QString taxRegime; // as the profile holds it (read-only here)
    bool taxEnabled = false;
    QString printLayout = QStringLiteral("THERMAL_80MM");
    bool silentAutoPrint = false;
    Tab currentTab = Tab::Company;
    // The message under each field after the last failed validation.
    QHash<Text, QString> fieldErrors;

    QString text(Text field) const { return _texts.value(field); }
    void setText(Text field, const QString& value);
    void setIndustryType(const QString& code);
    void setInvoicePrintMode(const QString& code);
    void setPrintLayout(const QString& code);
    void setSilentAutoPrint(bool on);
    void setCurrentTab(Tab tab);

    // Reads the settlement accounts and the profile into the form. A failure (or a company without a profile) is
    // reported, kept in loadError and leaves the commit closed. A company with bank accounts but no default
    // settlement bank is asked for one: the COMPANY tab comes to screen with the message under the choice and the
    // reason told.
    void _loadAllCurrentSystemData();
    // Fills the bank form from the account's first bank row, or empties it when the account has none; a failed
    // read is reported and leaves the form as it was (false).
    bool _fetchTargetBankAccountMetaData(qint64 accountCode);
    void _clearBankFormFieldsWorkspace();
    // The settlement choice's entries: "<NAME> (#<code>)" with the code, one per code.
    QList<std::pair<QString, qint64>> settlementChoices() const;
    // Picks a settlement account and fills the bank form for it; when its bank row cannot be read the earlier
    // choice stays.
    void selectSettlementAccount(qint64 accountCode);
    // The tax switch: on takes the regime's standard rate (when it cannot be read, the switch stays off and the user
    // is told why), off sets the rate to 0.
    void setTaxEnabled(bool on);

    // Runs the validators of a tab's fields, keeping their messages in fieldErrors; true when all pass.
    bool validateTab(Tab tab);
    // Validates every tab and the markup, then stores the form; true when stored (the page then closes). A fault
    // brings its tab to screen, shows its field's message and names the tab in a warning; nothing is written then,
    // nor after a failed load. A changed company name reaches the company registry too, so the company list shows it.
    bool _saveModifiedConfigurations();
    // Whether the form holds edits that are not committed yet.
    bool hasUncommittedEdits() const;
    // Drops the edits (the page is about to close without storing them).
    void discardEdits();

    // Stores the picked image as the company's logo at once.
    void _updateCompanyLogoExclusively(const QString& pickedFile);
    // A folder picked as the backup destination.
    void backupFolderPicked(const QString& folder);
    // Copies every database into a new backup folder inside the destination.
    void _triggerManualBackupOperation();
    // Wipes the company and marks it for the setup wizard; the failure's text, or nothing on success.
    std::optional<QString> _runFactoryReset();
    // The markup typed, when it reads as a number of 0 or more; an info toast otherwise.
    std::optional<double> repricingMarkup();
    // The question before the re-pricing.
    static QString repricingQuestion(double markup);
    // Sets every product's selling price from its purchase price and the markup.
    void _runBulkRepricing(double markup);

signals:
    void changed();
    void closeRequested();

private:
    // The messages of a tab's failing validators, in the tab's order.
    QList<std::pair<Text, QString>> tabProblems(Tab tab) const;
    // Reads the account's first bank row into the bank form; throws when it cannot be read.
    void readBankRow(qint64 accountCode);
    void fillFromProfile(const QVariantMap& profile);
    QVariantMap profileFields() const;
    // The stored part of the form, compared to tell whether it holds edits.
    QVariantMap snapshot() const;

    QHash<Text, QString> _texts;
    QVariantMap _committed;
    QString _loadedName;
};
