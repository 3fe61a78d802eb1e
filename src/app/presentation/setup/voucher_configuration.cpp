#include "presentation/widgets/icons.h"
#include "presentation/setup/voucher_configuration.h"
#include "presentation/framework/key_focus.h"

#include "presentation/framework/leave_guard.h"
#include "presentation/shell/screen_registry.h"
#include "presentation/framework/screen_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Text = VoucherConfigurationState::Text;

// Two lines per document type: its title, and the number preview in a fixed-width face; the selected
// type is tinted with a bar on its left edge.
class VoucherRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), option.fontMetrics.height() * 2 + 18};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const bool selected = index.data(VoucherListModel::SelectedRole).toBool();
        const QRect r = option.rect;
        if (selected) {
            painter->fillRect(r, QColor("#eff6ff"));
            painter->fillRect(QRect(r.left(), r.top(), 4, r.height()), QColor("#2563eb"));
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(r, QColor("#f8fafc"));
        }
        QFont title = option.font;
        title.setBold(selected);
        painter->setFont(title);
        painter->setPen(QColor("#0f172a"));
        const int line = option.fontMetrics.height();
        const QRect text = r.adjusted(12, 6, -6, -6);
        painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(option.font.pointSizeF() * 0.9);
        painter->setFont(mono);
        painter->setPen(QColor("#64748b"));
        painter->drawText(QRect(text.left(), text.top() + line + 4, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(VoucherListModel::PreviewRole).toString());
        painter->restore();
    }
};

QLabel* badge(const QString& background)
{
    auto* label = new QLabel;
    label->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 2px 8px; font-size: 11px;")
                             .arg(background));
    return label;
}

} // namespace

// ---- The list model ----

int VoucherListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_state.visibleVouchers.size());
}

QVariant VoucherListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _state.visibleVouchers.size())
        return {};
    const VoucherConfigurationModel& row = _state.visibleVouchers.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return VoucherConfigurationState::listTitle(row);
    case PreviewRole:
        return _state.previewLine(row);
    case SelectedRole:
        return _state.selected && _state.selected->voucherType == row.voucherType;
    default:
        return {};
    }
}

void VoucherListModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// ---- The window ----

VoucherConfiguration::VoucherConfiguration(QWidget* parent)
    : QWidget(parent), _state(this), _model(new VoucherListModel(_state, this)), _countBadge(badge("#475569")),
      _unsavedBadge(badge("#ea580c")), _body(new QStackedWidget), _editorPages(new QStackedWidget), _search(new QLineEdit),
      _list(new QListView), _heading(new QLabel), _footer(new QPlainTextEdit), _header(new QCheckBox(QStringLiteral("Include Company Header"))),
      _logo(new QCheckBox(QStringLiteral("Include Company Logo"))), _save(new QPushButton(QStringLiteral("Save Config")))
{
    setObjectName(QStringLiteral("VoucherConfiguration"));
    confirmDiscard = [this] { return _confirmDiscardChanges(); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title bar.
    auto* titleBar = new QWidget;
    titleBar->setObjectName(QStringLiteral("titleBar"));
    titleBar->setStyleSheet(QStringLiteral("#titleBar { background: #0f172a; } #titleBar QLabel#title { color: white; font-weight: bold; }"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    auto* titleRow = new QHBoxLayout(titleBar);
    auto* title = new QLabel(QStringLiteral("Voucher Configuration"));
    title->setObjectName(QStringLiteral("title"));
    _unsavedBadge->setText(QStringLiteral("Unsaved Changes"));
    auto* closeIcon = new QToolButton;
    closeIcon->setText(Icons::text(Icons::close));
    closeIcon->setToolTip(QStringLiteral("Close"));
    closeIcon->setStyleSheet(QStringLiteral("color: white; border: none; ") + Icons::style(20));
    titleRow->addWidget(title);
    titleRow->addWidget(_countBadge);
    titleRow->addWidget(_unsavedBadge);
    titleRow->addStretch();
    titleRow->addWidget(closeIcon);
    outer->addWidget(titleBar);

    auto* loadingPage = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    _body->addWidget(loadingPage);

    // Loaded: the list on the left, the editor on the right.
    auto* loaded = new QWidget;
    auto* columns = new QHBoxLayout(loaded);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget;
    left->setFixedWidth(220);
    auto* leftLayout = new QVBoxLayout(left);
    _search->setPlaceholderText(QStringLiteral("Search Voucher..."));
    _search->setClearButtonEnabled(true);
    _list->setModel(_model);
    _list->setItemDelegate(new VoucherRowDelegate(_list));
    _list->setMouseTracking(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    leftLayout->addWidget(_search);
    leftLayout->addWidget(_list, 1);
    columns->addWidget(left);

    auto* none = new QLabel(QStringLiteral("Select a Voucher from the left panel to configure."));
    none->setAlignment(Qt::AlignCenter);
    _editorPages->addWidget(none);
    auto* editor = new QWidget;
    auto* form = new QGridLayout(editor);
    _heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* subtitle = new QLabel(QStringLiteral("Voucher Printing & Numbering Configuration"));
    subtitle->setStyleSheet(QStringLiteral("color: #64748b;"));
    form->addWidget(_heading, 0, 0, 1, 6);
    form->addWidget(subtitle, 1, 0, 1, 6);
    static const char* const labels[] = {"Voucher Type", "Prefix Code", "Padding Length", "Next Counter", "Print Title",
                                         "Tax Variation Title", "Party Label", "Left Sign", "Center Sign ", "Right Sign"};
    auto labelled = [](QLineEdit* edit, const QString& label) {
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* caption = new QLabel(label);
        caption->setStyleSheet(QStringLiteral("font-size: 11px; color: #475569;"));
        edit->setPlaceholderText(label);
        v->addWidget(caption);
        v->addWidget(edit);
        return box;
    };
    QWidget* boxes[10];
    for (int i = 0; i < 10; ++i) {
        _fields[i] = new QLineEdit;
        boxes[i] = labelled(_fields[i], QString::fromLatin1(labels[i]));
    }
    // The key of the row and its prefix cannot change here: they look it, and say why.
    const auto lockField = [](QLineEdit* edit, const QString& why) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setToolTip(why);
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: #f1f5f9; color: #475569; border: 1px solid #e2e8f0; }"));
        edit->addAction(Icons::icon(Icons::lock, QColor(0x47, 0x55, 0x69)), QLineEdit::TrailingPosition)->setToolTip(why);
    };
    lockField(_fields[0], QStringLiteral("The document type this row numbers; it cannot be changed."));
    lockField(_fields[1], QStringLiteral("The prefix is fixed for this document type: the numbers already issued carry it, "
                                         "so it cannot be changed here."));
    _fields[2]->setInputMethodHints(Qt::ImhDigitsOnly);
    _fields[3]->setInputMethodHints(Qt::ImhDigitsOnly);
    auto rule = [] {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: #e2e8f0;"));
        return line;
    };
    form->addWidget(boxes[0], 2, 0, 1, 3);
    form->addWidget(boxes[1], 2, 3, 1, 3);
    form->addWidget(boxes[2], 3, 0, 1, 3);
    form->addWidget(boxes[3], 3, 3, 1, 3);
    form->addWidget(rule(), 4, 0, 1, 6);
    form->addWidget(boxes[4], 5, 0, 1, 6);
    form->addWidget(boxes[5], 6, 0, 1, 6);
    form->addWidget(boxes[6], 7, 0, 1, 6);
    form->addWidget(_header, 8, 0, 1, 3);
    form->addWidget(_logo, 8, 3, 1, 3);
    form->addWidget(rule(), 9, 0, 1, 6);
    form->addWidget(boxes[7], 10, 0, 1, 2);
    form->addWidget(boxes[8], 10, 2, 1, 2);
    form->addWidget(boxes[9], 10, 4, 1, 2);
    form->addWidget(rule(), 11, 0, 1, 6);
    auto* footerCaption = new QLabel(QStringLiteral("Footer Terms & Conditions Note"));
    footerCaption->setStyleSheet(QStringLiteral("font-size: 11px; color: #475569;"));
    _footer->setPlaceholderText(footerCaption->text());
    _footer->setTabChangesFocus(true);
    _footer->setFixedHeight(_footer->fontMetrics().lineSpacing() * 3 + 14);
    form->addWidget(footerCaption, 12, 0, 1, 6);
    form->addWidget(_footer, 13, 0, 1, 6);
    form->setRowStretch(14, 1);
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Reset"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    // Saving is "Save Config" itself: Return in a field moves on to the next one (eventFilter), and no button of the
    // window answers Enter for a field.
    _save->setAutoDefault(false);
    _save->setDefault(false);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{reset, close, closeIcon})
        KeyFocus::leaving(button);
    buttons->addStretch();
    buttons->addWidget(reset);
    buttons->addWidget(_save);
    buttons->addWidget(close);
    form->addLayout(buttons, 15, 0, 1, 6);
    _editorPages->addWidget(editor);
    columns->addWidget(_editorPages, 1);
    _body->addWidget(loaded);
    outer->addWidget(_body, 1);

    // Edits go into the state; filling the editor from the state does not count as an edit.
    for (int i = 1; i < 10; ++i)
        connect(_fields[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (_filling)
                return;
            _state.setText(static_cast<Text>(i), text);
            _heading->setText(_state.headingText());
        });
    connect(_footer, &QPlainTextEdit::textChanged, this, [this] {
        if (!_filling)
            _state.setText(Text::FooterNote, _footer->toPlainText());
    });
    connect(_header, &QCheckBox::toggled, this, [this](bool on) {
        if (!_filling)
            _state.setPrintHeader(on);
    });
    connect(_logo, &QCheckBox::toggled, this, [this](bool on) {
        if (!_filling)
            _state.setPrintLogo(on);
    });
    connect(_search, &QLineEdit::textChanged, &_state, &VoucherConfigurationState::setSearchText);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { selectVisibleRow(index.row()); });
    connect(_list, &QListView::activated, this, [this](const QModelIndex& index) { selectVisibleRow(index.row()); });
    connect(_save, &QPushButton::clicked, &_state, &VoucherConfigurationState::_saveVoucher);
    // "Reset" drops unsaved edits: asked first, as closing is.
    connect(reset, &QPushButton::clicked, this, [this] {
        if (LeaveGuard::mayDrop(this))
            _state.reset();
    });
    connect(close, &QPushButton::clicked, this, &VoucherConfiguration::closeRequested);
    connect(closeIcon, &QToolButton::clicked, this, &VoucherConfiguration::closeRequested);
    connect(&_state, &VoucherConfigurationState::changed, this, &VoucherConfiguration::_syncFromState);
    _state.setUserReport(&_toasts);
    // Closing the window (its close icon, "Close", Escape or a click outside it) with unsaved edits asks first.
    LeaveGuard::set(this, [this] {
        if (!_state.hasUnsavedChanges)
            return true;
        if (!confirmDiscard())
            return false;
        _state.reset();
        return true;
    });

    _search->installEventFilter(this);
    for (QLineEdit* field : _fields)
        field->installEventFilter(this);
    _header->installEventFilter(this);
    _logo->installEventFilter(this);

    _syncFromState();
    _state._loadVouchers();
}

bool VoucherConfiguration::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool VoucherConfiguration::_confirmDiscardChanges()
{
    if (!_state.hasUnsavedChanges)
        return true;
    return LeaveGuard::askToDrop(this, LeaveGuard::entries(0, true));
}

void VoucherConfiguration::selectVisibleRow(int row)
{
    if (row < 0 || row >= _state.visibleVouchers.size())
        return;
    const VoucherConfigurationModel chosen = _state.visibleVouchers.at(row);
    if (_state.hasUnsavedChanges && !confirmDiscard())
        return;
    _state._loadVoucherToEditor(chosen);
}

void VoucherConfiguration::_syncFromState()
{
    const VoucherConfigurationState& s = _state;
    _body->setCurrentIndex(s.isLoading ? 0 : 1);
    _countBadge->setText(QStringLiteral("%1 Documents").arg(s.allVouchers.size()));
    _countBadge->setVisible(!s.isLoading);
    _unsavedBadge->setVisible(!s.isLoading && s.hasUnsavedChanges);
    _editorPages->setCurrentIndex(s.selected ? 1 : 0);
    _save->setEnabled(s.hasUnsavedChanges);
    _heading->setText(s.headingText());

    _filling = true;
    for (int i = 0; i < 10; ++i)
        if (_fields[i]->text() != s.text(static_cast<Text>(i)))
            _fields[i]->setText(s.text(static_cast<Text>(i)));
    if (_footer->toPlainText() != s.text(Text::FooterNote))
        _footer->setPlainText(s.text(Text::FooterNote));
    _header->setChecked(s.printHeader);
    _logo->setChecked(s.printLogo);
    _filling = false;
    _model->refresh();
}

QUARVO_REGISTER_SCREEN(VoucherConfiguration);
