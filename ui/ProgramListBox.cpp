#include "ui/ProgramListBox.h"

#include <QAbstractListModel>

#include "ui/QtText.h"

namespace vx {
namespace {

class RowsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void SetRows(ProgramListRows rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    QString Row(int row) const { return ToQString(std::string(rows_[static_cast<std::size_t>(row)])); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
        return Row(index.row());
    }

private:
    ProgramListRows rows_;
};

RowsModel& Rows(const QAbstractItemModel* model) {
    return *static_cast<RowsModel*>(const_cast<QAbstractItemModel*>(model));
}

} // namespace

ProgramListBox::ProgramListBox(QWidget* parent) : QListView(parent) {
    setModel(new RowsModel(this));
    // Every row is one line of the same font, so the list need not measure each of a large table's rows.
    setUniformItemSizes(true);
}

void ProgramListBox::SetRows(ProgramListRows rows) {
    Rows(model()).SetRows(std::move(rows));
    // The reset takes the selection along but not the scroll position: the first rows of a new
    // list would be out of view.
    scrollToTop();
}

int ProgramListBox::count() const { return model()->rowCount(); }

QString ProgramListBox::RowText(int row) const {
    return row >= 0 && row < count() ? Rows(model()).Row(row) : QString();
}

void ProgramListBox::setCurrentRow(int row) {
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::SelectCurrent);
}

void ProgramListBox::SetRowSelected(int row, bool selected) {
    selectionModel()->select(model()->index(row, 0),
                             selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

} // namespace vx
