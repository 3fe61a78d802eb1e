#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The picking lists of the ledger screens (accounts, products): one line per entry with a bold title cut with an
// ellipsis, a grey detail line under it and an optional badge at the right; the chosen entry on a dark band.
// The model asks the screen for each shown row's texts, so a list of any length costs nothing until shown.
class ReportListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole, BadgeRole, ChosenRole };
    struct Entry {
        QString title;
        QString detail;
        QString badge; // none when empty
        bool chosen = false;
    };
    using Source = std::function<Entry(int row)>;

    explicit ReportListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    // Shows `count` rows whose texts `source` gives; with the count unchanged the rows are redrawn in place, so the
    // current row and the scroll position stay.
    void show(int count, Source source);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : _count; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int _count = 0;
    Source _source;
};

class ReportListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A list view over a ReportListModel with its delegate; Enter or a click activates a row.
class ReportListView : public QListView {
    Q_OBJECT
public:
    explicit ReportListView(ReportListModel* model, QWidget* parent = nullptr);
    // Down in the search field moves into the list (onto its first row when none is current).
    void followFrom(QLineEdit* searchField);

signals:
    void picked(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

namespace ReportPanels {
// The centred grey note that stands in a ledger screen's panel when it has nothing to show.
QLabel* note(const QString& text, QWidget* parent);
// A ledger screen's page: its light background and, on top, the dark bar with the "Dashboard" button (which
// closes the screen; `backStyle` is its style sheet) and the path "Dashboard › <title>". Returns the page's
// layout; the bar's own layout goes to `bar` for buttons at its right.
QVBoxLayout* page(QWidget* screen, const QString& title, const QString& backStyle, QHBoxLayout** bar);
} // namespace ReportPanels
