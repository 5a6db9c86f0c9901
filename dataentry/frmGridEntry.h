#pragma once

// The row editor of a grid field: the open case's rows of the grid's list table in the order of
// their numbers, one column per column of the grid. Adding a row takes the next number; deleting
// asks first and leaves the other rows their numbers. A cell is checked and written as a field of
// its edit type, and its warning rules read the values of its row. A view-only case shows the
// rows and writes nothing.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/Grid.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dictionary {
class clsSuperObject;
class FieldHost;
}

namespace dataentry {

class frmGridEntry : public QDialog {
public:
    // The grid variable gridfield of the session's open case, shown on screenname (the screen its
    // columns' warning rules belong to), titled with the grid field's label. The host gives the
    // columns' field objects their module options.
    frmGridEntry(const std::string& gridfield, const std::string& title, const std::string& screenname,
                 dictionary::FieldHost& host, QWidget* parent = nullptr);
    ~frmGridEntry() override;

    // False when the grid's columns or rows could not be read (told).
    bool isReady() const { return ready_; }

    platform::ui::Grid& grdRows() { return *grdRows_; }
    QPushButton& cmdAddRow() { return *cmdAddRow_; }
    QPushButton& cmdDeleteRow() { return *cmdDeleteRow_; }
    QPushButton& cmdClose() { return *cmdClose_; }

    // The numbers of the rows shown, top to bottom.
    std::vector<std::string> rowNumbers() const;

    void cmdAddRow_Click();
    void cmdDeleteRow_Click();
    void cmdClose_Click();

    // However the window closes, a cell still being edited is stored first; a refused one keeps
    // the window open.
    void done(int result) override;

private:
    // A change of the case's rows in one transaction under the lock rule; a failure is reported
    // under the handler's name and the user told the refusal. True when it was written.
    bool writeRows(const char* handler, const char* refusal,
                   const std::function<void(platform::dao::Database&)>& change);
    struct Column {
        std::string fieldname;
        std::string caption;
        std::shared_ptr<dictionary::clsSuperObject> field;
    };
    struct Row {
        std::string multcnt;
        std::int64_t number = 0;
        std::vector<std::string> values;
    };

    bool readColumns(dictionary::FieldHost& host);
    // Reads the case's rows again from the list table and shows them.
    bool readRows();
    void showRows();
    bool mayWrite() const;
    // The shown text of a stored value and the value of a typed or chosen text.
    std::string cellText(const Column& column, const std::string& stored) const;
    std::string cellValue(const Column& column, const std::string& typed) const;
    void grdRows_CellEdited(int row, int column, const QString& text);
    // In the speech mode a data cell that becomes the current one speaks its column's prompt as
    // the column's field does on a screen.
    void speakCell(int row, int column);
    // Puts the cell back as stored and lets the user edit it again.
    void editAgain(int row, int column);
    // The list table's recordset of the session, on the row numbered multcnt; nothing when it is
    // not open or has no such row.
    platform::dao::Recordset* positionedOn(const std::string& multcnt);
    platform::dao::Recordset* listRecordset();

    std::string gridfield_;
    std::string screenname_;
    std::string table_;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    bool ready_ = false;
    // Refused cells, counted, so that a close can tell whether the last edit was taken.
    int refusals_ = 0;

    platform::ui::Grid* grdRows_ = nullptr;
    QPushButton* cmdAddRow_ = nullptr;
    QPushButton* cmdDeleteRow_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

} // namespace dataentry
