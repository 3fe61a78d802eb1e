#pragma once

#include "presentation/setup/configuration_screen_state.h"
#include "presentation/framework/screen_parts.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class FieldMessage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

// The configuration screen: the open company's profile, settlement bank, tax and printing options and backups in
// four tabs, committed together; the logo, backups, factory reset and re-pricing act at once.
class ConfigurationScreen : public QWidget {
    Q_OBJECT
public:
    using Text = ConfigurationScreenState::Text;
    using Tab = ConfigurationScreenState::Tab;

    explicit ConfigurationScreen(QWidget* parent = nullptr);

    ConfigurationScreenState& state() { return _state; }
    // Tests stand in for the file pickers, the re-pricing question and the end of the program.
    std::function<QString(QWidget* parent)> pickLogoFile;
    std::function<QString(QWidget* parent)> pickBackupFolder;
    ConfirmQuestion confirm = askYesOrNo;
    std::function<void()> closeApplication;

    void showTab(Tab tab);
    // The text field bound to a state text.
    QLineEdit* edit(Text field) const { return _edits.value(field); }

private:
    QWidget* _buildCompanyProfileTab();
    QWidget* _buildTaxConfigurationTab();
    QWidget* _buildPrintAutomationTab();
    QWidget* _buildDataSecurityTab();
    // The factory reset (in configuration_factory_reset.cpp): its frame on the backups tab, its guard and outcome.
    QWidget* _buildSystemMaintenanceTab();
    // A text field bound to the state, with its caption and the line for its validator's message.
    QWidget* _field(Text field, const QString& caption, const QString& hint = {});
    void _pickCustomBackupDirectory();
    void _triggerBulkPricingRecalculationRoutine();
    void _showWipeDatabaseSafetyConfirmationDialog();
    void _syncFromState();

    ConfigurationScreenState _state;
    ToastReport _toasts{this};
    QStackedWidget* _body;
    QTabBar* _tabs;
    QStackedWidget* _pages;
    QHash<Text, QLineEdit*> _edits;
    QHash<Text, FieldMessage*> _errors;
    QHash<Text, QLabel*> _captions;
    QComboBox* _industry = nullptr;
    QComboBox* _settlement = nullptr;
    QCheckBox* _taxSwitch = nullptr;
    QLineEdit* _regime = nullptr;
    QWidget* _taxNumberBox = nullptr;
    QComboBox* _printMode = nullptr;
    QComboBox* _printLayout = nullptr;
    QCheckBox* _silentPrint = nullptr;
    QPlainTextEdit* _footerMemo = nullptr;
    QPushButton* _updateLogo = nullptr;
    QPushButton* _reprice = nullptr;
    QPushButton* _backup = nullptr;
    QPushButton* _wipe = nullptr;
    QPushButton* _discard = nullptr;
    QPushButton* _commit = nullptr;
    QLabel* _loadFailure = nullptr;
    bool _syncing = false;
};
