/*
 * Builds the ageing page and redraws it from its state object. The constructor lays out a bar with
 * the type switch and print button above a stack of three pages, connects the state's changed() to
 * refresh(), and then starts the first load. A click on the switch goes to the state, which
 * recomputes and emits, so new figures reach the widgets through refresh(). Printing asks the
 * state for the PDF bytes and opens them in the preview page.
 */
#include "presentation/reports/global_customer_ageing_screen.h"
#include "presentation/framework/key_focus.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/printing/pdf_preview_screen.h"
#include "presentation/reports/statement_lines_model.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QUARVO_REGISTER_SCREEN(GlobalCustomerAgingScreen);

namespace {

const QColor kDark(0x0f, 0x17, 0x2a);
const QColor kGreen(0x2e, 0x7d, 0x32);
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kGrey(0x94, 0xa3, 0xb8);

// Gives an invalid QColor for zero and above, so red is asked for negative buckets alone.
QColor bucketColour(double amount)
{
    return amount < 0 ? kRed : QColor();
}

} // namespace

GlobalCustomerAgingScreen::GlobalCustomerAgingScreen(QWidget* parent) : QWidget(parent)
{
    // Set before the load at the end of this constructor, because a failed load reports through
    // it.
    _state.setUserReport(&_report);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setStyleSheet(QStringLiteral("background: #0f172a; color: white;"));
    auto* barLayout = new QHBoxLayout(bar);
    auto* back = new QPushButton(Icons::icon(Icons::arrowBack, Qt::white), QString(), bar);
    KeyFocus::leaving(back);
    back->setToolTip(QStringLiteral("Back"));
    back->setFlat(true);
    _title = new QLabel(bar);
    _title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: white;"));
    _customers = new QPushButton(QStringLiteral("CUSTOMERS"), bar);
    _suppliers = new QPushButton(QStringLiteral("SUPPLIERS"), bar);
    auto* printButton = new QPushButton(Icons::icon(Icons::print, Qt::white), QString(), bar);
    printButton->setToolTip(QStringLiteral("PRINT AGEING "));
    printButton->setFlat(true);
    barLayout->addWidget(back);
    barLayout->addWidget(_title);
    barLayout->addStretch();
    barLayout->addWidget(_customers);
    barLayout->addWidget(_suppliers);
    barLayout->addWidget(printButton);
    layout->addWidget(bar);
    connect(back, &QPushButton::clicked, this, [this] { AppNavigator::close(this); });
    connect(_customers, &QPushButton::clicked, this, [this] { _state.setAccountType(QStringLiteral("CUSTOMER")); });
    connect(_suppliers, &QPushButton::clicked, this, [this] { _state.setAccountType(QStringLiteral("SUPPLIER")); });
    connect(printButton, &QPushButton::clicked, this, &GlobalCustomerAgingScreen::print);
    // Kept as a member so that refresh() can disable printing during a load and after a failed
    // one.
    _printButton = printButton;

    // The order of the pages counts, as refresh() picks them by index: 0 busy, 1 table, 2 failure.
    _body = new QStackedWidget(this);
    _body->addWidget(busyPage(_body));

    auto* card = new QWidget(_body);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    _lines = new StatementLinesModel({QStringLiteral("Code"), QStringLiteral("Customer Name"), QStringLiteral("0 - 30 Days"),
                                      QStringLiteral("31 - 60 Days"), QStringLiteral("61 - 90 Days"),
                                      QStringLiteral("Over 90 Days"), QStringLiteral("Total Balance")},
                                     2, this);
    // Seven numbers for the seven headings above; a column added there needs an entry here, and a
    // cell and a colour in refresh().
    auto* view = new StatementTableView(_lines, {1, 4, 2, 2, 2, 2, 3}, card);
    view->setAlternatingRowColors(true);
    _empty = new QLabel(card);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #64748b; font-size: 14px; padding: 24px;"));
    cardLayout->addWidget(view, 1);
    // The note sits below the table instead of replacing it, since the totals row is there even
    // without parties.
    cardLayout->addWidget(_empty);
    _body->addWidget(card);
    _failure = failurePage(_body);
    _body->addWidget(_failure);
    layout->addWidget(_body, 1);

    addScreenKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });

    connect(&_state, &GlobalCustomerAgingScreenState::changed, this, &GlobalCustomerAgingScreen::refresh);
    // Sets the title, the switch and the busy page before the load. The load comes after the
    // connection, so its signals reach refresh().
    refresh();
    _state._generateGlobalAgingPipeline();
}

void GlobalCustomerAgingScreen::refresh()
{
    const GlobalCustomerAgingScreenState& s = _state;
    const bool customers = s.accountType() == QLatin1String("CUSTOMER");
    const QString active = QStringLiteral("QPushButton { background: #ea580c; color: white; font-weight: bold; padding: 6px 12px; "
                                          "border-radius: 4px; }");
    const QString idle = QStringLiteral("QPushButton { background: #334155; color: #e2e8f0; font-weight: bold; padding: 6px 12px; "
                                        "border-radius: 4px; }");
    _customers->setStyleSheet(customers ? active : idle);
    _suppliers->setStyleSheet(customers ? idle : active);
    const bool failed = !s.loadFailure().isEmpty();
    _failure->setText(QStringLiteral("Unable to load the ageing report: ") + s.loadFailure());
    // Loading goes before failure, because the reason of an earlier failed load is held until a
    // later load succeeds.
    _body->setCurrentIndex(s.isLoading() ? 0 : failed ? 2 : 1);
    _printButton->setEnabled(!s.isLoading() && !failed);
    // The count follows the rows once they have arrived.
    if (!s.isLoading())
        _shownCount = int(s.rows().size());
    _title->setText(failed ? QStringLiteral("AGEING REPORT") : QStringLiteral("AGEING REPORT - (%1 ENTITIES)").arg(_shownCount));
    // The table keeps its earlier lines behind the busy page until the load ends.
    if (s.isLoading())
        return;

    _lines->setHeading(1, customers ? QStringLiteral("Customer Name") : QStringLiteral("Supplier Name"));
    // Gives the five texts of columns 2 to 6, for a party and for the totals row alike.
    const auto amounts = [&](const BillAgeing::Buckets& b) {
        return QStringList{s._formatCurrency(b.age30()), s._formatCurrency(b.age60()), s._formatCurrency(b.age90()),
                           s._formatCurrency(b.ageAbove90()), s._formatCurrency(b.total())};
    };
    // One entry for each of the seven columns: code and name get no colour, and the caller passes
    // the total's colour because parties and the grand total treat zero differently.
    const auto colours = [](const BillAgeing::Buckets& b, const QColor& total) {
        return QList<QColor>{QColor(), QColor(), bucketColour(b.age30()), bucketColour(b.age60()), bucketColour(b.age90()),
                             bucketColour(b.ageAbove90()), total};
    };
    QList<StatementLine> lines;
    // One more than the parties, for the totals row.
    lines.reserve(s.rows().size() + 1);
    for (const PartyLedger::PartyAgeing& party : s.rows()) {
        const double total = party.buckets.total();
        // Two leading texts and five amounts fill the seven cells: code 12 named City Stores
        // starts with #12 and CITY STORES.
        StatementLine line{QStringList{QStringLiteral("#%1").arg(party.code), party.name.toUpper()} + amounts(party.buckets)};
        // A total of 150 is green, -150 red and 0 grey.
        line.cellForeground = colours(party.buckets, total > 0 ? kGreen : total < 0 ? kRed : kGrey);
        // Counted from 0, so this is the total balance.
        line.boldColumn = 6;
        lines << line;
    }
    const double grand = s.totals().total();
    StatementLine totals{QStringList{QString(), QStringLiteral("SYSTEM GRAND TOTALS")} + amounts(s.totals())};
    // Zero counts as green here, so the totals row of a report without parties is green, not grey.
    totals.cellForeground = colours(s.totals(), grand >= 0 ? kGreen : kRed);
    totals.labelForeground = kDark;
    totals.background = QColor(0xe3, 0xf2, 0xfd);
    totals.bold = true;
    lines << totals;
    _lines->setLines(lines);
    // Also set after a failed load, which leaves no rows, but then the failure page is the one on
    // show.
    _empty->setVisible(s.rows().isEmpty());
    _empty->setText(QStringLiteral("No %1 records mapped in ledger archives.").arg(s.accountType()));
}

void GlobalCustomerAgingScreen::print()
{
    // The PDF is built in this thread, so the cursor shows the wait. Qt stacks override cursors,
    // so each set needs its restore; the state turns a std::exception into an empty result, which
    // lets the restore below run.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<GlobalCustomerAgingScreenState::PrintOut> out = _state._triggerGlobalAgingPdfExport();
    QGuiApplication::restoreOverrideCursor();
    // An empty result has already been reported by the state, so nothing more is said here.
    if (out)
        AppNavigator::push(new PdfPreviewScreen(out->bytes, out->fileName));
}
