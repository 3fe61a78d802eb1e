#pragma once

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

// What a job card picker shows and does: its title, the search hint, the text of an empty list, the line under each
// job number, the filter over the screen's job cards and what a pick does.
struct JobCardPickOptions {
    QString title;
    QString placeholder;
    QString emptyText;
    std::function<QString(const QVariantMap& job)> detail;
    std::function<QList<QVariantMap>(const QString& text)> filter;
    std::function<void(const QVariantMap& job)> pick;
    bool closeButton = false; // a "CLOSE" button at the bottom right
};

// "Select Target Job Card Reference" of the labour and job expense screens: every job card offered, by number or
// title, "Title: <title> | Cust Code: <code>" under each.
JobCardPickOptions targetJobCardPickOptions(std::function<QList<QVariantMap>(const QString&)> filter,
                                            std::function<void(const QVariantMap&)> pick);

// A modal job card picker: the search field narrows the list as one types, Enter or a click picks the row and closes
// it, Escape closes it with nothing.
class JobCardPickDialog : public QDialog {
    Q_OBJECT
public:
    JobCardPickDialog(JobCardPickOptions options, QWidget* parent, QSize size = QSize(500, 450));
    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    QLabel* emptyText() const { return _empty; }

private:
    void refill();

    JobCardPickOptions _options;
    QList<QVariantMap> _shown;
    QLineEdit* _search;
    QListWidget* _list;
    QLabel* _empty;
};
