#pragma once

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

// The job card picker of the service invoice and delivery order: every job card (whatever its status) searched by
// number, title, customer code or customer name.

// The name of the customer account with this code ("" when none has it).
QString serviceCustomerName(const QList<QVariantMap>& customers, const QVariant& code);
// The job cards whose job_no, job_title, customer code or customer name contains the trimmed text, ignoring case,
// in their order; blank text keeps them all.
QList<QVariantMap> filterServiceJobCards(const QList<QVariantMap>& jobs, const QList<QVariantMap>& customers,
                                         const QString& text);

// "Select Job Card": a search field, the count with the legend and the rows; a row picked (click, or Enter on the
// highlighted one) closes it.
class ServiceJobCardPickDialog : public QDialog {
    Q_OBJECT
public:
    ServiceJobCardPickDialog(QList<QVariantMap> jobs, QList<QVariantMap> customers, QWidget* parent);

    // The job card picked; none when the dialog was closed without one.
    const std::optional<QVariantMap>& picked() const { return _picked; }
    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    QLabel* countText() const { return _count; }
    QLabel* emptyText() const { return _empty; }

    // Opens the picker over `parent` and returns the job card picked, if any.
    static std::optional<QVariantMap> pick(QWidget* parent, const QList<QVariantMap>& jobs,
                                           const QList<QVariantMap>& customers);

private:
    void refill();

    QList<QVariantMap> _jobs;
    QList<QVariantMap> _customers;
    QList<QVariantMap> _shown;
    std::optional<QVariantMap> _picked;
    QLineEdit* _search;
    QLabel* _count;
    QListWidget* _list;
    QLabel* _empty;
};
