#pragma once

#include "presentation/documents/catalogue_list_model.h"
#include "presentation/purchasing/purchase_desk_state.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

// The cart of the purchase bill and order desks: ITEM NAME (with the tax rate below), the minus control, QTY, the
// plus control, RATE, TOTAL.
class PurchaseCartModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { itemColumn, minusColumn, qtyColumn, plusColumn, rateColumn, totalColumn, columnCount_ };
    explicit PurchaseCartModel(const PurchaseDeskState& state, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reload();

private:
    const PurchaseDeskState& _state;
};

// What the purchase bill and order screens show alike: the top bar with "Dashboard", the trail and the tax switch;
// the progress page while the desk loads; the product catalogue (two fifths) with its search; and, in the screen's
// own panel (three fifths), the cart and the totals rows. Keyboard: type in the search field, Down moves into the
// catalogue, Enter opens the add-item dialog of the current product; in the cart "-" and "+" change the current
// line's quantity and Delete removes it. A screen builds its panel with cartWidget() and totalsWidget(), then calls
// buildDesk(), and reads its desk again when first shown (load()).
class PurchaseDeskScreen : public QWidget {
    Q_OBJECT
public:
    QLineEdit* searchField() const { return _search; }
    QTableView* catalogueView() const { return _catalogue; }
    QTableView* cartView() const { return _cartView; }
    QCheckBox* taxSwitch() const { return _taxSwitch; }
    // Every totals row shown, "label value" per line.
    QString totalsText() const;

protected:
    explicit PurchaseDeskScreen(QWidget* parent = nullptr) : QWidget(parent) {}

    // The cart (or `emptyText` when it has no line), to be placed in the panel.
    QWidget* cartWidget(PurchaseDeskState& state, QWidget* panel, const QString& emptyText);
    // The totals: the sub-total, CGST, SGST, IGST and VAT rows under these captions, and the grand total.
    // subtotalAlways: the sub-total row shows also when tax does not apply.
    QWidget* totalsWidget(QWidget* panel, const QStringList& captions, const QString& grandCaption, bool subtotalAlways);
    void buildDesk(PurchaseDeskState& state, const QString& title, const QString& searchHint, CatalogueListModel* catalogue,
                   QWidget* panel);
    // The parts a desk change touches that every buying screen shows.
    void refreshDesk(DocumentDeskCore::Changes what);
    // An open dialog (a second one is not opened over it).
    bool dialogOpen() const { return _dialog && _dialog->isVisible(); }
    void openDialog(QDialog* dialog);
    void focusSearch();

    virtual void load() = 0;
    virtual void openProduct(const CatalogueProduct& product) = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PurchaseDeskState* _desk = nullptr;
    bool _started = false;
    bool _subtotalAlways = false;
    QPointer<QDialog> _dialog;
    QStackedWidget* _body = nullptr;
    QWidget* _taxBox = nullptr;
    QCheckBox* _taxSwitch = nullptr;
    QLabel* _taxWord = nullptr;
    QLabel* _badge = nullptr;
    QLineEdit* _search = nullptr;
    QStackedWidget* _catalogueStack = nullptr;
    QTableView* _catalogue = nullptr;
    CatalogueListModel* _catalogueModel = nullptr;
    QStackedWidget* _cartStack = nullptr;
    QTableView* _cartView = nullptr;
    PurchaseCartModel* _cartModel = nullptr;
    QList<QPair<QLabel*, QLabel*>> _totalRows; // sub-total, CGST, SGST, IGST, VAT
    QLabel* _grandCaption = nullptr;
    QLabel* _grandTotal = nullptr;
};

namespace PurchaseDeskLook {
// Stock level colours: red at 0 or below, orange up to 5, green above.
QColor stockColour(double stock);
// A unit as the catalogue shows it: upper case, "PCS" when blank.
QString unitText(const QString& unit);
} // namespace PurchaseDeskLook
