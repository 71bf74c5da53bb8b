#pragma once
// The program list box ListBoxW1: a list view over the rows of the last fill, kept as the core's
// texts. A row becomes a QString only when the view shows it, so a list of a whole large table
// costs a fraction of the memory and time that a list of items would. Keys, selection and mouse
// work as in any list view; the calls below are those the window and its tests use.

#include <QListView>

#include "database/ProgramList.h"

namespace vx {

class ProgramListBox final : public QListView {
    Q_OBJECT
public:
    explicit ProgramListBox(QWidget* parent = nullptr);

    // Replaces every row and shows the list from its first row; the selection and the current row go
    // with the old rows.
    void SetRows(ProgramListRows rows);
    void clear() { SetRows({}); }
    int count() const;
    QString RowText(int row) const;

    // The current row, -1 when there is none; setting it also selects it, keeping other selected rows.
    int currentRow() const { return currentIndex().row(); }
    void setCurrentRow(int row);
    void SetRowSelected(int row, bool selected);
};

} // namespace vx
