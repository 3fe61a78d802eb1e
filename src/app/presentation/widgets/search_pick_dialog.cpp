/*
 * Supplies the shared frame and keyboard handling of a searchable pick dialog. The constructor
 * builds the heading and search field, a subclass then adds its view and registers it through
 * setPickView, and clicks and Enter both end in the subclass's pick().
 */
#include "presentation/widgets/search_pick_dialog.h"

#include "presentation/widgets/icons.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SearchPickDialog::SearchPickDialog(QWidget* parent, const QString& title, const QString& placeholder) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(title);
    _layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #0f172a;"));
    _layout->addWidget(heading);
    _search = new QLineEdit(this);
    _search->setPlaceholderText(placeholder);
    _search->addAction(Icons::icon(Icons::search, QColor(0x64, 0x74, 0x8b)), QLineEdit::LeadingPosition);
    _search->installEventFilter(this);
    _layout->addWidget(_search);
    _search->setFocus();
}

void SearchPickDialog::setPickView(QAbstractItemView* view)
{
    _view = view;
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
}

bool SearchPickDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Until setPickView has run there is no view to ask for a row, so keys take the normal dialog
    // path.
    if (event->type() == QEvent::KeyPress && _view) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Without a current row this passes -1, so each pick() has to cope with a negative
            // row.
            pick(_view->currentIndex().row());
            return true;
        }
        if (watched == _search && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            _view->setFocus();
            // The key itself still goes to the search field; only later keys reach the view.
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
