/*
 * Offers job cards in a searchable list and hands the chosen one to a callback. What differs
 * between uses comes in as options, and one ready-made set of them is built here. A change of the
 * search text runs the filter again and rebuilds the rows from its answer, which is kept in the
 * same order as the rows. A click, an activated row and Enter in the search field all end in one
 * handler, which finds the card by its row number, calls the pick callback and then accepts.
 */
#include "presentation/jobs/job_card_pick_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

JobCardPickOptions targetJobCardPickOptions(std::function<QList<QVariantMap>(const QString&)> filter,
                                            std::function<void(const QVariantMap&)> pick)
{
    JobCardPickOptions options;
    options.title = QStringLiteral("Select Target Job Card Reference");
    options.placeholder = QStringLiteral("Search by Job # or Project Title...");
    options.emptyText = QStringLiteral("No matching Job Cards found.");
    options.detail = [](const QVariantMap& job) {
        // Both values go into a single arg call, which fills the places in one pass: a title such
        // as "Pump %2" is shown as written instead of having the customer code put into it.
        return QStringLiteral("Title: %1 | Cust Code: %2")
            .arg(job.value(QStringLiteral("job_title")).toString(), job.value(QStringLiteral("customer_code")).toString());
    };
    options.filter = std::move(filter);
    options.pick = std::move(pick);
    return options;
}

JobCardPickDialog::JobCardPickDialog(JobCardPickOptions options, QWidget* parent, QSize size)
    : QDialog(parent), _options(std::move(options)), _search(new QLineEdit(this)), _list(new QListWidget(this)),
      _empty(new QLabel(_options.emptyText, this))
{
    setWindowTitle(_options.title);
    resize(size);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(_options.title);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(title);
    _search->setPlaceholderText(_options.placeholder);
    _search->setClearButtonEnabled(true);
    layout->addWidget(_search);
    _list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #e2e8f0; }"
                                        "QListWidget::item:selected { background: #dbeafe; }"));
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(_list, 1);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(_empty, 1);
    if (_options.closeButton) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        auto* close = new QPushButton(QStringLiteral("CLOSE"));
        // As an auto-default button CLOSE would also be pressed by Enter in the search field,
        // rejecting the dialog where a pick was meant.
        close->setAutoDefault(false);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(close);
        layout->addLayout(row);
    }
    connect(_search, &QLineEdit::textChanged, this, &JobCardPickDialog::refill);
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (_options.pick)
            _options.pick(_shown.value(_list->row(item)));
        accept();
    });
    connect(_list, &QListWidget::itemClicked, _list, &QListWidget::itemActivated);
    // Enter in the search field picks the highlighted job card.
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        if (_list->currentItem())
            emit _list->itemActivated(_list->currentItem());
    });
    refill();
}

void JobCardPickDialog::refill()
{
    _shown = _options.filter ? _options.filter(_search->text()) : QList<QVariantMap>();
    _list->clear();
    for (const QVariantMap& job : _shown) {
        auto* item = new QListWidgetItem(_list);
        // The label is rich text, so the values are escaped: a "<" in a title shows as a character
        // and does not start a tag.
        auto* label = new QLabel(QStringLiteral("<span style=\"font-family: monospace; font-weight: bold;\">%1</span><br>"
                                                "<span style=\"color: #475569;\">%2</span>")
                                     .arg(job.value(QStringLiteral("job_no")).toString().toHtmlEscaped(),
                                          (_options.detail ? _options.detail(job) : QString()).toHtmlEscaped()));
        label->setWordWrap(true);
        label->setContentsMargins(6, 4, 6, 4);
        // Lets the mouse through to the list beneath; otherwise a click on the label would not
        // become the list's itemClicked.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setSizeHint(label->sizeHint() + QSize(0, 8));
        _list->setItemWidget(item, label);
    }
    _list->setVisible(!_shown.isEmpty());
    _empty->setVisible(_shown.isEmpty());
    // With the first row current after each rebuild, Enter in the search field has a card to pick
    // without the arrow keys.
    if (!_shown.isEmpty())
        _list->setCurrentRow(0);
}
