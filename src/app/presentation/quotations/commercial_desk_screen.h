#pragma once

#include "presentation/framework/user_report.h"
#include "presentation/quotations/commercial_cart_model.h"
#include "presentation/quotations/commercial_desk_state.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class AccountPickDialog;
class CatalogueListModel;
class DocumentTotalsPanel;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

// A quotation or delivery-order desk: the title bar; the product catalogue on the left (the whole catalogue
// filtered as the user types, or on the spare-parts form a database search with the alternates of the product
// picked below it); on the right the header card (customer, number, dates, references, contact, narration, and on
// delivery orders IMPORT QUOTE), the cart, and the foot with the discount, the totals and New, Open, Print and
// Save. Every action goes to the desk's state. Keyboard: Tab moves through the fields in the order they are shown;
// Enter or a click on a catalogue row takes the product (the spare-parts catalogue selects it, an alternate opens
// the capture dialog); Delete or the remove mark drops a cart line; Enter in a header field adds nothing.
// Its parts are written by job: commercial_desk_screen.cpp (the layout), commercial_desk_redraw.cpp and
// commercial_desk_actions.cpp.
class CommercialDeskScreen : public QWidget {
    Q_OBJECT
public:
    CommercialDeskState& state() { return *_state; }

    QLineEdit* searchField() const { return _search; }
    QTableView* catalogueView() const { return _catalogue; }
    QListView* partsView() const { return _parts; }
    QListView* alternatesView() const { return _alternates; }
    QLabel* alternatesTitle() const { return _alternatesTitle; }
    QString alternatesMessage() const; // the panel's text while it lists nothing
    QTableView* cartView() const { return _cartView; }
    QPushButton* customerButton() const { return _customer; }
    QLineEdit* numberField() const { return _number; }
    QPushButton* documentDateButton() const { return _documentDate; }
    QPushButton* validityButton() const { return _validity; }
    QPushButton* importButton() const { return _import; }
    QPushButton* referenceDateButton() const { return _referenceDate; }
    DocumentTotalsPanel* totals() const { return _totals; }
    QPushButton* newButton() const { return _new; }
    QPushButton* openButton() const { return _open; }
    QPushButton* printButton() const { return _print; }
    QPushButton* saveButton() const { return _save; }
    // The header card's fields in the order they are shown.
    QList<QWidget*> headerFields() const;

    // "Customer Account": the customer window over the desk (returned, already open).
    AccountPickDialog* _showCustomerSelectionModal();
    // Open: the stored documents of the desk's kind; the one picked is reopened for editing.
    void openHistory();
    // IMPORT QUOTE: the linked customer's open quotations; the one picked becomes a new delivery order.
    void _showQuotationImportDialog();
    // Print: the PDF of what the desk holds, in the preview.
    void print();
    void pickDocumentDate();
    void pickValidity();
    void pickReferenceDate();

protected:
    explicit CommercialDeskScreen(std::unique_ptr<CommercialDeskState> state, QWidget* parent = nullptr);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCatalogue();
    QWidget* buildAlternates();
    QWidget* buildHeaderCard();
    QWidget* buildCart();
    QWidget* buildFoot();
    void refresh(DocumentDeskCore::Changes what);
    void refreshShelf();
    void refreshAlternates();
    void refreshHeader();
    void refreshCart();
    void openProduct(const QVariantMap& product);
    void pickShelfRow(int row);
    void pickAlternate(int row);
    QString money(double amount) const;

    std::unique_ptr<CommercialDeskState> _state;
    ToastReport _report{this};
    bool _started = false;
    QString _textAtCursor;
    QPointer<QWidget> _focusBeforeBusy;
    QList<QVariantMap> _alternateRows;

    QStackedWidget* _body = nullptr;
    QLineEdit* _search = nullptr;
    QStackedWidget* _shelfStack = nullptr;
    QTableView* _catalogue = nullptr;
    CatalogueListModel* _catalogueModel = nullptr;
    QListView* _parts = nullptr;
    QStandardItemModel* _partsModel = nullptr;
    QLabel* _alternatesTitle = nullptr;
    QStackedWidget* _alternatesStack = nullptr;
    QLabel* _alternatesText = nullptr;
    QListView* _alternates = nullptr;
    QStandardItemModel* _alternatesModel = nullptr;

    QPushButton* _customer = nullptr;
    QLineEdit* _number = nullptr;
    QPushButton* _documentDate = nullptr;
    QPushButton* _validity = nullptr;
    QPushButton* _import = nullptr;
    QLineEdit* _referenceNumber = nullptr;
    QPushButton* _referenceDate = nullptr;
    QLineEdit* _contactPerson = nullptr;
    QLineEdit* _contactNumber = nullptr;
    QLineEdit* _narrationLine = nullptr;
    QPlainTextEdit* _narrationText = nullptr;

    QStackedWidget* _cartStack = nullptr;
    QTableView* _cartView = nullptr;
    CommercialCartModel* _cartModel = nullptr;
    DocumentTotalsPanel* _totals = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _open = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
};

// The four desks, opened from the dashboard's tiles.
class QuotationScreen final : public CommercialDeskScreen {
    Q_OBJECT
public:
    explicit QuotationScreen(QWidget* parent = nullptr);
};
class QuotationScreenAuto final : public CommercialDeskScreen {
    Q_OBJECT
public:
    explicit QuotationScreenAuto(QWidget* parent = nullptr);
};
class DeliveryOrderGeneralScreen final : public CommercialDeskScreen {
    Q_OBJECT
public:
    explicit DeliveryOrderGeneralScreen(QWidget* parent = nullptr);
};
class DeliveryOrderScreen final : public CommercialDeskScreen {
    Q_OBJECT
public:
    explicit DeliveryOrderScreen(QWidget* parent = nullptr);
};
