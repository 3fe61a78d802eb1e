#pragma once

#include "model/voucher_configuration_model.h"
#include "presentation/framework/user_report.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The state of the voucher configuration window: the configurable document types of the company, the
// search over them, and the editor of the selected type's numbering and print texts.
class VoucherConfigurationState : public QObject, public ReportsToUser {
    Q_OBJECT
public:
    // The editor's text fields, in the order the window lays them out.
    enum class Text { VoucherType, Prefix, Padding, Counter, PrintTitle, TaxVariation, PartyLabel, LeftSign, CenterSign,
                      RightSign, FooterNote };

    using QObject::QObject;

    // "Next Counter" is the counter of the next number; the row stores the last one issued (one less).
    bool isLoading = true;
    QList<VoucherConfigurationModel> allVouchers;
    QList<VoucherConfigurationModel> visibleVouchers;
    std::optional<VoucherConfigurationModel> selected;
    bool hasUnsavedChanges = false;
    bool printHeader = false;
    bool printLogo = false;
    QString searchText;

    QString text(Text field) const { return _texts[static_cast<int>(field)]; }
    // An edit of a text field marks the window changed (the voucher type is read-only).
    void setText(Text field, const QString& value);
    void setPrintHeader(bool on);
    void setPrintLogo(bool on);
    void setSearchText(const QString& text);

    // Loads the configurable rows, ordered by type, and selects the first.
    void _loadVouchers();
    // The visible rows for the search text: type, display name or print title containing it, case ignored. A
    // selection no longer shown gives way to the first row shown, unless it holds unsaved edits.
    void _filterVouchers();
    // "SALES_INVOICE" -> "Sales Invoice".
    static QString _beautifyVoucherType(const QString& voucherType);
    // Makes the row the selection and fills the editor from it; the window is then unchanged.
    void _loadVoucherToEditor(const VoucherConfigurationModel& row);
    void _markDirty();
    // The first failing check before a save, or nothing.
    std::optional<QString> _validate() const;
    // The trimmed text as a whole number, 0 when it is not one.
    static qint64 _safeInt(const QString& text);
    static bool isWholeNumber(const QString& text);
    // Validates and writes the selection; true when written.
    bool _saveVoucher();
    // "Reset": the selection back in the editor, edits dropped.
    void reset();

    // A list row's first line: the type's display name, whatever its print title.
    static QString listTitle(const VoucherConfigurationModel& row);
    // "Preview: INV/26-27/0008" for a row whose last counter is 7: the number its next document gets, with the
    // company's year label ("----" while it is not known).
    QString previewLine(const VoucherConfigurationModel& row) const { return previewLine(row, yearLabel); }
    static QString previewLine(const VoucherConfigurationModel& row, const QString& yearLabel);
    // The company's year label of the numbers, read with the rows; empty when the company has no profile yet.
    QString yearLabel;
    // The editor's heading: the print title typed, or the selection's display name.
    QString headingText() const;

signals:
    void changed();

private:
    QString _texts[11];
};

// The list of document types shown on the left of the window.
class VoucherListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PreviewRole = Qt::UserRole + 1, SelectedRole };
    explicit VoucherListModel(const VoucherConfigurationState& state, QObject* parent = nullptr)
        : QAbstractListModel(parent), _state(state) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void refresh();

private:
    const VoucherConfigurationState& _state;
};

// The voucher numbering and print configuration window, shown by the dashboard as a popup.
class VoucherConfiguration : public QWidget {
    Q_OBJECT
public:
    explicit VoucherConfiguration(QWidget* parent = nullptr);

    VoucherConfigurationState& state() { return _state; }
    // Asks before unsaved edits are dropped; tests replace the question.
    std::function<bool()> confirmDiscard;
    bool _confirmDiscardChanges();
    // Clicking a row of the list: after the discard question, that row goes into the editor.
    void selectVisibleRow(int row);

signals:
    void closeRequested();

protected:
    // Return in a field (the search, a text field, a check box) moves on to the next field; it never saves.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _syncFromState();

    VoucherConfigurationState _state;
    ToastReport _toasts{this};
    VoucherListModel* _model;
    QLabel* _countBadge;
    QLabel* _unsavedBadge;
    QStackedWidget* _body;
    QStackedWidget* _editorPages;
    QLineEdit* _search;
    QListView* _list;
    QLabel* _heading;
    QLineEdit* _fields[10] = {};
    QPlainTextEdit* _footer;
    QCheckBox* _header;
    QCheckBox* _logo;
    QPushButton* _save;
    bool _filling = false;
};
