#pragma once

#include "presentation/framework/user_report.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class FieldMessage;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;

// The customer and supplier master: the party register with its search, one party's ledger figures, and the
// form that creates a party (with its opening balance split into bills and posted against owner's capital) or
// edits an existing party's contact, tax and credit data. Everything the screen shows, without widgets.
class PartiesScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    enum Tab { CreateTab = 0, DetailsTab = 1 };

    explicit PartiesScreenState(QObject* parent = nullptr);

    // Register.
    QList<QVariantMap> allParties;
    QList<QVariantMap> shownParties;
    bool isLoading = true;
    QString loadError; // the failure's text when the list could not be read
    QString searchText;
    std::optional<QVariantMap> selectedParty;

    // Form.
    bool isEditing = false;
    std::optional<int> editedCode;
    QString nameField;
    QString phoneField;
    QString taxNumberField;
    QString addressField;
    QString emailField;
    QString creditLimitField;
    QString openingBalanceField;
    QString partyType = QStringLiteral("CUSTOMER");
    std::optional<QString> selectedState;
    QList<QVariantMap> billAllocations; // {bill_no, bill_date, amount}
    QString nameError;                  // the message under the name field after a refused save
    QString creditLimitError;           // the message under the credit limit after a refused save
    QString openingBalanceError;        // the message under the opening balance after a refused save
    bool isSaving = false;              // a save is running: the save button is disabled

    // Tax context of the company.
    QString taxRegime;
    QString currencySymbol;
    int decimalPlaces = 2;
    bool currencyRead = false; // a profile was read (its symbol may be blank)
    QString companyState;
    bool isContextLoading = true;
    QString contextError; // why the company's regime could not be read: nothing is saved while it is set

    int currentTab = CreateTab;

    // Reads the party list and the company's tax context.
    void start();
    void _loadPartiesLedgerData();
    void _applySearchQueryFilterFiltering(const QString& query);
    // "CLEAR FORM" / "CANCEL EDIT": a new party, then the form tab.
    void _clearFormFields();
    // "+ NEW PARTY": the same reset without changing the tab.
    void newParty();
    // A click on a register entry: shows its details.
    void selectParty(const QVariantMap& row);
    // The edit button of a register entry: loads the party into the form.
    void editParty(const QVariantMap& row);
    void showTab(int tab);
    // A type card; ignored while editing (a party's type never changes).
    void setPartyType(const QString& type);
    void selectState(const QString& state);
    // Every change of the opening balance empties the bill allocations.
    void setOpeningBalanceText(const QString& text);
    // "Confirm Allocation" of the bill allocation dialog.
    void setBillAllocations(const QList<QVariantMap>& allocations);

    // The state list of the company's regime.
    const QStringList& _getCurrentRegionList() const;
    // What the state drop-down offers: the list, and a stored state of the edited party it no longer holds.
    QStringList stateChoices() const;
    void _loadCompanyTaxRegimeContext();
    void _sanitizeStateSelection();
    // The value when the list holds it, otherwise the list's first entry.
    static std::optional<QString> pickFromList(const QStringList& list, const QString& value);

    // The opening balance field as an amount (0 when empty or unreadable; a save refuses unreadable text).
    double openingAmount() const;
    // The bills banner shows when a new party has an opening balance above zero.
    bool showsBillsBanner() const;

    // Currency symbol, a space, the value with the company's decimals.
    QString amountText(double value) const;
    // A register balance: the amount text, a negative one with its figure in brackets ("₹ (1500.00)").
    QString registerBalanceText(double value) const;

    // The save: creates a party with its opening journal and bills, or updates the edited party.
    // Returns true when something was saved.
    bool _commitNewPartyToDatabaseLedger();

    // "the typed details" when a form field differs from the party loaded into the form (or the new form), else
    // empty (see LeaveGuard::entries).
    QString unsavedEntries() const;

    // Tests fix the moment of a save.
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

signals:
    void changed();
    void tabChanged(int tab);

private:
    QVariantMap _normalisedFormValues() const;
    void _resetForm();
    void _clearFieldErrors();
    // Sets the message of every field the save cannot read; true when there is none.
    bool _validateForm();
    bool _saveNewParty(const QVariantMap& values);
    bool _saveEditedParty(const QVariantMap& values);
    // The form's typed fields, and what they held when the form was filled or emptied.
    QStringList entriesNow() const;
    QStringList _loadedEntries = entriesNow();
    // The stored credit limit of the party edited, as stored, when it cannot be read: shown as it is and kept by SAVE
    // unless another figure is typed over it.
    std::optional<QString> _unreadCreditLimit;
    bool creditLimitKept() const { return _unreadCreditLimit && creditLimitField == *_unreadCreditLimit; }

    std::function<QDateTime()> _clock;
};

// The register's rows: tag, name, code and region, current balance, and the edit column.
class PartyRegisterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TagColumn, NameColumn, CodeColumn, BalanceColumn, EditColumn, ColumnCount };
    explicit PartyRegisterModel(const PartiesScreenState* state, QObject* parent = nullptr);
    void reload();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const PartiesScreenState* _state;
};

// The page of the party master (opened from the "CUSTOMERS / SUPPLIERS" tile).
class PartiesScreen : public QWidget {
    Q_OBJECT
public:
    explicit PartiesScreen(QWidget* parent = nullptr);
    PartiesScreenState& state() { return *_state; }

    // "MAP BILLS": the bill allocation dialog over this screen.
    void _openInlineAllocationPopup(QWidget* context, double openingAmount);

    // Widgets reached by the tests.
    QTableView* registerView() const { return _registerView; }
    QLineEdit* searchField() const { return _search; }
    QLineEdit* nameEdit() const { return _name; }
    QLineEdit* openingEdit() const { return _opening; }
    QPushButton* saveButton() const { return _saveButton; }
    QComboBox* stateBox() const { return _stateBox; }
    QTabWidget* tabs() const { return _tabs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* _buildTitleBar();
    QWidget* _buildRegister();
    QWidget* _buildForm();
    QWidget* _buildReadOnlyInspectionTerminalView();
    QWidget* _buildInspectionMetricsCard(const QString& title, QLabel** value, const QString& caption);
    QWidget* _buildInspectionDataRow(const QString& label, QLabel** value);
    QPushButton* _partyTypeCard(const QString& type, const QString& subtitle, char16_t icon);
    QLineEdit* _denseField(const QString& placeholder);
    void _refresh();
    void _refreshForm();
    void _refreshDetails();
    void _activateRow(const QModelIndex& index);
    void _save();

    PartiesScreenState* _state;
    ToastReport _toasts{this};
    PartyRegisterModel* _model;
    bool _started = false;
    QStackedWidget* _body = nullptr;
    QLineEdit* _search = nullptr;
    QLabel* _matches = nullptr;
    QLabel* _emptyRegister = nullptr;
    QTableView* _registerView = nullptr;
    QTabWidget* _tabs = nullptr;
    QLabel* _formHeading = nullptr;
    QLabel* _modeBadge = nullptr;
    QPushButton* _newParty = nullptr;
    QPushButton* _customerCard = nullptr;
    QPushButton* _supplierCard = nullptr;
    QLineEdit* _name = nullptr;
    FieldMessage* _nameError = nullptr;
    FieldMessage* _creditLimitError = nullptr;
    FieldMessage* _openingError = nullptr;
    QLineEdit* _phone = nullptr;
    QLineEdit* _taxNumber = nullptr;
    QLineEdit* _address = nullptr;
    QLineEdit* _email = nullptr;
    QComboBox* _stateBox = nullptr;
    QProgressBar* _stateLoading = nullptr;
    QLabel* _creditPrefix = nullptr;
    QLabel* _openingPrefix = nullptr;
    QLineEdit* _creditLimit = nullptr;
    QLineEdit* _opening = nullptr;
    QFrame* _banner = nullptr;
    QLabel* _bannerText = nullptr;
    QPushButton* _clearButton = nullptr;
    QPushButton* _saveButton = nullptr;
    QStackedWidget* _details = nullptr;
    QLabel* _detailName = nullptr;
    QLabel* _detailReference = nullptr;
    QFrame* _detailHeading = nullptr;
    QLabel* _detailBalance = nullptr;
    QLabel* _detailOpening = nullptr;
    QLabel* _detailCredit = nullptr;
    QLabel* _detailTax = nullptr;
    QLabel* _detailPhone = nullptr;
    QLabel* _detailEmail = nullptr;
    QLabel* _detailState = nullptr;
    QLabel* _detailAddress = nullptr;
};
