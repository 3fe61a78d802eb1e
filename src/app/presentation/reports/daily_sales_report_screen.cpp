/*
 * Shows the sales documents of a date range as figure tiles, a table and a details card, and opens
 * a PDF of them in a preview. The state object holds the range, rows, totals and selection, while
 * the widgets only display them. Buttons, keys and table clicks call the state, its changed signal
 * runs refresh, and refresh rewrites the widgets from the state. Pages, tiles and detail fields
 * are addressed by number, so the order in which the constructor builds them must match the
 * numbers refresh uses.
 */
#include "presentation/reports/daily_sales_report_screen.h"
#include "presentation/framework/key_focus.h"

#include "data/documents_out/pdf_financial_helper.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(DailySalesReportScreen);

namespace {

using Group = DailySalesReportScreenState::PaymentGroup;

const QColor kGreen(0x38, 0x8e, 0x3c);
const QColor kBlue(0x19, 0x76, 0xd2);
const QColor kOrange(0xef, 0x6c, 0x00);
const QColor kDark(0x0f, 0x17, 0x2a);
const QColor kRed(0xc6, 0x28, 0x28);

// The colour follows the payment group that the state derives from the mode text, the same groups
// the tiles total. Cash and any group other than credit or bank come out green.
QColor badgeColour(const QString& mode)
{
    switch (DailySalesReportScreenState::paymentGroup(mode)) {
    case Group::credit: return kOrange;
    case Group::bank: return kBlue;
    default: return kGreen;
    }
}

} // namespace

// Builds the page from top to bottom: bar, date band with tiles, then the body. Every widget that
// refresh writes to has to exist before the first refresh call at the end.
DailySalesReportScreen::DailySalesReportScreen(QWidget* parent) : QWidget(parent)
{
    // Set before the first load at the end of the constructor, so the state already has its report
    // when that load runs.
    _state.setUserReport(&_report);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("salesBar"));
    // The #salesBar selector keeps the background on the bar itself; a rule without a selector
    // would also apply to the buttons and labels inside it. The band and the details card are
    // styled the same way.
    bar->setStyleSheet(QStringLiteral("#salesBar { background: #0f172a; }"));
    auto* barLayout = new QHBoxLayout(bar);
    auto* back = new QPushButton(Icons::icon(Icons::arrowBack, Qt::white), QStringLiteral("Dashboard"), bar);
    KeyFocus::leaving(back);
    back->setStyleSheet(QStringLiteral("QPushButton { background: #ea580c; color: white; font-weight: bold; padding: 6px 12px; "
                                       "border-radius: 4px; }"));
    auto* trail = new QLabel(QStringLiteral("Dashboard  ›  <b>Daily Sales Report</b>"), bar);
    trail->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
    const QString barButton = QStringLiteral("QPushButton { color: white; font-weight: bold; border: 1px solid #475569; "
                                             "border-radius: 4px; padding: 6px 12px; } QPushButton:disabled { color: #64748b; }");
    _printButton = new QPushButton(Icons::icon(Icons::print, Qt::white), QStringLiteral("PRINT PDF"), bar);
    _printButton->setStyleSheet(barButton);
    _refresh = new QPushButton(Icons::icon(Icons::refresh, Qt::white), QStringLiteral("REFRESH"), bar);
    _refresh->setStyleSheet(barButton);
    barLayout->addWidget(back);
    barLayout->addSpacing(10);
    barLayout->addWidget(trail);
    barLayout->addStretch();
    barLayout->addWidget(_printButton);
    barLayout->addWidget(_refresh);
    layout->addWidget(bar);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });
    connect(_printButton, &QPushButton::clicked, this, &DailySalesReportScreen::print);
    connect(_refresh, &QPushButton::clicked, &_state, &DailySalesReportScreenState::_loadReport);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("salesBand"));
    band->setStyleSheet(QStringLiteral("#salesBand { background: #f8fafc; }"));
    auto* bandLayout = new QHBoxLayout(band);
    // The caption is kept as a property because refresh replaces the whole button text with
    // caption and date; reading it back from the text would mean splitting the two again.
    const auto dateButton = [band](const QString& caption) {
        auto* button = new QPushButton(band);
        button->setProperty("caption", caption);
        button->setIcon(Icons::icon(Icons::dateRange, kDark));
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border: 1px solid #cbd5e1; "
                                             "border-radius: 4px; background: white; }"));
        return button;
    };
    _fromButton = dateButton(QStringLiteral("FROM DATE"));
    KeyFocus::entry(_fromButton);
    _toButton = dateButton(QStringLiteral("TO DATE"));
    bandLayout->addWidget(_fromButton);
    bandLayout->addWidget(_toButton);
    bandLayout->addStretch();
    // Each call stores its value label in the given slot. The slot numbers 0 to 6 are the ones
    // refresh fills, and figures joins the texts in the same order, so a new or moved tile needs
    // all three places changed.
    bandLayout->addWidget(_metric(QStringLiteral("DOCUMENTS"), kDark, false, _metrics[0]));
    bandLayout->addWidget(_metric(QStringLiteral("CASH"), kGreen, false, _metrics[1]));
    bandLayout->addWidget(_metric(QStringLiteral("BANK / UPI"), kBlue, false, _metrics[2]));
    bandLayout->addWidget(_metric(QStringLiteral("CREDIT"), kOrange, false, _metrics[3]));
    bandLayout->addWidget(_metric(QStringLiteral("TOTAL SALES"), kDark, false, _metrics[4]));
    bandLayout->addWidget(_metric(QStringLiteral("CREDIT NOTES"), kRed, false, _metrics[5]));
    bandLayout->addWidget(_metric(QStringLiteral("NET SALES"), kDark, true, _metrics[6]));
    layout->addWidget(band);
    connect(_fromButton, &QPushButton::clicked, this, [this] { _pickDate(true); });
    connect(_toButton, &QPushButton::clicked, this, [this] { _pickDate(false); });

    // The order of adding fixes the page numbers refresh selects by: 0 busy, 1 no sales, 2 table
    // and details, 3 failure.
    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));

    auto* empty = new QWidget(_body);
    auto* emptyLayout = new QVBoxLayout(empty);
    auto* receipt = new QLabel(empty);
    receipt->setPixmap(Icons::icon(Icons::receiptLong, QColor(0x94, 0xa3, 0xb8)).pixmap(56, 56));
    auto* noSales = new QLabel(QStringLiteral("NO SALES FOUND"), empty);
    noSales->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #0f172a;"));
    _emptyText = new QLabel(empty);
    _emptyText->setStyleSheet(QStringLiteral("color: #64748b;"));
    auto* emptyRefresh = new QPushButton(Icons::icon(Icons::refresh, kDark), QStringLiteral("REFRESH"), empty);
    emptyLayout->addStretch();
    // The casts give the braced list one element type; a list of mixed QLabel and QPushButton
    // pointers would not compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(receipt), static_cast<QWidget*>(noSales), static_cast<QWidget*>(_emptyText),
                       static_cast<QWidget*>(emptyRefresh)})
        emptyLayout->addWidget(w, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    _body->addWidget(empty);
    connect(emptyRefresh, &QPushButton::clicked, &_state, &DailySalesReportScreenState::_loadReport);

    auto* content = new QWidget(_body);
    auto* contentLayout = new QHBoxLayout(content);
    auto* listBox = new QWidget(content);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // The column order here is shared with the widths below and with the cells and colours refresh
    // builds for each line: payment is column 3 and amount column 4.
    _lines = new StatementLinesModel({QStringLiteral("DATE"), QStringLiteral("DOCUMENT"), QStringLiteral("CUSTOMER"),
                                      QStringLiteral("PAYMENT"), QStringLiteral("AMOUNT")},
                                     4, this);
    _view = new StatementTableView(_lines, {82, 105, 220, 80, 115}, listBox);
    _view->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; color: white; "
                                                            "background: #0f172a; border: none; padding: 6px; }"));
    auto* footer = new QHBoxLayout;
    _footerCount = new QLabel(listBox);
    _footerTotal = new QLabel(listBox);
    _footerTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-family: monospace;"));
    footer->addWidget(_footerCount);
    footer->addStretch();
    footer->addWidget(_footerTotal);
    listLayout->addWidget(_view, 1);
    listLayout->addLayout(footer);
    contentLayout->addWidget(listBox, 7);
    // Both signals are needed: moving with the arrow keys changes the current row without a click,
    // and clicking the row that is already current changes no row. A click on another row
    // therefore calls selectRow twice with the same number. An invalid index passes -1.
    connect(_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { _state.selectRow(index.row()); });
    connect(_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) { _state.selectRow(index.row()); });

    // Page 0 is the hint and page 1 the card. refresh picks the page by whether a row is selected,
    // and figures reads the page number to know whether a document is showing.
    _details = new QStackedWidget(content);
    auto* none = new QLabel(QStringLiteral("Select a sales document\nto view its details."), _details);
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("color: #64748b;"));
    _details->addWidget(none);
    auto* card = new QFrame(_details);
    card->setObjectName(QStringLiteral("salesDetails"));
    card->setStyleSheet(QStringLiteral("#salesDetails { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* cardLayout = new QVBoxLayout(card);
    _detailTitle = new QLabel(card);
    QLabel* title = _detailTitle;
    title->setStyleSheet(QStringLiteral("color: #64748b; font-weight: bold; font-size: 11px;"));
    _docNumber = new QLabel(card);
    _docNumber->setStyleSheet(QStringLiteral("font-family: monospace; font-size: 20px; font-weight: bold; color: #0f172a;"));
    auto* rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    auto* form = new QFormLayout;
    const QStringList labels{QStringLiteral("Date"), QStringLiteral("Customer"), QStringLiteral("Customer Code"),
                             QStringLiteral("Payment Mode")};
    // Labels and value fields are paired by index: 0 date, 1 customer, 2 customer code, 3 payment
    // mode. refresh writes the values by the same numbers.
    for (int i = 0; i < 4; ++i) {
        _detailValues[i] = new QLabel(card);
        _detailValues[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        form->addRow(labels[i], _detailValues[i]);
    }
    auto* totalBox = new QFrame(card);
    totalBox->setStyleSheet(QStringLiteral("background: #e3f2fd; border-radius: 4px;"));
    auto* totalLayout = new QVBoxLayout(totalBox);
    _detailTotalCaption = new QLabel(totalBox);
    QLabel* totalCaption = _detailTotalCaption;
    totalCaption->setStyleSheet(QStringLiteral("color: #475569; font-weight: bold; font-size: 11px;"));
    _detailTotal = new QLabel(totalBox);
    _detailTotal->setStyleSheet(QStringLiteral("color: #1976d2; font-weight: bold; font-size: 20px; font-family: monospace;"));
    totalLayout->addWidget(totalCaption);
    totalLayout->addWidget(_detailTotal);
    cardLayout->addWidget(title);
    cardLayout->addWidget(_docNumber);
    cardLayout->addWidget(rule);
    cardLayout->addLayout(form);
    cardLayout->addStretch();
    cardLayout->addWidget(totalBox);
    _details->addWidget(card);
    contentLayout->addWidget(_details, 4);
    _body->addWidget(content);
    _failure = failurePage(_body);
    _body->addWidget(_failure);
    layout->addWidget(_body, 1);

    // The keys call the actions directly and not through the buttons, so a disabled button does
    // not stop them; print checks for a running print itself.
    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    addScreenKey(this, QKeySequence(Qt::Key_F5), [this] { _state._loadReport(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });

    // Connected before the load, so that a change signalled during it reaches the screen. The
    // refresh in between fills captions, dates and tiles from the state as it stands before
    // loading.
    connect(&_state, &DailySalesReportScreenState::changed, this, &DailySalesReportScreen::refresh);
    refresh();
    _state._loadReport();
}

// Builds one tile and hands its value label back through the reference parameter; the label stays
// empty until refresh sets it. A dark tile ignores the given colour and uses a dark ground with
// white figures.
QWidget* DailySalesReportScreen::_metric(const QString& caption, const QColor& colour, bool dark, QLabel*& value)
{
    auto* tile = new QFrame(this);
    tile->setObjectName(QStringLiteral("metric"));
    QColor tint = colour;
    // An alpha of 28 out of 255 leaves a tint of about 11 percent. The name must be taken as
    // HexArgb, since the plain form drops the alpha: the green #388e3c becomes #1c388e3c.
    tint.setAlpha(28);
    tile->setStyleSheet(QStringLiteral("#metric { background: %1; border-radius: 6px; }")
                            .arg(dark ? kDark.name() : tint.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(12, 6, 12, 6);
    auto* label = new QLabel(caption, tile);
    label->setStyleSheet(QStringLiteral("font-size: 10px; font-weight: bold; color: %1;").arg(dark ? QStringLiteral("#cbd5e1") : colour.name()));
    value = new QLabel(tile);
    value->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold; font-size: 14px; color: %1;")
                             .arg(dark ? QStringLiteral("white") : colour.name()));
    layout->addWidget(label);
    layout->addWidget(value);
    return tile;
}

// Rewrites the whole screen from the state and keeps nothing between calls, so it can follow any
// change. It must not change the state itself, because it is what the changed signal runs.
void DailySalesReportScreen::refresh()
{
    const DailySalesReportScreenState& s = _state;
    const bool failed = !s.loadFailure().isEmpty();
    // Printing is off during a print and after a failed load, which leaves no figures to print.
    // REFRESH stays on after a failure, so the load can be tried again.
    _printButton->setEnabled(!s.isPrinting() && !failed);
    _printButton->setText(s.isPrinting() ? QStringLiteral("PREPARING...") : QStringLiteral("PRINT PDF"));
    _refresh->setEnabled(!s.isLoading());
    const QString dayFormat = QStringLiteral("dd-MM-yyyy");
    // Pairs each button with its day, giving for example "FROM DATE" with 05-03-2025 on the line
    // below it.
    for (auto [button, day] : {std::pair{_fromButton, s.fromDate()}, std::pair{_toButton, s.toDate()}})
        button->setText(button->property("caption").toString() + QStringLiteral("\n") + day.toString(dayFormat));
    // A failed load shows no figure: a dash in each tile, the reason where the documents would be.
    const auto money = [&s, failed](double value) { return failed ? QStringLiteral("—") : s._money(value); };
    _metrics[0]->setText(failed ? QStringLiteral("—") : QString::number(s.documentCount()));
    _metrics[1]->setText(money(s.total(Group::cash)));
    _metrics[2]->setText(money(s.total(Group::bank)));
    _metrics[3]->setText(money(s.total(Group::credit)));
    _metrics[4]->setText(money(s.salesTotal()));
    // The credit note total is negated for display here and once more in the footer, so a change
    // of its sign in the state affects both places.
    _metrics[5]->setText(money(-s.creditNoteTotal()));
    _metrics[6]->setText(money(s.grandTotal()));

    _failure->setText(QStringLiteral("Unable to load sales report: ") + s.loadFailure());
    // The tests run in order and the first that holds wins. The busy page appears only while no
    // rows are held, so a reload with 12 rows keeps the table in view. A failure comes before the
    // empty page; otherwise a failed load without rows would read as a period without sales.
    _body->setCurrentIndex(s.isLoading() && s.rows().isEmpty() ? 0 : failed ? 3 : s.rows().isEmpty() ? 1 : 2);
    _emptyText->setText(QStringLiteral("No sales documents were found for %1.").arg(s._rangeText()));

    // Null when nothing is selected. The pointer is used until the end of this method, so nothing
    // in between may change the state's rows or selection.
    const SalesDocumentRow* selected = s.selectedRow();
    QList<StatementLine> lines;
    lines.reserve(s.rows().size());
    int selectedIndex = -1;
    for (const SalesDocumentRow& row : s.rows()) {
        const QString mode = PdfFinancialHelper::_mode(row);
        // Matched by id, so the marked line is found wherever it stands in the list.
        const bool isSelected = selected && selected->id == row.id;
        // A credit note is listed as such, its amount taken away, in red.
        StatementLine line{{PdfFinancialHelper::_rowDate(row.voucherDate),
                            row.voucherNumber.isNull() ? QStringLiteral("—") : row.voucherNumber,
                            DailySalesReportScreenState::_party(row)
                                + (row.isCreditNote() ? QStringLiteral(" (Credit Note)") : QString()),
                            mode, s._money(row.signedAmount())}};
        // Selection comes before the document type: a selected credit note is blue and turns red
        // only when it is not selected. Other rows get an invalid QColor, which names no colour.
        const QColor amountColour = isSelected ? kBlue : row.isCreditNote() ? kRed : QColor();
        // One colour per column in table order. Document number and amount share a colour, and the
        // payment column, which is also the bold one, takes its group's colour.
        line.cellForeground = {QColor(), amountColour, QColor(), badgeColour(mode), amountColour};
        line.boldColumn = 3;
        if (isSelected) {
            line.background = QColor(0xe3, 0xf2, 0xfd);
            // Taken before the line is appended, so the current size is the index it will get:
            // with two lines already in the list it is 2.
            selectedIndex = int(lines.size());
        }
        lines << line;
    }
    _lines->setLines(lines);
    // Moves the table's current row to the state's selection, for instance when the selected
    // document now stands on another row. The blocker keeps currentRowChanged from calling
    // selectRow in the middle of a refresh. Nothing is done when the row already matches.
    if (selectedIndex >= 0 && _view->currentIndex().row() != selectedIndex) {
        const QSignalBlocker block(_view->selectionModel());
        _view->setCurrentIndex(_lines->index(selectedIndex, 0));
    }
    // documentCount includes the credit notes, so they are subtracted here. With 5 documents of
    // which 2 are credit notes, the DOCUMENTS tile shows 5 and the footer "3 sales document(s), 2
    // credit note(s)".
    _footerCount->setText(s.creditNoteCount() > 0 ? QStringLiteral("%1 sales document(s), %2 credit note(s)")
                                                        .arg(s.documentCount() - s.creditNoteCount())
                                                        .arg(s.creditNoteCount())
                                                  : QStringLiteral("%1 sales document(s)").arg(s.documentCount()));
    // Left blank after a failed load, where the tiles show dashes, so no total appears without its
    // documents.
    _footerTotal->setText(failed ? QString()
                                 : QStringLiteral("TOTAL  %1     CREDIT NOTES  %2     NET SALES  %3")
                                       .arg(s._money(s.salesTotal()), s._money(-s.creditNoteTotal()), s._money(s.grandTotal())));

    // Without a selection only the page changes; the card's labels keep the texts of the last
    // document while hidden.
    _details->setCurrentIndex(selected ? 1 : 0);
    if (selected) {
        _docNumber->setText(selected->voucherNumber.isNull() ? QStringLiteral("N/A") : selected->voucherNumber);
        _detailValues[0]->setText(PdfFinancialHelper::_rowDate(selected->voucherDate));
        _detailValues[1]->setText(DailySalesReportScreenState::_party(*selected));
        _detailValues[2]->setText(selected->partyCode.isNull() ? QStringLiteral("—") : selected->partyCode.toString());
        _detailValues[3]->setText(PdfFinancialHelper::_mode(*selected));
        _detailTitle->setText(selected->isCreditNote() ? QStringLiteral("CREDIT NOTE DETAILS") : QStringLiteral("SALES DETAILS"));
        _detailTotalCaption->setText(selected->isCreditNote() ? QStringLiteral("CREDIT NOTE TOTAL") : QStringLiteral("SALES TOTAL"));
        // Uses the signed amount as the table does, so a credit note has the same sign in both.
        _detailTotal->setText(s._money(selected->signedAmount()));
    }
}

// Returns the seven tile texts and the selected document's number as one string. The last part is
// empty while no document is shown, so the number of parts stays at eight; after a failed load
// with nothing selected the result is seven dashes, each followed by a bar. The page is checked
// because the hidden card may still hold an earlier number.
QString DailySalesReportScreen::figures() const
{
    QStringList texts;
    for (const QLabel* label : _metrics)
        texts << label->text();
    texts << (_details->currentIndex() == 1 ? _docNumber->text() : QString());
    return texts.join(QLatin1Char('|'));
}

// Handles both date buttons; from tells which end of the range is being picked. exec waits for the
// answer, so the dialog can be a local object, and cancelling leaves the range as it was. The
// chosen day goes to the state and not to the button, whose text refresh takes from there.
void DailySalesReportScreen::_pickDate(bool from)
{
    const QDate current = from ? _state.fromDate() : _state.toDate();
    DatePickerDialog dialog(this, from ? QStringLiteral("FROM DATE") : QStringLiteral("TO DATE"), current, QDate(2024, 1, 1),
                            QDate(2035, 1, 1));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (from)
        _state.setFromDate(dialog.selectedDate());
    else
        _state.setToDate(dialog.selectedDate());
}

void DailySalesReportScreen::print()
{
    // Ctrl+P arrives here even while the button is disabled, so a second print is turned away at
    // this point.
    if (_state.isPrinting())
        return;
    // Set before the PDF is made, since refresh reads this flag to disable the button and show
    // "PREPARING...". It is cleared on the last line whether or not a PDF came back; a path that
    // returned earlier would leave printing blocked.
    _state.setPrinting(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<DailySalesReportScreenState::PrintOut> out = _state._printPdf();
    // Override cursors are stacked, so each one set needs its own restore. It is done before the
    // preview opens, so the wait cursor does not stay on over the new screen.
    QGuiApplication::restoreOverrideCursor();
    // No result means no preview; the method then only clears the printing flag.
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
    _state.setPrinting(false);
}
