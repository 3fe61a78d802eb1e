/*
 * Declares a widget that keeps the companies last read beside the list of their names, in the same
 * order, so a list row is also an index into companies().
 */
#pragma once

#include "model/company_info_model.h"

#include <QLabel>
#include <QListWidget>
#include <QWidget>

// The list of the registry's active companies.
class CompanyManagerScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompanyManagerScreen(QWidget* parent = nullptr);
    void reload();
    const QList<CompanyInfo>& companies() const { return _companies; }
    QString errorText() const { return _error->text(); }

private:
    QList<CompanyInfo> _companies;
    QListWidget* _list;
    QLabel* _error;
};
