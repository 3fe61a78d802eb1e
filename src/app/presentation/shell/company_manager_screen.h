#pragma once

#include "data/company_file/company_file_lock.h"
#include "model/company_info_model.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CompanyCard;
class OverlayDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStackedWidget;

// The company list behind the company manager: the registry's active companies, the search, and each action's
// registry and database steps. Failures are thrown as they come from the stores.
class CompanyManagerState {
public:
    // Reads the active companies, sorted by name in plain character order (upper-case initials first); shows them all.
    void load();
    // Shows the companies whose name or database file name contains the trimmed text (any letter case).
    void setSearchText(const QString& text);
    // Registers a new company under `name` (trimmed, not blank) and opens (creates) its database.
    // Nothing (and nothing stored) when a company of that name exists, deleted ones and any letter case included.
    std::optional<CompanyInfo> createCompany(const QString& name);
    // The lock on the company's file that opening it would take over: one left open (on another computer, or by a
    // program here that has ended) or one whose holder cannot be checked; none when the file is free, open in a
    // running program here, or refused (refusalOf). Opening such a company takes the person's word.
    std::optional<CompanyFileLock::Status> lockToTakeOver(const CompanyInfo& company) const;
    // Why the company's file is refused, as the last load found: a few words for its card and the whole reason.
    struct Refusal {
        QString summary;
        QString reason;
    };
    std::optional<Refusal> refusalOf(const CompanyInfo& company) const;
    // Why the company's file is refused now (looked at again, and kept for its card); none when it is not.
    std::optional<Refusal> checkRefusal(const CompanyInfo& company);
    // Stamps the last open, then opens the company's database: every way into a company (the card, the menu, a
    // new company on its way to the setup wizard) comes through here. A finished company whose file is gone is
    // refused, so that an empty file never stands in for its books. A lock left open by `takeOverFrom` is taken over.
    void openCompany(const CompanyInfo& company, const std::optional<CompanyLockHolder>& takeOverFrom = {});
    // Renames the company in the registry and in its own file's profile (the name its documents print).
    // Throws AppException("Enter the company name.") for a blank name, and refuses a file of another name before
    // anything is renamed.
    void renameCompany(const CompanyInfo& company, const QString& name);
    // Lists a deleted company again. Throws AppException when its database file is gone.
    void restoreCompany(const CompanyInfo& company);

    const QList<CompanyInfo>& allCompanies() const { return _all; }
    const QList<CompanyInfo>& shownCompanies() const { return _shown; }
    bool loading() const { return _loading; }

private:
    static std::optional<Refusal> refusalNow(const CompanyInfo& company);

    QList<CompanyInfo> _all;
    QList<CompanyInfo> _shown;
    QHash<QString, Refusal> _refusals; // by database file
    bool _loading = true;
};

// The company manager: banner, search and toolbar, and a grid of company cards; creates, opens, renames,
// makes default, shows and deletes (deactivates) companies.
class CompanyManagerScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompanyManagerScreen(QWidget* parent = nullptr);

    void _loadCompanies();
    void _onSearchChanged();
    // The create flow: the "Create New Company" dialog, then _createCompany with the name typed.
    void _addCompany();
    // Creates the company, opens its database and shows the setup wizard above the manager.
    void _createCompany(const QString& name);
    // Opens the company; first asks before taking over a lock left open or one whose holder cannot be checked
    // (_confirmTakeOver). A refused file opens nothing: its reason is shown whole until OK.
    void _openCompany(const CompanyInfo& company);
    // Says who holds the company's lock, as far as can be told, and what opening it anyway risks; "Open Anyway" takes
    // the lock over, Cancel (the focused button) leaves it.
    void _confirmTakeOver(const CompanyInfo& company, const CompanyFileLock::Status& lock);
    // The company menu at `globalPos`; returned so that it can be driven without a pointer.
    QMenu* _showCompanyMenu(const CompanyInfo& company, const QPoint& globalPos);
    void _renameCompany(const CompanyInfo& company);
    void _setDefaultCompany(const CompanyInfo& company);
    void _deleteCompany(const CompanyInfo& company);
    // The deleted companies, each with "Restore".
    void _showDeletedCompanies();
    void _restoreCompany(const CompanyInfo& company);
    void _showCompanyProperties(const CompanyInfo& company);
    // "Backup": the registry, every company file and the companies' logo folders into a new backup folder inside a
    // folder the user picks, as the configuration screen's backup writes it.
    void _backupCompanies();
    // "Restore": a backup folder the user picks, the company of it to put back under this entry (its file checked
    // first), then the confirmation; the current file is kept as a safety copy.
    void _restoreFromBackup(const CompanyInfo& company);
    // What a restore did or why it failed, in a dialog that stays until OK.
    void _showRestoreOutcome(const QString& title, const QString& text);

    // Asks for a folder ("" when cancelled); tests put their own in.
    std::function<QString(QWidget* parent, const QString& title, const QString& start)> pickFolder;
    // Loads again and says so.
    void _refresh();

    const CompanyManagerState& state() const { return _state; }
    const QList<CompanyInfo>& companies() const { return _state.allCompanies(); }
    QList<CompanyCard*> cards() const;
    QLineEdit* searchField() const { return _search; }
    bool showsEmptyState() const;
    bool showsSpinner() const;
    // The failed load's page: the reason in place of the spinner, with Refresh.
    bool showsLoadFailure() const;
    // The last failure of a load ("" after a load that worked).
    QString errorText() const { return _error; }
    // The dialog now open over the manager, if any.
    OverlayDialog* openDialog() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCompanies();
    // A text that stays until OK, in a label named `name` (its dialog `name` + "Dialog"); a long path wraps after its
    // separators.
    void showNotice(const QString& title, const QString& text, const QString& name);
    // Shows why the company's file is refused, when it is; true when it was.
    bool showRefusal(const CompanyInfo& company);
    // Opens the company (taking over a lock left by `takeOverFrom`) and goes on to its dashboard or setup wizard.
    void enterCompany(const CompanyInfo& company, const std::optional<CompanyLockHolder>& takeOverFrom);
    void layoutCards();
    void report(const QString& operation, const QString& sentence, const std::exception& error);

    CompanyManagerState _state;
    QString _error;
    QLineEdit* _search;
    QStackedWidget* _workspace;
    QWidget* _spinner;
    QWidget* _empty;
    QWidget* _failed;
    QLabel* _failedText = nullptr;
    QScrollArea* _scroll;
    QWidget* _grid;
    QList<CompanyCard*> _cards;
    QPointer<OverlayDialog> _dialog;
};
