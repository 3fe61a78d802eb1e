/*
 * Shows stored documents of a chosen period in a list, with a sheet of the selected one beside it.
 * Buttons, keys and row changes call into _state; its changed signal runs refresh, which rebuilds
 * the list and then the sheet from what the state holds. The click handlers find a document by its
 * row number, so the list must keep one row per entry of shownDocuments, in the same order. Stock
 * adjustments get a sheet of their own, drawn into the same labels and line table as the other
 * documents.
 */
#include "presentation/reports/document_viewer_screen.h"
#include "presentation/framework/key_focus.h"

#include "core/money.h"
#include "core/number_text.h"
#include "core/tax_regime.h"
#include "core/stored_text.h"
#include "presentation/framework/app_navigator.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/date_picker_dialog.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(DocumentViewerScreen);

namespace {

const QColor kAccent(0x15, 0x65, 0xc0);
const QColor kGrey(0x64, 0x74, 0x8b);

// A centred placeholder for the empty page of a stack. The parent owns the label.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #94a3b8; font-style: italic;"));
    return label;
}

// A row of the sheet's totals: its caption, then its amount to the right, kept apart from the caption however long
// the amount (the company's decimals) is.
QString totalsRow(const QString& label, const QString& value, bool isBold = false)
{
    const QString style = isBold ? QStringLiteral(" style='color:#1565c0; font-weight:bold'") : QString();
    // Both %1 places take the same style, which is empty for a plain row. The three texts are
    // filled in by one arg call, so a percent sign inside a caption or amount is not taken for a
    // placeholder.
    return QStringLiteral("<tr><td%1>%2</td><td align='right' style='font-family:monospace; padding-left:12px'>"
                          "<span%1>%3</span></td></tr>")
        .arg(style, label, value);
}

} // namespace

// Builds the widgets once; later changes only set texts, models and stack pages. In each stack the
// page added first has index 0 and is the busy or empty one, and the page with content has index
// 1. The refresh and sheet methods switch by these numbers, so the order of the addWidget calls
// matters.
DocumentViewerScreen::DocumentViewerScreen(QWidget* parent) : QWidget(parent)
{
    // Set before the load at the end of the constructor, so a message raised during that first
    // load already has somewhere to go.
    _state.setUserReport(&_report);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("viewerBar"));
    // The name selector keeps the dark background on the bar itself, while the QLabel rule reaches
    // the labels inside it.
    bar->setStyleSheet(QStringLiteral("#viewerBar { background: #0f172a; } QLabel { color: #e2e8f0; }"));
    auto* barLayout = new QHBoxLayout(bar);
    const QString barButton = QStringLiteral("QPushButton { color: white; font-weight: bold; border: 1px solid #475569; "
                                             "border-radius: 4px; padding: 6px 12px; }");
    auto* back = new QPushButton(Icons::icon(Icons::arrowBack, Qt::white), QStringLiteral("Dashboard"), bar);
    KeyFocus::leaving(back);
    back->setStyleSheet(barButton);
    auto* refreshButton = new QPushButton(Icons::icon(Icons::refresh, Qt::white), QStringLiteral("Refresh"), bar);
    refreshButton->setStyleSheet(barButton);
    barLayout->addWidget(back);
    barLayout->addSpacing(10);
    barLayout->addWidget(new QLabel(QStringLiteral("Dashboard  ›  <b>DOCUMENT PREVIEW</b>"), bar));
    barLayout->addStretch();
    barLayout->addWidget(refreshButton);
    layout->addWidget(bar);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });
    connect(refreshButton, &QPushButton::clicked, &_state, &DocumentViewerScreenState::_loadDocumentHistory);

    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));
    auto* page = new QWidget(_body);
    auto* pageLayout = new QVBoxLayout(page);

    auto* filter = new QHBoxLayout;
    auto* rangeIcon = new QLabel(page);
    rangeIcon->setPixmap(Icons::icon(Icons::dateRange, kGrey).pixmap(20, 20));
    auto* caption = new QLabel(QStringLiteral("Period Filter:"), page);
    caption->setStyleSheet(QStringLiteral("font-weight: bold; color: #0f172a;"));
    _fromButton = new QPushButton(Icons::icon(Icons::dateRange, QColor(0x0f, 0x17, 0x2a)), QString(), page);
    KeyFocus::entry(_fromButton);
    _toButton = new QPushButton(Icons::icon(Icons::dateRange, QColor(0x0f, 0x17, 0x2a)), QString(), page);
    auto* run = new QPushButton(Icons::icon(Icons::tune, Qt::white), QStringLiteral("RUN FILTER"), page);
    run->setStyleSheet(QStringLiteral("QPushButton { background: #0f172a; color: white; font-weight: bold; padding: 6px 12px; "
                                      "border-radius: 4px; }"));
    filter->addWidget(rangeIcon);
    filter->addWidget(caption);
    filter->addWidget(_fromButton);
    filter->addWidget(_toButton);
    filter->addWidget(run);
    filter->addStretch();
    pageLayout->addLayout(filter);
    connect(_fromButton, &QPushButton::clicked, this, [this] { _pickDate(true); });
    connect(_toButton, &QPushButton::clicked, this, [this] { _pickDate(false); });
    connect(run, &QPushButton::clicked, &_state, &DocumentViewerScreenState::_applyTimelineChronologicalRangeFilters);

    auto* panes = new QHBoxLayout;
    _listStack = new QStackedWidget(page);
    _listStack->addWidget(note(QStringLiteral("No documents matched filter metrics."), _listStack));
    _list = new StatementLinesModel({QStringLiteral("Document"), QStringLiteral("Party"), QStringLiteral("Amount")}, 2, this);
    _listView = new StatementTableView(_list, {2.2, 2.6, 1.6}, _listStack);
    _listStack->addWidget(_listView);
    // The list and the sheet share the width 4 to 6 through their stretch factors.
    panes->addWidget(_listStack, 4);
    // The row is checked against the current documents before it is used as an index. A click
    // passes the document on even when it is already the selected one, unlike the row handler
    // below.
    connect(_listView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() < _state.shownDocuments().size())
            _state._handleSelectDocument(_state.shownDocuments().at(index.row()));
    });
    // Follows the current row, so moving with the arrow keys opens documents as well. An invalid
    // index has row -1 and is ignored, and comparing ids avoids selecting the held document a
    // second time.
    connect(_listView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        const auto* selected = _state.selectedDocument();
        if (index.row() >= 0 && index.row() < _state.shownDocuments().size()
            && (!selected || selected->id != _state.shownDocuments().at(index.row()).id))
            _state._handleSelectDocument(_state.shownDocuments().at(index.row()));
    });
    // The next page is read when the list is scrolled to its end.
    connect(_listView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == _listView->verticalScrollBar()->maximum())
            _state.fetchMore();
    });

    _panel = new QStackedWidget(page);
    _panel->addWidget(note(QStringLiteral("Select an document entry row to parse system logs."), _panel));
    auto* sheet = new QFrame(_panel);
    sheet->setObjectName(QStringLiteral("sheet"));
    // Limited to the sheet by name because QLabel is a QFrame too: an unqualified rule would draw
    // the border around the labels inside as well.
    sheet->setStyleSheet(QStringLiteral("#sheet { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* sheetLayout = new QVBoxLayout(sheet);
    auto* head = new QHBoxLayout;
    auto* headLeft = new QVBoxLayout;
    _title = new QLabel(sheet);
    _title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 18px;").arg(kAccent.name()));
    _number = new QLabel(sheet);
    _number->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: bold;"));
    _date = new QLabel(sheet);
    _date->setStyleSheet(QStringLiteral("color: #475569;"));
    headLeft->addWidget(_title);
    headLeft->addWidget(_number);
    headLeft->addWidget(_date);
    _payment = new QLabel(sheet);
    _payment->setStyleSheet(QStringLiteral("background: #e3f2fd; color: #1565c0; font-weight: bold; padding: 4px 8px; "
                                           "border-radius: 4px;"));
    head->addLayout(headLeft, 1);
    head->addWidget(_payment, 0, Qt::AlignTop);
    sheetLayout->addLayout(head);
    auto* rule = new QFrame(sheet);
    rule->setFrameShape(QFrame::HLine);
    sheetLayout->addWidget(rule);
    _party = new QLabel(sheet);
    // Set explicitly because the text is assembled as HTML with escaped values; automatic
    // detection would depend on what the text looks like.
    _party->setTextFormat(Qt::RichText);
    // A long address or job title wraps inside the sheet instead of widening it or being clipped.
    _party->setWordWrap(true);
    sheetLayout->addWidget(_party);
    _job = new QLabel(sheet);
    _job->setWordWrap(true);
    _job->setStyleSheet(QStringLiteral("background: #fff7ed; color: #9a3412; padding: 6px; border-radius: 4px;"));
    sheetLayout->addWidget(_job);
    _lineStack = new QStackedWidget(sheet);
    _lineStack->addWidget(note(QStringLiteral("No line items linked to this document."), _lineStack));
    _lines = new StatementLinesModel({QStringLiteral("ITEM DESCRIPTION"), QStringLiteral("RATE"), QStringLiteral("QTY"),
                                      QStringLiteral("TOTAL")},
                                     1, this);
    auto* lineView = new StatementTableView(_lines, {5, 2, 2, 3}, _lineStack);
    lineView->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: bold; color: white; "
                                                               "background: #0f172a; border: none; padding: 6px; }"));
    _lineStack->addWidget(lineView);
    // The item cells hold two lines of text, the name and a detail, so the row heights are worked
    // out again whenever the model is reset.
    connect(_lines, &QAbstractItemModel::modelReset, lineView, &QTableView::resizeRowsToContents);
    sheetLayout->addWidget(_lineStack, 1);
    auto* footer = new QHBoxLayout;
    auto* audit = new QLabel(QStringLiteral("Quarvo Audit Control System\nComputer generated verification snapshot ledger."), sheet);
    audit->setStyleSheet(QStringLiteral("color: #94a3b8; font-size: 11px;"));
    _totals = new QLabel(sheet);
    _totals->setMinimumWidth(220); // wider for long amounts
    _totals->setTextFormat(Qt::RichText);
    footer->addWidget(audit, 1, Qt::AlignBottom);
    footer->addWidget(_totals);
    sheetLayout->addLayout(footer);
    _panel->addWidget(sheet);
    panes->addWidget(_panel, 6);
    pageLayout->addLayout(panes, 1);
    _body->addWidget(page);
    layout->addWidget(_body, 1);

    addScreenKey(this, QKeySequence(Qt::Key_F5), [this] { _state._loadDocumentHistory(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });

    // Connected before the load so that signals sent during it reach refresh. The direct call
    // first fills the date buttons and picks the stack pages from the state's starting values.
    connect(&_state, &DocumentViewerScreenState::changed, this, &DocumentViewerScreen::refresh);
    refresh();
    _state._loadDocumentHistory();
}

// Redraws the whole screen from the state, so it can run after any change. The list is filled
// before the current row is restored, and the sheet comes last.
void DocumentViewerScreen::refresh()
{
    const DocumentViewerScreenState& s = _state;
    _body->setCurrentIndex(s.isLoading() ? 0 : 1);
    // A fixed English locale keeps the month names the same whatever the system language is, as in
    // "From: 03-May-2024".
    const QLocale english(QLocale::English);
    _fromButton->setText(QStringLiteral("From: ") + english.toString(s.periodStart(), QStringLiteral("dd-MMM-yyyy")));
    _toButton->setText(QStringLiteral("To: ") + english.toString(s.periodEnd(), QStringLiteral("dd-MMM-yyyy")));

    const DocumentArchive::Document* selected = s.selectedDocument();
    QList<StatementLine> entries;
    entries.reserve(s.shownDocuments().size());
    // Stays -1 when nothing is selected or when the selected document is not among the shown ones;
    // the list then gets no current row from here, but a selected document still has its sheet
    // shown.
    int selectedRow = -1;
    for (const DocumentArchive::Document& d : s.shownDocuments()) {
        const bool isSelected = selected && selected->id == d.id;
        const bool opening = DocumentViewerScreenState::isOpeningStock(d);
        // Stock adjustments and labour vouchers carry no payment, so their number stands without a
        // bracketed tag.
        const bool unpaid = DocumentArchive::isStockAdjustment(d.voucherType) || DocumentArchive::isLabourVoucher(d.voucherType);
        const QString tag = unpaid ? QString()
                                   : QStringLiteral("  [") + (opening ? QStringLiteral("OPENING STOCK") : DocumentViewerScreenState::paymentShown(d))
                                         + QLatin1Char(']');
        // The id stands in for a missing number: id 17 with a cash payment reads "VCH-17  [CASH]".
        // Taking ten characters of the date drops a time part, so "2024-05-03T10:15" is listed as
        // "2024-05-03".
        StatementLine line{{textOr(d.voucherNumber, QStringLiteral("VCH-%1").arg(d.id)) + tag,
                            DocumentViewerScreenState::listedParty(d) + QStringLiteral("\nDate: ") + d.voucherDate.toString().left(10),
                            s.amount(d.totalAmount)}};
        line.boldColumn = 0;
        if (isSelected) {
            selectedRow = int(entries.size());
            line.background = QColor(0xe3, 0xf2, 0xfd);
            line.cellForeground = {kAccent, QColor(), kAccent};
        }
        entries << line;
    }
    _list->setLines(entries);
    _listView->resizeRowsToContents();
    _listStack->setCurrentIndex(entries.isEmpty() ? 0 : 1);
    // The index is taken from the model after setLines, since one from before would belong to the
    // old rows. It is set only when it differs, so the view is not moved without need.
    if (selectedRow >= 0 && _listView->currentIndex().row() != selectedRow) {
        // Moving the current row would otherwise call the row handler from inside refresh; here
        // the change comes from the state and must not be sent back to it.
        const QSignalBlocker block(_listView->selectionModel());
        _listView->setCurrentIndex(_list->index(selectedRow, 0));
    }
    _panel->setCurrentIndex(selected ? 1 : 0);
    if (selected)
        _buildRightDetailPanelContainer();
}

// Fills the sheet for the selected document. It dereferences selectedDocument without a check, so
// it may be called only while one is selected, as refresh makes sure. It sets every label of the
// sheet on each run because they still hold the previous document's text.
void DocumentViewerScreen::_buildRightDetailPanelContainer()
{
    const DocumentViewerScreenState& s = _state;
    const DocumentArchive::Document& d = *s.selectedDocument();
    const DocumentArchive::Details& details = s.details();
    const bool opening = DocumentViewerScreenState::isOpeningStock(d);
    _title->setText(s.documentTitle(d));
    // Leaves before the party, tax and payment parts, which do not apply; the called method fills
    // the remaining labels and the line table itself.
    if (DocumentArchive::isStockAdjustment(d.voucherType)) {
        _buildStockAdjustmentSheet(d, details);
        return;
    }
    _number->setText(QLatin1Char('#') + textOr(d.voucherNumber, QStringLiteral("N/A")));
    _date->setText(QStringLiteral("Voucher Date: ") + d.voucherDate.toString().section(QLatin1Char('T'), 0, 0));
    const bool labour = DocumentArchive::isLabourVoucher(d.voucherType);
    // Opening stock is tested first, then labour, and only what remains shows a payment mode.
    _payment->setText(opening ? QStringLiteral("OPENING STOCK")
                      : labour ? QStringLiteral("JOB LABOUR")
                               : QStringLiteral("PAYMENT: ") + DocumentViewerScreenState::paymentShown(d));

    const bool walkIn = DocumentViewerScreenState::isWalkInSale(d);
    // Looks for a party value in order: the account's own field if it is not null, then the value
    // joined to the document, then the fallback. A walk-in sale skips the joined value. For
    // example, a known party whose account has no phone shows the document's partyPhone, or "N/A"
    // if that is missing too.
    const auto partyValue = [&](const char* accountKey, const QVariant& joined, const QString& fallback) {
        if (details.party) {
            const QVariant own = details.party->value(QString::fromLatin1(accountKey));
            if (!own.isNull())
                return own.toString();
        }
        return walkIn ? fallback : textOr(joined, fallback);
    };
    const DocumentViewerScreenState::PartyKind kind = DocumentViewerScreenState::partyKind(d);
    QStringList party{QStringLiteral("<span style='color:#64748b; font-size:11px; font-weight:bold'>%1</span>")
                          .arg(DocumentViewerScreenState::partyCaption(kind)),
                      QStringLiteral("<b>%1</b>").arg(partyValue("name", d.partyName, DocumentViewerScreenState::listedParty(d))
                                                          .toUpper()
                                                          .toHtmlEscaped()),
                      QStringLiteral("Phone Contact: ") + partyValue("phone", d.partyPhone, QStringLiteral("N/A")).toHtmlEscaped()};
    const QString place = s.placeOfSupply(d, details);
    if (!place.isEmpty())
        party << QStringLiteral("Place of Supply: ") + place.toHtmlEscaped();
    if (details.party && !details.party->value(QStringLiteral("gstin")).isNull())
        party << TaxRegime::taxNumberLabel(s.taxRegime()) + QStringLiteral(" Profile: ") + details.party->value(QStringLiteral("gstin")).toString().toHtmlEscaped();
    // Replaces the whole list built above, because opening stock has no party to show; the labour
    // case below does the same.
    if (opening)
        party = {QStringLiteral("<span style='color:#64748b; font-size:11px; font-weight:bold'>STOCK BROUGHT INTO THE BOOKS:</span>"),
                 QStringLiteral("<b>OPENING STOCK</b>")};
    if (labour)
        party = {QStringLiteral("<span style='color:#64748b; font-size:11px; font-weight:bold'>JOB LABOUR</span>"),
                 QStringLiteral("Labour charged to the job card: no party, no payment.")};
    _party->setText(party.join(QStringLiteral("<br>")));

    // Labour vouchers are treated as service documents from here on, so they show the job card and
    // a cost head per line in place of a tax rate.
    const bool service = DocumentViewerScreenState::_isServiceDocument(d.voucherType) || labour;
    // Set on every run, since the label may still be visible from the previous document. It needs
    // both a service document and a job card that was found.
    _job->setVisible(service && details.jobCard.has_value());
    if (service && details.jobCard)
        _job->setText(QStringLiteral("JOB NO: %1    JOB: %2")
                          .arg(details.jobCard->value(QStringLiteral("job_no")).toString(),
                               details.jobCard->value(QStringLiteral("job_title")).toString()));

    QList<StatementLine> lines;
    for (const DocumentArchive::DisplayLine& line : details.lines) {
        const QString detail = service ? QStringLiteral("Cost Head: ") + line.costHead
                                       : QStringLiteral("Tax Config Rate: ")
                                             + (line.taxPercent ? NumberText::real(*line.taxPercent) + QLatin1Char('%') : CompanyCurrency::notRead());
        StatementLine row{{line.name + QLatin1Char('\n') + detail, s.rate(line.price),
                           DocumentViewerScreenState::quantity(line.qty) + QLatin1Char(' ') + line.unit, s.amount(line.total())}};
        row.boldColumn = 0;
        lines << row;
    }
    _lines->setLines(lines);
    _lineStack->setCurrentIndex(lines.isEmpty() ? 0 : 1);

    const auto row = [&s](const QString& label, const std::optional<double>& value, bool isBold = false) {
        return totalsRow(label, s.amount(value), isBold);
    };
    // A figure that cannot be read is shown as "—", and so is what is worked out from it.
    const auto shownIf = [](const std::optional<double>& value) { return !value || *value > 0; };
    QString totals = QStringLiteral("<table width='100%'>");
    // Lines less the discount make the taxable subtotal.
    if (shownIf(d.discountAmount))
        totals += row(QStringLiteral("Less Discount:"), d.discountAmount);
    // The total includes tax, so the taxable part is what is left without it: 1180 with CGST 90,
    // SGST 90, IGST 0 and VAT 0 gives 1000. If one of the five figures is missing, the subtotal
    // stays unset instead of being worked out as if that figure were zero.
    std::optional<double> subtotal;
    if (d.totalAmount && d.cgstTotal && d.sgstTotal && d.igstTotal && d.vatTotal)
        subtotal = *d.totalAmount - (*d.cgstTotal + *d.sgstTotal + *d.igstTotal + *d.vatTotal);
    totals += row(QStringLiteral("Taxable Subtotal:"), subtotal);
    // A tax of exactly zero gets no row, so a sale within one state shows CGST and SGST without
    // empty IGST and VAT rows, while an unread figure keeps its row.
    for (const auto& [label, value] : {std::pair{QStringLiteral("CGST Central:"), d.cgstTotal},
                                       std::pair{QStringLiteral("SGST State:"), d.sgstTotal},
                                       std::pair{QStringLiteral("IGST Inter-state:"), d.igstTotal},
                                       std::pair{QStringLiteral("VAT Aggregate:"), d.vatTotal}})
        if (shownIf(value))
            totals += row(label, value);
    totals += QStringLiteral("<tr><td colspan='2'><hr></td></tr>");
    totals += row(QStringLiteral("NET INCLUSIVE TOTAL:"), d.totalAmount, true);
    _totals->setText(totals + QStringLiteral("</table>"));
}

// A stock adjustment has no party and no tax: its lines are counted gains and losses, and its total is their net
// value with its direction, as the books hold it.
void DocumentViewerScreen::_buildStockAdjustmentSheet(const DocumentArchive::Document& d, const DocumentArchive::Details& details)
{
    // Works on the arguments passed by the caller and sets the same labels as the general sheet,
    // so nothing of the document shown before remains.
    const DocumentViewerScreenState& s = _state;
    const int decimals = s.currency().decimals;
    _number->setText(QLatin1Char('#') + textOr(d.voucherNumber, QStringLiteral("N/A")));
    _date->setText(QStringLiteral("Voucher Date: ") + d.voucherDate.toString().section(QLatin1Char('T'), 0, 0));
    _payment->setText(QStringLiteral("STOCK COUNT"));
    _party->setText(QStringLiteral("<span style='color:#64748b; font-size:11px; font-weight:bold'>STOCK ADJUSTMENT</span><br>"
                                   "Counted stock set against the books: no party, no tax."));
    _job->setVisible(false);

    QList<StatementLine> lines;
    // Gains and losses are kept apart as positive sums in minor units, and the direction comes
    // from their difference at the end.
    qint64 gains = 0, losses = 0;
    bool unread = false; // a line's value cannot be read: the sums are not shown
    for (const DocumentArchive::DisplayLine& line : details.lines) {
        // A multiplier of zero counts as a gain.
        const bool gain = line.stockMultiplier >= 0;
        std::optional<double> value;
        if (const std::optional<double> total = line.total()) {
            // Each line is rounded to minor units before it is added, and the rounded value is
            // also the one displayed, so the shown lines add up exactly to the shown sums.
            const qint64 units = Money::minor(*total, decimals);
            (gain ? gains : losses) += units;
            value = Money::fromMinor(units, decimals);
        } else {
            // One unreadable line is enough to withhold both sums, the net value and its
            // direction, since a partial sum would look complete. The other lines still show their
            // own amounts.
            unread = true;
        }
        StatementLine row{{line.name + QStringLiteral("\nDirection: ") + (gain ? QStringLiteral("INFLOW") : QStringLiteral("OUTFLOW")),
                           s.rate(line.price), DocumentViewerScreenState::quantity(line.qty) + QLatin1Char(' ') + line.unit,
                           (gain ? QStringLiteral("+ ") : QStringLiteral("- ")) + s.amount(value)}};
        row.boldColumn = 0;
        lines << row;
    }
    _lines->setLines(lines);
    _lineStack->setCurrentIndex(lines.isEmpty() ? 0 : 1);

    const qint64 net = gains - losses;
    // With two decimals, gains of 500.00 and losses of 120.50 give 50000 - 12050 = 37950, shown as
    // 379.50 INFLOW. A net of zero has no direction word.
    const QString direction = unread ? QString() : net > 0 ? QStringLiteral(" INFLOW") : net < 0 ? QStringLiteral(" OUTFLOW") : QString();
    const auto sum = [unread, decimals](qint64 units) { return unread ? std::nullopt : std::optional(Money::fromMinor(units, decimals)); };
    QString totals = QStringLiteral("<table width='100%'>");
    totals += totalsRow(QStringLiteral("Stock In (Inflow):"), s.amount(sum(gains)));
    totals += totalsRow(QStringLiteral("Stock Out (Outflow):"), s.amount(sum(losses)));
    totals += QStringLiteral("<tr><td colspan='2'><hr></td></tr>");
    // The amount is shown without a sign because the word after it tells the direction: a net of
    // -2500 becomes 25.00 OUTFLOW with two decimals.
    totals += totalsRow(QStringLiteral("NET ADJUSTMENT VALUE:"), s.amount(sum(net < 0 ? -net : net)) + direction, true);
    _totals->setText(totals + QStringLiteral("</table>"));
}

// Gives the sheet's labels as plain text, one after the other, with the job text last. The item
// lines are not part of it.
QString DocumentViewerScreen::sheetText() const
{
    QStringList texts{_title->text(), _number->text(), _date->text(), _payment->text()};
    for (const QLabel* rich : {_party, _totals}) {
        // These two labels hold HTML, so a text document strips the tags and turns entities such
        // as "&amp;" back into characters.
        QTextDocument doc;
        doc.setHtml(rich->text());
        texts << doc.toPlainText();
    }
    // isHidden tells only whether the label itself was hidden, whereas isVisible would also be
    // false while the screen is not on display and the job text would be lost.
    if (!_job->isHidden())
        texts << _job->text();
    return texts.join(QLatin1Char('\n'));
}

// One method serves both date buttons, with start choosing the bound to read and to set. The
// dialog opens on the bound's present date and is given 1 January 2020 and 1 January 2035 as its
// limits.
void DocumentViewerScreen::_pickDate(bool start)
{
    const QDate current = start ? _state.periodStart() : _state.periodEnd();
    DatePickerDialog dialog(this, start ? QStringLiteral("From") : QStringLiteral("To"), current, QDate(2020, 1, 1),
                            QDate(2035, 1, 1));
    // Closing the dialog without accepting leaves the period unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (start)
        _state.setPeriodStart(dialog.selectedDate());
    else
        _state.setPeriodEnd(dialog.selectedDate());
}
