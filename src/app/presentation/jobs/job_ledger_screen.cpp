/*
 * Shows the cost ledger of one job card: a searchable job list on the left, a card of postings for
 * each cost head on the right, and a footer with the subtotals and the overall total. The widgets
 * keep no data of their own. Search text and list choices go to the state object, whose changed()
 * signal leads to refresh(), and that rebuilds the list and the ledger from the state. Loading
 * waits until the screen is first shown.
 */
#include "presentation/jobs/job_ledger_screen.h"

#include "presentation/framework/app_navigator.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/widgets/icons.h"
#include "presentation/framework/screen_parts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kGreen = QStringLiteral("#15803d");
const QString kDark = QStringLiteral("#334155");

// Only amounts below zero are green: -150 is green, while 0 and 150 are dark.
QString amountColour(double value)
{
    return value < 0 ? kGreen : kDark;
}

// The label is created without a parent, so the caller must hand it to a layout or a table cell,
// which then takes ownership.
QLabel* styled(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    return label;
}

} // namespace

// Both panels and the footer must be built before refresh() runs at the end, since it uses their
// widgets without null checks.
JobLedgerScreen::JobLedgerScreen(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dashboardTitleBar(this, QStringLiteral("JOB LEDGER")));
    _body = new QStackedWidget;
    // The order of the pages matters: refresh() selects the busy page as index 0 and the content,
    // added further down, as index 1.
    _body->addWidget(busyPage(_body));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* regions = new QHBoxLayout;
    regions->addWidget(_buildLeftJobSelectionPanel(), 1);
    regions->addWidget(_buildRightLedgerWorkspacePanel(), 3);
    column->addLayout(regions, 1);

    // _buildStickyOverallFooterSummaryBar: the head chips (scrolling sideways) and the overall total.
    _footer = new QWidget;
    // The style below selects by this name, so its background and border apply to the footer alone
    // and not to the labels inside it.
    _footer->setObjectName(QStringLiteral("ledgerFooter"));
    _footer->setStyleSheet(QStringLiteral("#ledgerFooter { background: #f8fafc; border-top: 1px solid #e2e8f0; }"));
    auto* footerRow = new QHBoxLayout(_footer);
    auto* chipArea = new QScrollArea;
    chipArea->setWidgetResizable(true);
    chipArea->setFrameShape(QFrame::NoFrame);
    chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipArea->setFixedHeight(44);
    auto* chipHolder = new QWidget;
    _chips = new QHBoxLayout(chipHolder);
    _chips->setContentsMargins(0, 0, 0, 0);
    chipArea->setWidget(chipHolder);
    footerRow->addWidget(chipArea, 1);
    _overall = styled(QString(), QStringLiteral("font-weight: bold; font-size: 16px; color: #c2410c;"));
    footerRow->addWidget(_overall);
    column->addWidget(_footer);
    _body->addWidget(content);
    layout->addWidget(_body, 1);

    connect(&_state, &JobLedgerScreenState::changed, this, &JobLedgerScreen::refresh);
    // Set before the first load, which showEvent() starts, so that the state can already report to
    // the user by then.
    _state.setUserReport(&_report);
    addScreenKey(this, QKeySequence(Qt::Key_Escape), [this] { AppNavigator::close(this); });
    refresh();
}

// List and "no matching" label share the same place in the layout; refresh() shows exactly one of
// them.
QWidget* JobLedgerScreen::_buildLeftJobSelectionPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(styled(QStringLiteral("Project Selector Desk"), QStringLiteral("font-weight: bold; font-size: 15px;")));
    _search = new QLineEdit;
    _search->setPlaceholderText(QStringLiteral("Search Job Code or Project Title..."));
    _search->setClearButtonEnabled(true);
    layout->addWidget(_search);
    _jobs = new QListWidget;
    _jobs->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #e2e8f0; }"
                                        "QListWidget::item:selected { background: #ffedd5; }"));
    layout->addWidget(_jobs, 1);
    _noJobs = styled(QStringLiteral("No matching job records found."), QStringLiteral("color: #64748b;"));
    _noJobs->setAlignment(Qt::AlignCenter);
    layout->addWidget(_noJobs, 1);
    connect(_search, &QLineEdit::textChanged, &_state, &JobLedgerScreenState::_filterJobsSearchQueue);
    // Enter in the search field moves to the list, where a job can be picked by keyboard.
    connect(_search, &QLineEdit::returnPressed, this, [this] { _jobs->setFocus(); });
    // The row number serves as index into shownJobs(), which holds because refresh() adds the
    // items in that order. The item must not be used after selectJob(): a changed() from the state
    // makes refresh() clear the list and delete it.
    connect(_jobs, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        _state.selectJob(_state.shownJobs().value(_jobs->row(item)));
    });
    // Passes a single click on as an activation, so mouse and keyboard share the handler above.
    connect(_jobs, &QListWidget::itemClicked, _jobs, &QListWidget::itemActivated);
    return panel;
}

// Creates only the empty scrolling area. Its layout is kept in a member because rebuildLedger()
// empties and refills it.
QWidget* JobLedgerScreen::_buildRightLedgerWorkspacePanel()
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _ledgerArea = new QWidget;
    _ledgerLayout = new QVBoxLayout(_ledgerArea);
    scroll->setWidget(_ledgerArea);
    return scroll;
}

// Qt sends a show event each time the screen reappears; the flag limits the load to the first one.
void JobLedgerScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    _state._bootstrapLedgerScreen();
    _search->setFocus();
}

// Rebuilds the whole list each time, so highlights come from the state's selected job and not from
// the list's own selection, which is lost with clear().
void JobLedgerScreen::refresh()
{
    _body->setCurrentIndex(_state.isBusy() ? 0 : 1);
    const std::optional<QVariantMap>& selected = _state.selectedJob();
    // -1 stands for no selection and is compared with the job ids below.
    const qint64 selectedId = selected ? selected->value(QStringLiteral("id")).toLongLong() : -1;
    _jobs->clear();
    for (const QVariantMap& job : _state.shownJobs()) {
        const QString title = job.value(QStringLiteral("job_title")).toString();
        const bool chosen = job.value(QStringLiteral("id")).toLongLong() == selectedId;
        auto* item = new QListWidgetItem(_jobs);
        item->setIcon(Icons::icon(Icons::assignment, chosen ? QColor(0xea, 0x58, 0x0c) : QColor(0x94, 0xa3, 0xb8)));
        // The label reads its text as HTML, so number and title are escaped. The title is
        // shortened first, as cutting afterwards could split an entity such as &amp;. The space
        // for it is the list width less 48, but at least 80: a width of 300 gives 252, a width of
        // 100 gives 80.
        auto* label = new QLabel(QStringLiteral("<b style=\"color:%1\">%2</b><br><span style=\"color:#64748b\">%3</span>")
                                     .arg(chosen ? QStringLiteral("#ea580c") : QStringLiteral("#0f172a"),
                                          job.value(QStringLiteral("job_no")).toString().toHtmlEscaped(),
                                          _jobs->fontMetrics()
                                              .elidedText(title.isEmpty() ? QStringLiteral("General Maintenance") : title,
                                                          Qt::ElideRight, std::max(80, _jobs->viewport()->width() - 48))
                                              .toHtmlEscaped()));
        label->setContentsMargins(26, 4, 6, 4);
        // Lets clicks through to the list; otherwise the label covering the row would take them
        // and no job would be chosen.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The list does not size a row by its widget, so the height has to be given to the item.
        item->setSizeHint(label->sizeHint() + QSize(0, 8));
        _jobs->setItemWidget(item, label);
        if (chosen)
            item->setBackground(QColor(0xff, 0xed, 0xd5));
    }
    _jobs->setVisible(!_state.shownJobs().isEmpty());
    _noJobs->setVisible(_state.shownJobs().isEmpty());
    rebuildLedger();
}

// Throws away the previous cards and chips and builds them anew, ending early when no job is
// selected or its ledger was not read.
void JobLedgerScreen::rebuildLedger()
{
    // takeAt() only detaches an entry, so both the widget and its layout item are deleted here.
    // The stretch at the end has no widget, and deleting the null pointer does nothing.
    while (QLayoutItem* item = _ledgerLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    while (QLayoutItem* item = _chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<QVariantMap>& job = _state.selectedJob();
    // Without a job there is nothing to total, so the footer is hidden with its chips.
    _footer->setVisible(job.has_value());
    if (!job) {
        auto* prompt = styled(QStringLiteral("Load a reference card component from the search deck."), QStringLiteral("color: #64748b;"));
        prompt->setAlignment(Qt::AlignCenter);
        _ledgerLayout->addWidget(prompt, 1);
        return;
    }
    // _buildJobMetadataStickyHeader
    const QString title = job->value(QStringLiteral("job_title")).toString();
    _ledgerLayout->addWidget(styled(QStringLiteral("STATEMENT CARD: ") + job->value(QStringLiteral("job_no")).toString(),
                                    QStringLiteral("font-weight: bold; font-size: 17px; color: #0f172a;")));
    _ledgerLayout->addWidget(styled(QStringLiteral("Linked Project Title Summary: ") +
                                        (title.isEmpty() ? QStringLiteral("Asset Management Activity") : title),
                                    QStringLiteral("color: #475569;")));
    const QList<JobLedgerHeadGroup> groups = _state.groups();
    // Tested before the empty case, because an unread ledger could otherwise pass for one without
    // postings. The footer stays visible, without chips, and says that the total is not available.
    if (!_state.ledgerRead()) {
        // Nothing is shown as a figure that was not read: no "zero postings", no total.
        _ledgerLayout->addWidget(styled(QStringLiteral("The ledger of this job card could not be read."),
                                        QStringLiteral("color: #b91c1c; padding: 16px;")));
        _ledgerLayout->addStretch(1);
        _overall->setText(QStringLiteral("OVERALL JOB WIP TOTAL: not available"));
        return;
    }
    if (groups.isEmpty())
        _ledgerLayout->addWidget(styled(QStringLiteral("Zero ledger postings attributed against this project reference key."),
                                        QStringLiteral("color: #64748b; padding: 16px;")));
    // Each group yields a card with its table and a footer chip, both showing the same subtotal.
    for (const JobLedgerHeadGroup& group : groups) {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("headCard"));
        card->setStyleSheet(QStringLiteral("#headCard { background: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
        auto* cardLayout = new QVBoxLayout(card);
        auto* heading = new QHBoxLayout;
        heading->addWidget(styled(QStringLiteral("COST DIVISION HEAD: ") + group.head, QStringLiteral("font-weight: bold;")));
        heading->addStretch();
        heading->addWidget(styled(QStringLiteral("Group Subtotal: ") + _state._formatAccountingAmount(group.subtotal),
                                  QStringLiteral("font-weight: bold; color: %1;").arg(amountColour(group.subtotal))));
        cardLayout->addLayout(heading);
        auto* table = new QTableWidget(int(group.rows.size()), 4);
        table->setHorizontalHeaderLabels({QStringLiteral("Posting Date"), QStringLiteral("Doc Type"),
                                          QStringLiteral("Narration Summary Details Log"), QStringLiteral("Valuation Amount")});
        table->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setFocusPolicy(Qt::NoFocus);
        table->setShowGrid(false);
        table->setWordWrap(false);
        table->setTextElideMode(Qt::ElideRight);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        // No scroll bar is needed, as the table is given its full height below.
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int row = 0; row < group.rows.size(); ++row) {
            const JobLedgerRow& line = group.rows.at(row);
            // The sign of the posting decides the colours of the row, unlike the subtotals, which
            // are coloured by their value.
            const bool credit = line.sign == -1;
            // The first ten characters are the day: "2024-03-15 09:20:00" shows as "2024-03-15".
            table->setItem(row, 0, new QTableWidgetItem(line.postingDate.left(10)));
            auto* chip = styled(line.voucherType, QStringLiteral("font-size: 10px; font-weight: bold; border-radius: 6px; padding: 1px 6px; %1")
                                                      .arg(credit ? QStringLiteral("background: #dcfce7; color: #15803d;")
                                                                  : QStringLiteral("background: #dbeafe; color: #1d4ed8;")));
            chip->setAlignment(Qt::AlignCenter);
            table->setCellWidget(row, 1, chip);
            table->setItem(row, 2, new QTableWidgetItem(line.narration));
            auto* value = new QTableWidgetItem(_state._formatAccountingAmount(line.signedAmount()));
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setForeground(credit ? QColor(0x15, 0x80, 0x3d) : QColor(0x0f, 0x17, 0x2a));
            table->setItem(row, 3, value);
        }
        table->resizeColumnsToContents();
        // The narration column is set to take the remaining width, while the other three keep to
        // their contents.
        table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        // Every row shown: the card grows with its table inside the scrolling ledger.
        int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
        // Adds the rows to the header and both frame edges: a header of 24, a frame of 1 and three
        // rows of 30 give 24 + 2 + 90 = 116.
        for (int row = 0; row < table->rowCount(); ++row)
            height += table->rowHeight(row);
        table->setFixedHeight(height);
        cardLayout->addWidget(table);
        _ledgerLayout->addWidget(card);

        _chips->addWidget(styled(QStringLiteral("%1: %2").arg(group.head, _state._formatAccountingAmount(group.subtotal)),
                                 QStringLiteral("background: white; border: 1px solid #cbd5e1; border-radius: 10px; padding: 3px 10px; "
                                                "font-weight: bold; color: %1;").arg(amountColour(group.subtotal))));
    }
    // Takes up the spare height so that a few cards stay at the top instead of being spread out.
    _ledgerLayout->addStretch(1);
    _chips->addStretch(1);
    _overall->setText(QStringLiteral("OVERALL JOB WIP TOTAL: ") + _state._formatAccountingAmount(_state.total()));
}

// Collects the shown texts in a fixed order: labels of the ledger area, including the document
// type chips inside the tables, then the amounts column, then the footer. Dates and narrations are
// table items and are left out.
QStringList JobLedgerScreen::ledgerTexts() const
{
    QStringList texts;
    for (const QLabel* label : _ledgerArea->findChildren<QLabel*>())
        texts << label->text();
    for (const QTableWidget* table : _ledgerArea->findChildren<QTableWidget*>())
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 3))
                texts << table->item(row, 3)->text();
    // isVisibleTo() asks whether the footer would show with the screen, so it also works before
    // the screen itself is on display. The footer is skipped when no job is selected or the busy
    // page is up.
    if (_footer->isVisibleTo(this))
        for (const QLabel* label : _footer->findChildren<QLabel*>())
            texts << label->text();
    return texts;
}

QUARVO_REGISTER_SCREEN(JobLedgerScreen);
