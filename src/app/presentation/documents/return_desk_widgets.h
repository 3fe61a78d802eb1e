#pragma once

#include "presentation/framework/desktop_toast.h"

#include <QColor>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <functional>

class QListWidget;
class QTimer;

// The pieces the return desks (credit notes and debit notes) share: the account tiles, the reference document
// cards, the quantity cell with its steppers, the captioned boxes and the bottom message bar. An item of the
// account and document lists carries its row map under rowRole and whether it is the selected one under
// selectedRole.
namespace ReturnDesk {

constexpr int rowRole = Qt::UserRole;
constexpr int selectedRole = Qt::UserRole + 1;

// An account: the kind's icon, the name, "Code: …" under it and the kind as a badge at the right (its "_" shown as
// spaces) in the colour badgeColour gives the kind; the selected account outlined in `accent` on `selectedFill`.
class AccountTile : public QStyledItemDelegate {
public:
    AccountTile(std::function<QString(const QString& kind)> badgeColour, QColor accent, QColor selectedFill,
                QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 52}; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<QString(const QString&)> _badgeColour;
    QColor _accent;
    QColor _selectedFill;
};

// A reference document: its number (the placeholder when it has none) and "Date: …", its total at the right as
// `money` writes it; the selected one dark.
class DocumentCard : public QStyledItemDelegate {
public:
    DocumentCard(std::function<QString(double)> money, QString noNumber, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 52}; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<QString(double)> _money;
    QString _noNumber;
};

// The return quantity: a minus, the quantity, a plus; a click on the left or right third steps it (selectedRole
// false draws the steppers disabled). With `typed`, the cell also takes a typed quantity (double-click, F2 or a
// digit), handed over as text.
class QuantityCell : public QStyledItemDelegate {
public:
    QuantityCell(std::function<void(int row, bool up)> step, QObject* parent,
                 std::function<void(int row, const QString& text)> typed = {});
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::function<void(int, bool)> _step;
    std::function<void(int, const QString&)> _typed;
};

// The dark bar over a return desk: a "Dashboard" button with a back arrow that calls `back`, and the trail
// "Dashboard › <title>".
QWidget* titleBar(const QString& title, QWidget* parent, std::function<void()> back);
// Adds to `list` an item for each reference document of `rows` from the `from`-th on, marked selected when its id is
// `selectedId`.
void addDocuments(QListWidget* list, const QList<QVariantMap>& rows, int from, const QString& selectedId);
// Calls `more` whenever the list is scrolled to its end (where a long list reads its next page).
void whenScrolledToEnd(QListWidget* list, std::function<void()> more);
// A small grey bold caption.
QLabel* caption(const QString& text, QWidget* parent);
// A light box with a caption over a value label.
QWidget* box(const QString& title, QLabel* value, QWidget* parent);

} // namespace ReturnDesk

// The bottom message bar of a screen: a message in the colour of its kind (red error, amber warning, teal
// otherwise), hidden again after `milliseconds`. An error stays until the person acts (a key or mouse press) after
// those milliseconds, and a message that comes while an error waits is shown under it rather than in its place.
// It keeps the room of the lines it shows (keptLines) whether a message shows or not, so the buttons and fields
// around it never move when a message comes, stacks or goes; a text longer than those lines is cut with "…" at the
// end of the last one and is whole in the tooltip.
class MessageBar : public QLabel {
    Q_OBJECT
public:
    static constexpr int defaultMilliseconds = 4000;
    static constexpr int keptLines = 2;
    explicit MessageBar(QWidget* parent, int milliseconds = defaultMilliseconds);
    void showMessage(ToastType type, const QString& text);
    // The whole text shown ("" when hidden); the tooltip holds it too when the bar cuts it.
    QString shownText() const;
    QTimer* timer() const { return _timer; }
    // The lines drawn: the text wrapped over at most keptLines lines, the last cut with "…" when more follows.
    QStringList shownLines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dismiss();
    void fit();

    QTimer* _timer = nullptr;
    bool _holdsError = false; // an error is shown and stays until it is seen
    bool _errorRead = false;  // its time to be read has passed: the next key or mouse press hides it
};
