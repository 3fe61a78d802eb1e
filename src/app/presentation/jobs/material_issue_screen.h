#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/jobs/material_issue_screen_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class FieldMessage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// "Issue Item: <name>": the quantity to issue of one product, checked against its stock; ADD TO TRAY puts it into
// the tray, CANCEL or Escape closes with nothing (asking first when the quantity was changed since it opened).
class IssueQuantityDialog : public QDialog {
    Q_OBJECT
public:
    IssueQuantityDialog(MaterialIssueScreenState& state, const QVariantMap& product, QWidget* parent);
    QLineEdit* quantityField() const { return _quantity; }
    // Why the quantity was refused, under its field.
    FieldMessage* quantityMessage() const { return _error; }
    void addToTray();
    void reject() override;

private:
    MaterialIssueScreenState& _state;
    QVariantMap _product;
    QLineEdit* _quantity;
    FieldMessage* _error;
};

// "MATERIAL ISSUE": stock items issued from the store to an open job card, collected in a dispatch tray from the
// catalogue and its groups of interchangeable items, posted as one issue and printed as a job voucher. A scanner's
// code (or a code typed in full and Enter) names a product by its exact code only and opens its "Issue Item" dialog,
// a sheet in the window; a scan over that dialog takes its line as it stands and becomes the next. Escape empties the
// search; after NEW ISSUE and POST DISPATCH the keyboard is in the search.
class MaterialIssueScreen : public QWidget {
    Q_OBJECT
public:
    explicit MaterialIssueScreen(QWidget* parent = nullptr);

    MaterialIssueScreenState& state() { return _state; }
    QLineEdit* searchField() const { return _search; }
    QTableWidget* results() const { return _results; }
    QListWidget* alternates() const { return _alternates; }
    QTableWidget* trayTable() const { return _tray; }
    QPushButton* postButton() const { return _post; }

    void _openSearchableJobLookupModal();
    void _openHistoricalIssuesLookupModal();
    void _showQuantityCaptureDialog(const QVariantMap& product);
    void pickIssueDate();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCatalogue();
    void focusSearch();
    // A scan typed into the search or over a dialog of the screen.
    void takeScan(const QString& code);
    // A code scanned, or typed in full with Enter: its product's dialog, or the code refused by name where
    // `refuseUnknown`. False (nothing done) for a code no product carries otherwise.
    bool takeCode(const QString& code, bool refuseUnknown);
    QWidget* buildIssuePanel();
    void refresh();

    MaterialIssueScreenState _state;
    ToastReport _report{this};
    QStackedWidget* _body;
    QLabel* _badge;
    QLineEdit* _search;
    QTableWidget* _results;
    QLabel* _noResults;
    QListWidget* _alternates;
    QLabel* _noAlternates;
    QPushButton* _date;
    QLabel* _number;
    QPushButton* _job;
    QTableWidget* _tray;
    QLabel* _emptyTray;
    QLabel* _totals;
    QPushButton* _post;
    QPointer<IssueQuantityDialog> _dialog; // while it is open
    bool _started = false;
};
