/*
 * Narrows a list of job cards by typed text and lets the user pick one in a modal dialog. The free
 * functions do the matching and the code-to-name lookup without touching a widget; the dialog
 * calls them from refill(), which runs once in the constructor and again on each change of the
 * search text. The list rows and _shown are rebuilt together in the same order, so a row number is
 * also the index of its job card. Clicks and Enter both end in the list's itemActivated signal,
 * whose handler stores the job card and closes the dialog.
 */
#include "presentation/service_billing/service_job_card_picker.h"

#include "presentation/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A null or missing value reads as empty text, so callers need only test for emptiness.
QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString serviceCustomerName(const QList<QVariantMap>& customers, const QVariant& code)
{
    if (code.isNull() || text(code).isEmpty())
        return {};
    // Codes are compared as text, so a code held as the number 12 finds an account whose code is
    // the string "12". The first match wins.
    for (const QVariantMap& customer : customers)
        if (text(customer.value(QStringLiteral("code"))) == text(code))
            return text(customer.value(QStringLiteral("name")));
    return {};
}

QList<QVariantMap> filterServiceJobCards(const QList<QVariantMap>& jobs, const QList<QVariantMap>& customers,
                                         const QString& search)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return jobs;
    QList<QVariantMap> shown;
    for (const QVariantMap& job : jobs) {
        const QVariant code = job.value(QStringLiteral("customer_code"));
        // One hit in any of the four texts is enough, and it may sit anywhere in them: "12" finds
        // job_no "JC-0123". The name lookup walks the customer list, so it stands last and runs
        // only when the cheaper tests fail.
        if (text(job.value(QStringLiteral("job_no"))).toLower().contains(needle)
            || text(job.value(QStringLiteral("job_title"))).toLower().contains(needle) || text(code).contains(needle)
            || serviceCustomerName(customers, code).toLower().contains(needle))
            shown << job;
    }
    return shown;
}

ServiceJobCardPickDialog::ServiceJobCardPickDialog(QList<QVariantMap> jobs, QList<QVariantMap> customers, QWidget* parent)
    : QDialog(parent), _jobs(std::move(jobs)), _customers(std::move(customers)), _search(new QLineEdit(this)),
      _count(new QLabel(this)), _list(new QListWidget(this)),
      _empty(new QLabel(QStringLiteral("No matching Job Cards found."), this))
{
    setWindowTitle(QStringLiteral("Select Job Card"));
    resize(620, 500);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Select Job Card"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #0f172a;"));
    auto* subtitle = new QLabel(QStringLiteral("Choose the Job / Cost Center for this invoice"), this);
    subtitle->setStyleSheet(QStringLiteral("color: #64748b;"));
    layout->addWidget(title);
    layout->addWidget(subtitle);
    _search->setPlaceholderText(QStringLiteral("Search Job Number, Job Name or Customer..."));
    _search->setClearButtonEnabled(true);
    // The clear button exists only once it has been enabled, so its tooltip has to be set after
    // that.
    for (QToolButton* clear : _search->findChildren<QToolButton*>())
        clear->setToolTip(QStringLiteral("Clear search"));
    layout->addWidget(_search);
    auto* countRow = new QHBoxLayout;
    _count->setStyleSheet(QStringLiteral("color: #334155; font-weight: bold;"));
    countRow->addWidget(_count);
    countRow->addStretch(1);
    auto* legend = new QLabel(QStringLiteral("Job Number  •  Job Name  •  Customer"), this);
    legend->setStyleSheet(QStringLiteral("color: #64748b; font-size: 11px;"));
    countRow->addWidget(legend);
    layout->addLayout(countRow);
    _list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #e2e8f0; }"
                                        "QListWidget::item:selected { background: #dbeafe; }"));
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(_list, 1);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #64748b;"));
    // The list and this label have the same stretch; refill() shows one and hides the other, so
    // the message takes the list's place.
    layout->addWidget(_empty, 1);

    connect(_search, &QLineEdit::textChanged, this, &ServiceJobCardPickDialog::refill);
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = _list->row(item);
        if (row < 0 || row >= _shown.size())
            return;
        // Stored before accept(), because pick() reads it once exec() returns; a dismissed dialog
        // leaves it empty.
        _picked = _shown.at(row);
        accept();
    });
    connect(_list, &QListWidget::itemClicked, _list, &QListWidget::itemActivated);
    // Enter in the search field activates the highlighted row. refill() highlights the first one,
    // so typing and pressing Enter picks the top match; with no match there is no current item and
    // nothing happens.
    connect(_search, &QLineEdit::returnPressed, this, [this] {
        if (_list->currentItem())
            emit _list->itemActivated(_list->currentItem());
    });
    // No textChanged has been emitted yet, so the first fill is called directly.
    refill();
    _search->setFocus();
}

void ServiceJobCardPickDialog::refill()
{
    _shown = filterServiceJobCards(_jobs, _customers, _search->text());
    _count->setText(QStringLiteral("%1 Job Card%2").arg(_shown.size()).arg(_shown.size() == 1 ? QString() : QStringLiteral("s")));
    _list->clear();
    for (const QVariantMap& job : _shown) {
        const QVariant code = job.value(QStringLiteral("customer_code"));
        const QString title = text(job.value(QStringLiteral("job_title")));
        QString customer = serviceCustomerName(_customers, code);
        if (customer.isEmpty())
            customer = QStringLiteral("Customer Code: ") + text(code);
        auto* item = new QListWidgetItem(_list);
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 4, 8, 4);
        // The label shows rich text, so the stored texts are escaped; a title such as "A<B" would
        // otherwise be read as markup. The three-argument arg() fills all places in one pass, so a
        // "%2" inside a job number stays as it is.
        auto* label = new QLabel(QStringLiteral("<span style=\"font-family: monospace; font-weight: bold;\">%1</span><br>"
                                                "<span>%2</span><br><span style=\"color: #475569;\">%3</span>")
                                     .arg(text(job.value(QStringLiteral("job_no"))).toHtmlEscaped(),
                                          (title.isEmpty() ? QStringLiteral("Unnamed Job") : title).toHtmlEscaped(),
                                          customer.toHtmlEscaped()),
                                 row);
        rowLayout->addWidget(label, 1);
        if (!text(code).isEmpty()) {
            auto* badge = new QLabel(QStringLiteral("CUST ") + text(code), row);
            badge->setStyleSheet(QStringLiteral("color: #1d4ed8; font-weight: bold; font-size: 11px;"));
            rowLayout->addWidget(badge);
        }
        auto* arrow = new QLabel(Icons::text(Icons::chevronRight), row);
        arrow->setStyleSheet(Icons::style(18) + QStringLiteral(" color: #94a3b8;"));
        rowLayout->addWidget(arrow);
        // Mouse events must pass through the labels to reach the list beneath, or a click on the
        // text might not count as a click on the row.
        for (QLabel* part : row->findChildren<QLabel*>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The list does not measure an item's widget itself, so the row height has to be handed to
        // the item.
        item->setSizeHint(row->sizeHint());
        _list->setItemWidget(item, row);
    }
    _list->setVisible(!_shown.isEmpty());
    _empty->setVisible(_shown.isEmpty());
    if (!_shown.isEmpty())
        _list->setCurrentRow(0);
}

// Blocks until the dialog closes. The result is returned by value because the dialog that holds it
// ends with this call.
std::optional<QVariantMap> ServiceJobCardPickDialog::pick(QWidget* parent, const QList<QVariantMap>& jobs,
                                                          const QList<QVariantMap>& customers)
{
    ServiceJobCardPickDialog dialog(jobs, customers, parent);
    dialog.exec();
    return dialog.picked();
}
