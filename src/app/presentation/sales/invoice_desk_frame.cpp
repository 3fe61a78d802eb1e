/*
 * Builds the widgets the sales invoice desks share and holds the steps that turn a scan or a pick
 * into an invoice line. cataloguePane() wires the search field to the InvoiceDeskState, which does
 * the searching, and showSearchText() carries the state's text back without starting a search. For
 * a line, openLineDialog() first leaves a stored invoice through startNextInvoiceIfStored(), then
 * checks the product, then opens the dialog and reports its result through a callback. Between
 * calls nothing is kept here except a property on the search field.
 */
#include "presentation/sales/invoice_desk_frame.h"

#include "presentation/framework/key_focus.h"
#include "presentation/widgets/clamped_text_delegate.h"

#include "core/number_text.h"
#include "presentation/documents/catalogue_list_model.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/framework/app_utils.h"
#include "presentation/framework/window_sheet.h"
#include "presentation/sales/completed_sale_dialog.h"
#include "presentation/sales/invoice_desk_actions.h"
#include "presentation/sales/invoice_desk_state.h"
#include "presentation/widgets/icons.h"
#include "presentation/sales/invoice_line_dialogs.h"
#include "presentation/sales/invoice_desk_pane.h"
#include "presentation/widgets/row_table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <tuple>

namespace InvoiceDeskFrame {

QWidget* topBar(QWidget* screen)
{
    auto* bar = new QWidget(screen);
    bar->setObjectName(QStringLiteral("topBar"));
    // The #topBar selector holds the style to the bar itself, so the button and label inside it
    // keep their own look; it works only while the object name set above matches.
    bar->setStyleSheet(QStringLiteral("#topBar { background: #eceff1; border-bottom: 1px solid #cfd8dc; }"));
    auto* layout = new QHBoxLayout(bar);
    auto* back = new QPushButton(screen->style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Dashboard"), bar);
    back->setObjectName(QStringLiteral("back"));
    back->setFocusPolicy(Qt::NoFocus);
    back->setFlat(true);
    QObject::connect(back, &QPushButton::clicked, screen, [screen] { AppNavigator::pop(screen); });
    layout->addWidget(back);
    layout->addWidget(new QLabel(QStringLiteral("Dashboard  ›  <b>SALES INVOICE</b>"), bar));
    layout->addStretch();
    return bar;
}

QStackedWidget* body(QWidget* screen)
{
    auto* body = new QStackedWidget(screen);
    auto* progress = new QProgressBar(body);
    // A minimum and maximum of 0 turn the bar into a busy indicator with no percentage.
    progress->setRange(0, 0);
    progress->setMaximumWidth(240);
    auto* loading = new QWidget(body);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(progress, 0, Qt::AlignCenter);
    body->addWidget(loading);
    return body;
}

namespace {

// "PRODUCT CATALOG" with the count badge, and the search field.
std::pair<QLabel*, QLineEdit*> catalogueHead(QVBoxLayout* layout, QWidget* pane)
{
    auto* title = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("PRODUCT CATALOG"), pane);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* badge = new QLabel(pane);
    badge->setStyleSheet(QStringLiteral("background: #1565c0; color: white; border-radius: 8px; padding: 1px 8px;"));
    title->addWidget(heading);
    title->addWidget(badge);
    title->addStretch();
    layout->addLayout(title);
    auto* search = new QLineEdit(pane);
    search->setPlaceholderText(QStringLiteral("Search item, barcode or SKU..."));
    search->addAction(pane->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    layout->addWidget(search);
    return {badge, search};
}

// The text last seen is kept in the field's textAtCursor property, which tells typing from a bare
// cursor move. Typing "a" into an empty field runs setSearchText, while the cursor handler finds
// "a" against "" and only records it; pressing Left then finds "a" against "a" and calls
// searchCursorMoved.
void bindSearch(QLineEdit* search, InvoiceDeskState& state)
{
    QObject::connect(search, &QLineEdit::textChanged, &state, &InvoiceDeskState::setSearchText);
    // A move of the cursor without a change of the text runs the search again.
    QObject::connect(search, &QLineEdit::cursorPositionChanged, &state, [search, &state] {
        if (search->text() == search->property("textAtCursor").toString())
            state.searchCursorMoved();
        search->setProperty("textAtCursor", search->text());
    });
}

// The price column keeps a reference to the state, so the state must outlive the model. A bin is
// trimmed and appended to the item code: code A1 with bin " R3 " reads "A1  @ R3". Only a null
// unit becomes PCS; an empty one stays empty.
CatalogueListModel* catalogueModel(const InvoiceDeskState& state, QObject* parent)
{
    return new CatalogueListModel(
        QStringLiteral("ITEM"),
        [](const CatalogueProduct& product) {
            const QString bin = product.binLocation.trimmed();
            return bin.isEmpty() ? product.itemCode : product.itemCode + QStringLiteral("  @ ") + bin;
        },
        {{QStringLiteral("PRICE"), [&state](const CatalogueProduct& product) { return state.rate(product.sellingPrice); }},
         {QStringLiteral("STOCK"),
          [](const CatalogueProduct& product) {
              return NumberText::quantity(product.stockQuantity) + QLatin1Char(' ')
                     + (product.unit.isNull() ? QStringLiteral("PCS") : product.unit);
          },
          true}},
        stockColour, parent);
}

QTableView* catalogueTable(QAbstractItemModel* model, QWidget* parent)
{
    QTableView* table = rowTable(model, parent);
    table->verticalHeader()->setDefaultSectionSize(40);
    // This overload sets every section, so it must come before the line that stretches column 0,
    // or it would undo it.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    clampColumnText(table, 0, 1); // the name on one line, the item code on the next
    return table;
}

QLabel* noMatches(QWidget* parent)
{
    auto* none = new QLabel(Icons::html(Icons::searchOff, 40) + QStringLiteral("<br>No matching products"), parent);
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("color: #90a4ae;"));
    return none;
}

} // namespace

CataloguePane cataloguePane(InvoiceDeskState& state, QWidget* parent, int stretch)
{
    CataloguePane c{};
    c.pane = new QWidget(parent);
    c.layout = new QVBoxLayout(c.pane);
    std::tie(c.badge, c.search) = catalogueHead(c.layout, c.pane);
    bindSearch(c.search, state);
    c.stack = new QStackedWidget(c.pane);
    c.model = catalogueModel(state, c.pane);
    c.table = catalogueTable(c.model, c.stack);
    c.stack->addWidget(noMatches(c.stack));
    c.stack->addWidget(c.table);
    c.layout->addWidget(c.stack, stretch);
    return c;
}

void showSearchText(QLineEdit* search, const InvoiceDeskState& state)
{
    if (search->text() == state.searchText())
        return;
    // The blocker also silences the cursor signal, so textAtCursor is updated by hand below; left
    // stale, it would make the next cursor move look like a text change and skip its search.
    const QSignalBlocker block(search);
    search->setText(state.searchText());
    search->setProperty("textAtCursor", search->text());
}

void closeCompletedSale(InvoiceDeskActions* actions)
{
    // A dialog hidden beneath a print preview is still returned by completedSale(), so visibility
    // is tested too and such a dialog is left alone.
    if (CompletedSaleDialog* shown = actions->completedSale(); shown && shown->isVisible())
        shown->closeButton()->click();
}

bool startNextInvoiceIfStored(InvoiceDeskState& state)
{
    if (!state.isReadOnly())
        return true;
    // A stored invoice holds nothing unsaved: nothing is lost by leaving it.
    if (state.isLoading() || !state.unsavedEntries().isEmpty())
        return false;
    // The mode is read again after the reset, so that true is returned only when the desk has
    // really left the stored invoice.
    state._handleManualClearAndNewSession();
    return !state.isReadOnly();
}

// An empty result can mean an ambiguous code, an unknown one or a failed read. Only the ambiguous
// case writes to refused, and it writes nothing but true, so the caller must start it at false.
// With refuseUnknown off, an unknown code returns nothing without a toast.
std::optional<QVariantMap> productByCode(QWidget* desk, const InvoiceDeskState& state, const QString& code, bool refuseUnknown,
                                         bool* refused)
{
    try {
        QString refusal;
        if (std::optional<QVariantMap> product = state.productByCode(code, refusal))
            return product;
        // A code several products carry is refused whatever the list shows: it never takes the first of them.
        if (!refusal.isEmpty()) {
            AppUtils::toastError(desk, refusal);
            if (refused)
                *refused = true;
            return std::nullopt;
        }
        if (refuseUnknown)
            AppUtils::toastError(desk, QStringLiteral("Barcode not found: \"%1\"").arg(code));
    } catch (const std::exception& error) {
        AppUtils::toastError(desk, QStringLiteral("Unable to search the products.\n") + AppUtils::errorText(error));
    }
    return std::nullopt;
}

QColor stockColour(double stock)
{
    if (stock <= 0)
        return QColor(0xc6, 0x28, 0x28);
    return stock < 10 ? QColor(0xef, 0x6c, 0x00) : QColor(0x2e, 0x7d, 0x32);
}

void connectActions(InvoiceDeskPane* pane, InvoiceDeskActions* actions)
{
    // Direct connections run in the order they were made, so the action's slot has returned before
    // the focus step connected below runs for the same signal.
    QObject::connect(pane, &InvoiceDeskPane::printRequested, actions, &InvoiceDeskActions::printInvoice);
    QObject::connect(pane, &InvoiceDeskPane::openRequested, actions, &InvoiceDeskActions::_openHistoricalSalesInvoiceLookup);
    QObject::connect(pane, &InvoiceDeskPane::importRequested, actions, &InvoiceDeskActions::_showDeliveryOrderImportDialog);
    // Opened, imported or refused, the next scan goes to the desk's search, never to the button or the list behind.
    for (auto requested : {&InvoiceDeskPane::openRequested, &InvoiceDeskPane::importRequested})
        QObject::connect(pane, requested, pane, [pane] { KeyFocus::afterStep(pane); });
}

// The callback runs when the dialog finishes, accepted or not; where nullptr is returned it is
// never called. The product is checked after the stored invoice has been left, so a refusal leaves
// the desk on the next invoice.
QDialog* openLineDialog(QWidget* desk, InvoiceDeskState& state, const QVariantMap& product,
                        std::function<void(bool lineAdded)> answered)
{
    const QVariantMap picked = product; // a copy: the next invoice reloads the catalogue it came from
    if (!startNextInvoiceIfStored(state))
        return nullptr;
    if (const QString refusal = state.pickRefusal(picked); !refusal.isEmpty()) {
        AppUtils::toastError(desk, refusal);
        return nullptr;
    }
    auto* dialog = new QuantityAndPriceDialog(desk, state, picked);
    // The desk is the context object: if it is destroyed first, the connection goes with it and
    // the callback does not run.
    QObject::connect(dialog, &QDialog::finished, desk,
                     [answered = std::move(answered)](int result) { answered(result == QDialog::Accepted); });
    openInWindow(dialog, desk);
    return dialog;
}

} // namespace InvoiceDeskFrame
