#pragma once

#include "presentation/documents/catalogue_list_model.h"
#include "presentation/documents/document_history.h"
#include "presentation/framework/user_report.h"
#include "presentation/purchasing/purchase_desk_state.h"
#include "presentation/purchasing/purchase_dialogs.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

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

// What sets one buying screen's frame apart from the other's.
struct PurchaseDeskFrame {
    QString title;         // the trail's last step
    QString searchHint;    // the catalogue search field's hint
    QString panelName;     // the panel's object name
    QString numberCaption; // before the document number
    QString accent;        // the number's colour
    QString dateCaption;   // the voucher date button ("<caption>: <date>") and its picker's title
    char16_t dateIcon = 0; // the voucher date button's icon; 0: none
    QString emptyCart;     // the cart without lines
    QStringList totalCaptions; // the sub-total, CGST, SGST, IGST and VAT rows
    QString grandCaption;
    bool subtotalAlways = false; // the sub-total row shows also when tax does not apply
    QString actionsName;   // the action row's object name
    QString saveCaption;
    QString saveColour;    // the save button's background
    PurchaseDialogTexts dialogs;
};

// What the purchase bill and order screens show alike: the top bar with "Dashboard", the trail and the tax switch;
// the progress page while the desk loads; the product catalogue (two fifths) with its search; and, in the screen's
// own panel (three fifths), the document number with the voucher date, the screen's header rows, the supplier
// card, the cart, the totals rows, the screen's footer rows and the row of actions ending in PRINT and the save
// button. Keyboard: type in the search field, Down moves into the catalogue, Enter opens the add-item dialog of the
// product whose code was typed in full, else of the current product, Escape empties the search; in the cart "-" and
// "+" change the current line's quantity and Delete removes it. Tab runs from the search through the catalogue, the
// panel from top to bottom, to the actions. A screen calls buildDesk() in
// its constructor and reads its desk again when first shown (load()). The dialogs, PRINT and OPEN go through the
// helpers below, which keep one dialog open at a time and tell the user through the screen's report. A scanner's
// code names a product by its exact code only: typed into the search, it replaces what the search held; typed while a
// dialog of the desk is open, it presses nothing there and changes none of its fields. It becomes the next line. After
// NEW and SAVE the keyboard is in the search.
class PurchaseDeskScreen : public QWidget {
    Q_OBJECT
public:
    QLineEdit* searchField() const { return _search; }
    QTableView* catalogueView() const { return _catalogue; }
    QTableView* cartView() const { return _cartView; }
    QCheckBox* taxSwitch() const { return _taxSwitch; }
    QPushButton* voucherDateButton() const { return _voucherDate; }
    QPushButton* supplierCard() const { return _supplierCard; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* printButton() const { return _print; }
    // Every totals row shown, "label value" per line.
    QString totalsText() const;

    // SAVE and PRINT of the screen.
    virtual void save() = 0;
    virtual void print() = 0;

protected:
    explicit PurchaseDeskScreen(QWidget* parent = nullptr) : QWidget(parent) {}

    // A button of the action row: its icon, caption and what it does.
    struct DeskAction {
        char16_t icon;
        QString text;
        std::function<void()> run;
    };
    // What a print gives: the PDF (nothing when it failed, with the reason) and the number it prints.
    struct Printed {
        std::optional<QByteArray> pdf;
        QString failure;
        QString number;
    };

    // Builds the screen for `state` as `frame` describes it, with the `catalogue` columns, the shared NEW (asking the
    // leave question, then `startNew`) and `actions` left of PRINT; the screen's own rows come from addHeaderRows() and
    // addFooterRows(). Shows the desk as it stands.
    void buildDesk(PurchaseDeskState& state, const PurchaseDeskFrame& frame, CatalogueListModel* catalogue,
                   std::function<void()> startNew, const QList<DeskAction>& actions);
    // The screen's rows below the number row and below the totals; each returns its tab stops in order.
    virtual QList<QWidget*> addHeaderRows(QWidget* panel, QVBoxLayout* layout) = 0;
    virtual QList<QWidget*> addFooterRows(QWidget* panel, QVBoxLayout* layout);
    // The screen's own parts a desk change touches (after the frame's).
    virtual void refreshPanel(DocumentDeskCore::Changes what) = 0;
    void refresh(DocumentDeskCore::Changes what);

    // A catalogue product's add-item dialog; its confirm goes to addTypedLine() (the search field takes the focus
    // again when it closes).
    void openProduct(const CatalogueProduct& product);
    virtual bool addTypedLine(const CatalogueProduct& product, const QString& quantity, const QString& cost) = 0;
    // The supplier picker: a supplier picked goes to `pick`, its reset action to `reset`.
    void openSupplierPicker(std::function<void(const QVariantMap&)> pick, std::function<void()> reset);
    // The picker of the voucher date.
    void pickVoucherDate();
    // The date picker titled `title` from `current`; the day picked goes to `apply`.
    void openDatePicker(const QString& title, const QDateTime& current, std::function<void(const QDate&)> apply);
    // An open dialog (a second one is not opened over it).
    bool dialogOpen() const { return _dialog && _dialog->isVisible(); }
    void openDialog(QDialog* dialog);
    void focusSearch();
    // PRINT: refused with `unsaved` until the document is saved; else the PDF `printing` makes goes to the preview
    // (file "<filePrefix><number>"), or `failed` is told with the reason.
    void printSaved(const QString& unsaved, const QString& failed, const QString& filePrefix,
                    const std::function<Printed()>& printing);
    // The OPEN lookups of the buying desks: the stored documents of `voucherType` with the supplier's name,
    // `noPartyName` for a document without one.
    static DocumentHistoryOptions supplierHistory(const QString& voucherType, const QString& title,
                                                  const QString& emptyMessage, ToastType emptyReport,
                                                  const QString& numberCaption, const QString& noPartyName);
    // Opens a lookup; the id picked goes to `picked` while the screen lives.
    void openHistory(const DocumentHistoryOptions& options, std::function<void(qint64)> picked);
    UserReport& report() { return _report; }

    virtual void load() = 0;
    // A scanner's code typed into a dialog of the desk or into the search, which took it out of there: the next line
    // (see takeScanHeldByDialog in the source).
    void takeScanHeldByDialog(const QString& code);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPanel(PurchaseDeskState& state, std::function<void()> startNew, const QList<DeskAction>& actions,
                        QList<QWidget*>& tabStops);
    QWidget* cartWidget(PurchaseDeskState& state, QWidget* panel);
    QWidget* totalsWidget(QWidget* panel);
    QWidget* actionRow(QWidget* panel, std::function<void()> startNew, const QList<DeskAction>& actions);
    // A code scanned, or typed in full with Enter: its product's item dialog, or the code refused by name.
    void takeCode(const QString& code);
    // The parts a desk change touches that every buying screen shows.
    void refreshDesk(DocumentDeskCore::Changes what);

    ToastReport _report{this};
    PurchaseDeskFrame _frame;
    PurchaseDeskState* _desk = nullptr;
    bool _started = false;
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
    QLabel* _voucherNumber = nullptr;
    QPushButton* _voucherDate = nullptr;
    QPushButton* _supplierCard = nullptr;
    QWidget* _actions = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _save = nullptr;
};

namespace PurchaseDeskLook {
// Stock level colours: red at 0 or below, orange up to 5, green above.
QColor stockColour(double stock);
// A unit as the catalogue shows it: upper case, "PCS" when blank.
QString unitText(const QString& unit);
} // namespace PurchaseDeskLook
