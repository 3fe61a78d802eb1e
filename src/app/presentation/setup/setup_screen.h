#pragma once

#include "presentation/framework/user_report.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class FieldMessage;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The state of the new-company wizard: three steps of entries kept until "FINALIZE & DEPLOY", the choices
// read from the company database, the defaults each tax regime brings, and the commit that writes the
// company profile with its opening balances and marks the company as set up.
class SetupScreenState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // The fields the wizard validates, one per input.
    enum class Field { CompanyName, Phone, Email, Address, State, TaxNumber, CashOpening, BankName, BankOpening };

    SetupScreenState(QString companyName, QString databaseFile, QObject* parent = nullptr);

    // Business types, in the order offered; the choice becomes the company's industry type.
    static const QStringList& industryTypes();

    const QString companyName;
    const QString databaseFile;

    int currentStep = 1;
    bool isLoadingMasters = true;
    bool isCommitting = false;
    bool taxEnabled = false;
    QString industryType = QStringLiteral("GENERAL");
    QList<QVariantMap> currencyMasters;
    QList<QVariantMap> regionMasters;
    QList<QVariantMap> taxComponents;
    std::optional<QString> selectedRegionCode;
    std::optional<QString> selectedCurrencyCode;
    QDate fyStartDate; // invalid while not set
    QDate fyEndDate;

    QString companyNameField;
    QString phoneField;
    QString emailField;
    QString addressField;
    QString stateField = QStringLiteral("TAMIL NADU");
    QString taxNumberField;
    QString cashOpeningField = QStringLiteral("0.00");
    QString bankNameField = QStringLiteral("STATE BANK OF INDIA");
    QString bankOpeningField = QStringLiteral("0.00");

    // The message under each field after the last failed validation.
    QHash<Field, QString> fieldErrors;

    // Reads the currencies and regions, picks the default region and currency and runs the region cascade.
    void _fetchLocalizationMastersFromDb();
    // Makes the region current and brings its currency, state, financial year and tax components.
    void _handleRegionCascadeUpdates(const std::optional<QString>& regionCode);
    void setTaxEnabled(bool on);
    void selectCurrency(const QString& currencyCode);
    void selectState(const QString& state);
    void setFyStartDate(const QDate& date);
    void setFyEndDate(const QDate& date);
    // Any entry of a field (the view keeps these in step with its inputs).
    void setField(Field field, const QString& text);
    QString field(Field field) const;
    // "the typed details" when a typed field differs from what the wizard opened with, else empty (see
    // LeaveGuard::entries): nothing of the wizard is stored until it finishes.
    QString unsavedEntries() const;
    // DISCARD of the wizard's entries: the company it was opened for, while its setup is pending, goes from the
    // company list with its file, so that no half-made company stays behind; a company set up stays.
    void dropUnfinishedCompany();

    // The selected region's and currency's master rows, if the selection names one.
    std::optional<QVariantMap> selectedRegion() const;
    std::optional<QVariantMap> selectedCurrency() const;
    // The selected region's tax regime; "" when no region row is selected.
    QString selectedRegime() const;
    // The list the state is chosen from, empty when the regime takes a typed state.
    const QStringList& stateChoices() const;
    // The entry the state choice shows: the state text when listed, else the regime's default entry.
    QString stateChoiceShown() const;
    QString stateCaption() const;
    QString taxLabel() const;
    QString taxNumberHint() const;
    // The selected region's standard rate; none when no region is selected or its row has none.
    std::optional<double> standardRate() const;
    // The selected currency's symbol; "" when none is selected or its row has none.
    QString currencySymbol() const;
    // The decimals of the currency chosen (2 while none is).
    int currencyDecimals() const;

    // The fields that the primary button validates on a step (the state only when typed, the tax
    // number only when tax is on).
    QList<Field> fieldsOfStep(int step) const;
    // Validates the fields of a step, keeping their messages in fieldErrors; true when all pass.
    bool validateStep(int step);
    // "CONTINUE STEP" / "FINALIZE & DEPLOY".
    void primaryAction();
    // "BACK STEP".
    void backStep();

    // Writes the profile and opening balances, marks the registry row and reports setupCompleted;
    // a failure reports errorShown. Returns true on success.
    bool _commitSetupWizardData();
    // The company profile row the commit saves; throws AppException when a selection or date is missing.
    QVariantMap buildProfileMap(const QDateTime& now) const;

    // Tests fix the day the financial year is proposed from.
    void setToday(const QDate& today) { _today = today; }
    QDate today() const { return _today.isValid() ? _today : QDate::currentDate(); }

    // The rule of one field over its text (a tax number by the shape of the regime): the message, or an empty
    // text when it passes.
    static QString fieldError(Field field, const QString& text, const QString& regime = QStringLiteral("INDIAN_GST"));
    // The financial year a regime proposes on a day: January to December of that year under the Gulf and
    // US regimes, otherwise April to March around the day.
    static std::pair<QDate, QDate> proposedFinancialYear(const QString& regime, const QDate& today);
    // A rate with at least one digit after the point: 9 -> "9.0", 7.25 -> "7.25".
    static QString formatRate(double rate);

signals:
    void changed();
    void setupCompleted();

private:
    // The typed fields, and what they held when the wizard opened.
    QStringList typedFields() const;
    QStringList _openingFields;

    void _readTaxComponents();
    // The opening balances still at their untouched zero (in `before` decimals) take the chosen currency's.
    void _followCurrencyDecimals(int before);
    std::optional<QVariantMap> findRow(const QList<QVariantMap>& rows, const char* key,
                                       const std::optional<QString>& value) const;

    QDate _today;
    bool _completed = false;
};

// The three-step new-company wizard: a dark side panel and the form of the step on screen. It is left
// only through a successful commit, which replaces every page with the dashboard.
class SetupScreen : public QWidget {
    Q_OBJECT
public:
    SetupScreen(const QString& companyName, const QString& databaseFile, QWidget* parent = nullptr);

    SetupScreenState& state() { return _state; }
    // The red error bar at the bottom of the window.
    QString errorBarText() const;
    bool errorBarVisible() const;
    QTimer& errorBarTimer() { return _errorBarTimer; }
    // Where a successful commit leads; by default the dashboard replacing every page.
    static void setAfterSetupAction(std::function<void()> action);

private:
    struct InputField {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        FieldMessage* error = nullptr;
        QWidget* box = nullptr;
    };

    QWidget* _buildSidePanel();
    QWidget* _buildStepIndicatorLine(int step, const QString& title);
    QWidget* _buildActiveStepViewWorkspace();
    QWidget* _buildStep1();
    QWidget* _buildStep2();
    QWidget* _buildStep3();
    QComboBox* _buildDropdownField(QVBoxLayout* into, const QString& label);
    InputField _buildInputField(SetupScreenState::Field field, const QString& label, const QString& hint = {},
                                bool isNumeric = false);
    // Shows a report in the bar in its kind's colour: an error stays until the person acts after its time to be read
    // (what comes meanwhile is shown under it); anything else goes after that time.
    void _showMessage(ToastType type, const QString& message);
    void _pickFinancialYearDate(bool start);
    void _fillMasterChoices();
    void _syncFromState();

    SetupScreenState _state;
    FunctionReport _errors{[this](ToastType type, const QString& message) { _showMessage(type, message); }};
    QHash<SetupScreenState::Field, InputField> _inputs;
    QStackedWidget* _loading = nullptr;
    QStackedWidget* _steps = nullptr;
    QList<QLabel*> _stepCaptions;
    QList<QLabel*> _stepTitles;
    QList<QFrame*> _stepBars;
    QWidget* _buttonRow = nullptr;
    QPushButton* _back = nullptr;
    QPushButton* _companyList = nullptr;
    QPushButton* _primary = nullptr;
    QComboBox* _industry = nullptr;
    QCheckBox* _taxSwitch = nullptr;
    QLineEdit* _fyStart = nullptr;
    QLineEdit* _fyEnd = nullptr;
    QComboBox* _region = nullptr;
    QComboBox* _currency = nullptr;
    QLabel* _stateCaption = nullptr;
    QComboBox* _stateChoice = nullptr;
    QWidget* _breakdownBox = nullptr;
    QLabel* _breakdownCaption = nullptr;
    QVBoxLayout* _breakdownLines = nullptr;
    QWidget* _taxOffWarning = nullptr;
    QLabel* _openingCaption = nullptr;
    QLabel* _errorBar = nullptr;
    QTimer _errorBarTimer;
    bool _errorShown = false; // the bar holds an error, which stays until it is read
    bool _errorRead = false;  // its time to be read has passed: the person's next key or click takes it away
};
