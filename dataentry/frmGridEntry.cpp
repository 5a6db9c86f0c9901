/*
 * Shows the repeating rows of one list variable as an editable grid in a modal window and writes
 * changes straight to the case's table. Construction loads the column definitions, then the rows,
 * into columns_ and rows_; the grid's text is drawn from those two. An edited cell is checked by
 * its column's field object, saved through the case's open recordset, read back, and then put to
 * the warning rules. Adding and deleting go through a separate transaction, after which the rows
 * are read again. Grid rows and columns count from 1, the vectors behind them from 0.
 */
#include "dataentry/frmGridEntry.h"

#include "dataentry/ScreenTabs.h"
#include "dataentry/SessionRules.h"
#include "dataentry/ValueDisplay.h"
#include "dataentry/dasmainFields.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/FieldHost.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "equations/basEquation.h"

#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/dao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace dataentry {

namespace dao = platform::dao;
namespace ui = platform::ui;
using shell::toQt;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

constexpr const char* location = "frmGridEntry";

// A null column reads as an empty string, so callers cannot tell a null from stored empty text.
std::string columnText(dao::Recordset& rows, const char* column)
{
    const dao::Variant value = rows.Fields(column).Value();
    return value.isNull() ? std::string() : value.toString();
}

// A row number as the number it spells; a number that spells none sorts last.
std::int64_t rowNumber(const std::string& multcnt)
{
    // The whole trimmed text must be a number: " 12 " gives 12, while "12a" stops after two of its
    // three characters and gives INT64_MAX. Empty or overflowing text makes stoll throw and ends
    // at the same value.
    try {
        std::size_t used = 0;
        const std::string text = trimBlanks(multcnt);
        const long long number = std::stoll(text, &used);
        return used == text.size() ? number : INT64_MAX;
    } catch (const std::exception&) {
        return INT64_MAX;
    }
}

void reportFailure(const std::string& procedure, const std::exception& failure)
{
    shell::report_error("Sub", std::string(location) + "." + procedure, shell::errorNumberOf(failure), failure.what());
}

} // namespace

// A failed load still leaves a usable window: the messages have been shown by then, ready_ is
// false, and the grid is locked with adding and deleting disabled. The variable name is trimmed
// and put in capitals once here, because later lookups and SQL use gridfield_ as it stands.
frmGridEntry::frmGridEntry(const std::string& gridfield, const std::string& title, const std::string& screenname,
                           dictionary::FieldHost& host, QWidget* parent)
    : QDialog(parent)
    , gridfield_(toUpperAscii(trimBlanks(gridfield)))
    , screenname_(screenname)
{
    setObjectName("frmGridEntry");
    setWindowTitle(toQt(title));
    setModal(true);

    grdRows_ = new ui::Grid(this);
    grdRows_->setObjectName("grdRows");
    grdRows_->horizontalHeader()->setStretchLastSection(true);
    cmdAddRow_ = new QPushButton(tr("Add Row"), this);
    cmdAddRow_->setObjectName("cmdAddRow");
    cmdDeleteRow_ = new QPushButton(tr("Delete Row"), this);
    cmdDeleteRow_->setObjectName("cmdDeleteRow");
    cmdClose_ = new QPushButton(tr("Close"), this);
    cmdClose_->setObjectName("cmdClose");
    // Enter in a cell ends its edit; it never closes the editor window.
    for (QPushButton* button : {cmdAddRow_, cmdDeleteRow_, cmdClose_}) {
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddRow_);
    buttons->addWidget(cmdDeleteRow_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdRows_, 1);
    layout->addLayout(buttons);

    connect(cmdAddRow_, &QPushButton::clicked, this, [this] { cmdAddRow_Click(); });
    connect(cmdDeleteRow_, &QPushButton::clicked, this, [this] { cmdDeleteRow_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(grdRows_, &ui::Grid::cellEdited, this,
            [this](int row, int column, const QString& text) { grdRows_CellEdited(row, column, text); });
    // Qt counts this table's rows from 0, so one is added for the grid's own numbering; the column
    // number is the same in both. With no current cell Qt passes -1, which arrives as row 0 and is
    // ignored by speakCell.
    connect(grdRows_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { speakCell(row + 1, column); });

    // The order matters: readRows needs table_ and columns_, which readColumns fills, and it is
    // skipped when the columns fail.
    ready_ = readColumns(host) && readRows();
    const bool writes = ready_ && mayWrite();
    grdRows_->setLocked(!writes);
    cmdAddRow_->setEnabled(writes);
    cmdDeleteRow_->setEnabled(writes);

    // Room for every column's caption and value, within the screen's reach.
    int width = 0;
    for (int column = 1; column <= grdRows_->columnCount(); ++column) {
        width += grdRows_->columnWidth(column);
    }
    // Column widths of 450 in total ask for 510; the result is kept between 420 and 1000, so a
    // wider grid has to scroll.
    resize(std::clamp(width + 60, 420, 1000), 320);
}

frmGridEntry::~frmGridEntry() = default;

bool frmGridEntry::mayWrite() const
{
    // The grid is no case-status field: a case open for viewing keeps its rows as they are.
    return dataEntryState().gl_view_only == 0;
}

// Finds the variable's table and builds one field object per column, then lays out the grid from
// them. Any failure is logged, told to the user and returned as false before the grid is laid out,
// even if some columns were already added to columns_.
bool frmGridEntry::readColumns(dictionary::FieldHost& host)
{
    share_dataentry& s = dataEntryState();
    try {
        if (!s.fields_collection->Exists(gridfield_)) {
            throw std::runtime_error(gridfield_ + " is not a variable of the module.");
        }
        table_ = s.fields_collection->Item(gridfield_).objectAs<dictionary::ModuleVariable>()->pcfile;
        std::string kind;
        Get_Table_Kind(table_, s.goptions->module_id, kind);
        // Other kinds of table are refused, since the rest of the class relies on rows told apart
        // by MULTCNT.
        if (kind != "M") {
            throw std::runtime_error(gridfield_ + " is not stored in a list table.");
        }
        dao::Recordset rows;
        Open_View_Recordset("MULTVIEWFIELDS", dao::dbOpenSnapshot, s.gdbdiction, rows, {gridfield_});
        if (!rows.isOpen()) {
            throw std::runtime_error("The columns of " + gridfield_ + " cannot be read.");
        }
        for (; !rows.EOF_(); rows.MoveNext()) {
            Column column;
            column.fieldname = toUpperAscii(trimBlanks(columnText(rows, "MULTVIEWS.fieldname")));
            auto field = std::make_shared<dictionary::clsSuperObject>();
            field->Initialize();
            field->SetForm(host);
            field->Status = 3; // assigning a value only keeps it: the editor writes it itself
            field->setFieldname(column.fieldname);
            field->setFieldTitle(columnText(rows, "FieldTitle"));
            field->setTitle(columnText(rows, "Title"));
            field->setEdittype(static_cast<std::int16_t>(rows.Fields("edittype").Value().toInteger()));
            field->setFieldLen(static_cast<std::int16_t>(rows.Fields("fieldlen").Value().toInteger()));
            field->setFieldformat(columnText(rows, "Fieldformat"));
            field->tag = columnText(rows, "MASTER.tag") + ";" + columnText(rows, "MULTVIEWS.tag");
            const dao::Variant mandatory = rows.Fields("mandatory").Value();
            field->mandatory = !mandatory.isNull() && mandatory.toBool();
            // The field is tied to its parent variable here, but one field object serves the
            // column in every row; the values of the separate rows live in rows_.
            field->Multiple = -1;
            field->ParentFieldName = gridfield_;
            const std::string fieldData = columnText(rows, "FieldData");
            if (!trimBlanks(fieldData).empty()) {
                field->AddFieldData(fieldData, columnText(rows, "fieldvalue"), 0, nullptr);
            }
            // A column without a title is headed by its field name, so no heading is left blank by
            // a missing title.
            column.caption = field->FieldTitle().empty() ? column.fieldname : field->FieldTitle();
            column.field = field;
            columns_.push_back(std::move(column));
        }
        rows.Close();
        if (columns_.empty()) {
            throw std::runtime_error(gridfield_ + " has no columns.");
        }
    } catch (const std::exception& failure) {
        reportFailure("readColumns", failure);
        shell::VelMsg("The columns of " + gridfield_ + " cannot be read.", shell::vbOKOnly, "");
        return false;
    }

    grdRows_->setColumnCount(static_cast<int>(columns_.size()));
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        const Column& c = columns_[i];
        // Row 0 is the heading row; data starts at row 1.
        grdRows_->setText(0, column, toQt(c.caption));
        QStringList choices;
        if (c.field->edittype() == dictionary::PickOne) {
            // The leading blank choice lets the user empty a list cell. It also keeps choices
            // non-empty for a list column without options, which the length setting below depends
            // on.
            choices << QString();
            for (const std::string& caption : c.field->optionCaptions()) {
                choices << toQt(caption);
            }
        }
        grdRows_->setColumnChoices(column, choices);
        // A list cell holds a caption while the field's length belongs to the stored value, so
        // list columns are given 0 instead of that length.
        grdRows_->setColumnMaxLength(column, choices.isEmpty() ? c.field->FieldLen() : 0);
        // Width follows the longest of the heading, the field length capped at 30, and the option
        // captions plus 3. A heading of 4 characters on a field of length 50 gives 30, then 31
        // with the final extra one; an option caption of 40 raises that to 44.
        double characters = std::max<double>(c.caption.size(), std::min<int>(c.field->FieldLen(), 30));
        for (const std::string& caption : c.field->optionCaptions()) {
            characters = std::max<double>(characters, caption.size() + 3);
        }
        grdRows_->setColumnWidthInCharacters(column, characters + 1);
    }
    return true;
}

// Gives the case's already open recordset for this table, or null if there is none. The pointer
// refers into the shared ado_rs and is not owned here, so it is fetched anew for each use instead
// of being kept.
dao::Recordset* frmGridEntry::listRecordset()
{
    share_dataentry& s = dataEntryState();
    // A negative index turns into a huge unsigned number and fails the bounds tests. The name is
    // compared as well, so an index that belongs to another table is not accepted.
    const auto index = static_cast<std::size_t>(Find_Table_Index(table_, s.ADO_NAME));
    if (index >= s.ADO_NAME.size() || index >= s.ado_rs.size() || toUpperAscii(s.ADO_NAME[index]) != toUpperAscii(table_) ||
        !s.ado_rs[index].isOpen()) {
        return nullptr;
    }
    return &s.ado_rs[index];
}

// Moves the shared recordset to the row with this MULTCNT and leaves it there. Null means that the
// recordset is not open, is empty or has no such row.
dao::Recordset* frmGridEntry::positionedOn(const std::string& multcnt)
{
    dao::Recordset* rows = listRecordset();
    if (rows == nullptr || (rows->BOF() && rows->EOF_())) {
        return nullptr;
    }
    rows->FindFirst("MULTCNT = ?", {multcnt});
    if (rows->NoMatch()) {
        return nullptr;
    }
    return rows;
}

// Rebuilds rows_ from the database and redraws the grid. References and indexes into rows_ taken
// before the call must not be used after it.
bool frmGridEntry::readRows()
{
    share_dataentry& s = dataEntryState();
    rows_.clear();
    try {
        dao::Recordset* rows = listRecordset();
        if (rows == nullptr) {
            throw std::runtime_error("The rows of " + table_ + " are not open with the case.");
        }
        ++s.CaseReadings;
        // Rows added or deleted through writeRows use another connection, so the open recordset
        // has to be queried again to show them.
        rows->Requery();
        if (!(rows->BOF() && rows->EOF_())) {
            for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext()) {
                Row row;
                row.multcnt = columnText(*rows, "MULTCNT");
                row.number = rowNumber(row.multcnt);
                for (const Column& column : columns_) {
                    row.values.push_back(columnText(*rows, column.fieldname.c_str()));
                }
                rows_.push_back(std::move(row));
            }
        }
        // Sorting by number puts "2" before "10", which text order would not. Rows whose numbers
        // cannot be read share the highest value and keep their recordset order at the end.
        std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
    } catch (const std::exception& failure) {
        reportFailure("readRows", failure);
        shell::VelMsg("The rows of " + gridfield_ + " cannot be read.", shell::vbOKOnly, "");
        // Rows read before the failure are dropped, so a partial list is not taken for the whole.
        rows_.clear();
        showRows();
        return false;
    }
    showRows();
    return true;
}

void frmGridEntry::showRows()
{
    // Filling the grid would otherwise send its edit and cell-change signals, which save values
    // and speak prompts.
    const QSignalBlocker quiet(grdRows_);
    grdRows_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            grdRows_->setText(static_cast<int>(r) + 1, static_cast<int>(c) + 1,
                              toQt(cellText(columns_[c], rows_[r].values[c])));
        }
    }
}

// The numbers come in display order, so the entry at index 0 belongs to grid row 1. They need not
// run without gaps, since deleting a row does not renumber the others.
std::vector<std::string> frmGridEntry::rowNumbers() const
{
    std::vector<std::string> numbers;
    for (const Row& row : rows_) {
        numbers.push_back(row.multcnt);
    }
    return numbers;
}

// For a list column, turns the stored code into its caption; cellValue goes the other way. A code
// that matches no option is shown as stored, so unexpected data stays visible.
std::string frmGridEntry::cellText(const Column& column, const std::string& stored) const
{
    if (column.field->edittype() == dictionary::PickOne) {
        const auto& codes = column.field->optionCodes();
        const auto& captions = column.field->optionCaptions();
        for (std::size_t i = 0; i < codes.size() && i < captions.size(); ++i) {
            if (codes[i] == trimBlanks(stored)) {
                return captions[i];
            }
        }
    }
    return stored;
}

std::string frmGridEntry::cellValue(const Column& column, const std::string& typed) const
{
    const dictionary::clsSuperObject& field = *column.field;
    switch (field.edittype()) {
    case dictionary::PickOne: {
        const auto& codes = field.optionCodes();
        const auto& captions = field.optionCaptions();
        for (std::size_t i = 0; i < codes.size() && i < captions.size(); ++i) {
            if (captions[i] == typed) {
                return codes[i];
            }
        }
        // Text that matches no caption is passed on trimmed for the field's check to judge; the
        // blank choice normally ends here as an empty value.
        return trimBlanks(typed);
    }
    case dictionary::Date: {
        // Typed digits become a date in the field's own format, as its box shows one.
        const std::string date = trimBlanks(typed);
        // A slash means the date was typed in full, so it is left as entered; without a field
        // format there is nothing to shape bare digits with.
        if (date.find('/') != std::string::npos || field.Fieldformat().empty()) {
            return date;
        }
        return dictionary::formatDateText(dictionary::CompleteDateDigits(date), field.Fieldformat());
    }
    default:
        return field.hasKeyword("UPPERCASE") ? toUpperAscii(typed) : typed;
    }
}

// Puts the value held in rows_ back in the cell and reopens it for editing. Every call counts in
// refusals_, which is how done learns that an edit it committed was turned back.
void frmGridEntry::editAgain(int row, int column)
{
    ++refusals_;
    // Row or column 0 wraps to a huge index here, so the bounds test below rejects it along with
    // numbers past the end.
    const std::size_t r = static_cast<std::size_t>(row) - 1;
    const std::size_t c = static_cast<std::size_t>(column) - 1;
    if (r < rows_.size() && c < columns_.size()) {
        const QSignalBlocker quiet(grdRows_);
        grdRows_->setText(row, column, toQt(cellText(columns_[c], rows_[r].values[c])));
    }
    grdRows_->setActiveCell(row, column);
    if (QTableWidgetItem* cell = grdRows_->item(row - 1, column)) {
        grdRows_->editItem(cell);
    }
}

void frmGridEntry::speakCell(int row, int column)
{
    const std::size_t c = static_cast<std::size_t>(column) - 1;
    if (row < 1 || column < 1 || c >= columns_.size()) {
        return;
    }
    const dictionary::clsSuperObject& field = *columns_[c].field;
    speakEntryPrompt(field.edittype() == dictionary::PickOne ? 19 : 18, field,
                     grdRows_->text(row, column).toStdString());
}

// Takes a finished edit through check, save, read-back and warning rules, in that order. A refusal
// before the save leaves rows_ unchanged, which lets editAgain restore the old value.
void frmGridEntry::grdRows_CellEdited(int row, int column, const QString& text)
{
    const std::size_t r = static_cast<std::size_t>(row) - 1;
    const std::size_t c = static_cast<std::size_t>(column) - 1;
    if (r >= rows_.size() || c >= columns_.size()) {
        return;
    }
    if (!mayWrite()) {
        editAgain(row, column);
        return;
    }
    share_dataentry& s = dataEntryState();
    Column& target = columns_[c];
    Row& entry = rows_[r];

    // Checked first: a refused value never replaces the stored one.
    target.field->setData(cellValue(target, text.toStdString()));
    const std::string refusal = target.field->valueCheckMessage();
    if (!refusal.empty()) {
        shell::VelMsg(refusal, shell::vbCritical, "");
        editAgain(row, column);
        return;
    }
    // The field's own version of the value is saved, since cellValue may have changed the typed
    // text: a caption becomes a code, and date digits become a formatted date.
    const std::string value = target.field->data();

    // The save call below names a table and a field but no row, so the shared recordset must stand
    // on this row first.
    dao::Recordset* rows = positionedOn(entry.multcnt);
    if (rows == nullptr) {
        shell::report_error("Sub", std::string(location) + ".grdRows_CellEdited", 0,
                            "Row " + entry.multcnt + " of " + table_ + " is not in the case's rows.");
        shell::VelMsg("The row was not found; its value of " + target.fieldname + " was not saved.",
                      shell::vbOKOnly + shell::vbExclamation, "Warning");
        // The list on screen no longer matches the table, so it is read again. This replaces the
        // elements that entry refers to, hence the immediate return.
        readRows();
        return;
    }
    if (!saveSessionVariable(s, target.fieldname, value, table_)) {
        editAgain(row, column);
        return;
    }
    try {
        // Reading the row back keeps the grid in step with what the table now holds. If the row
        // cannot be found or read, the value sent is kept instead, with blanks alone reduced to an
        // empty string.
        if (dao::Recordset* saved = positionedOn(entry.multcnt)) {
            entry.values[c] = columnText(*saved, target.fieldname.c_str());
        } else {
            entry.values[c] = trimBlanks(value).empty() ? std::string() : value;
        }
    } catch (const std::exception&) {
        entry.values[c] = trimBlanks(value).empty() ? std::string() : value;
    }
    {
        const QSignalBlocker quiet(grdRows_);
        grdRows_->setText(row, column, toQt(cellText(target, entry.values[c])));
    }

    // The column's warning rules, reading the other columns from this row.
    SessionRuleRun run(s, s.SessionAppPath);
    equations::RuleCall& call = run.call();
    // The two lists run in parallel, field name and value at the same index. They are filled after
    // the save, so the rules see the new value beside the row's other columns.
    call.multarrayfield.clear();
    call.multarrayvalue.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        call.multarrayfield.push_back(columns_[i].fieldname);
        call.multarrayvalue.push_back(entry.values[i]);
    }
    std::int16_t focus = 0;
    const bool stay =
        equations::Run_Equation_Warn(focus, target.fieldname, screenname_, value, -1, s.RuleEngine, s.Rules, call);
    Erase_Array(s.debugarr);
    // The value is already saved at this point. A warning that holds the user here reopens the
    // cell with the new value and does not undo the save.
    if (stay) {
        editAgain(row, column);
    }
}

// Runs a change in a transaction on its own connection and returns true only when it was written.
// The handler name goes to the error log, the refusal text to the user.
bool frmGridEntry::writeRows(const char* handler, const char* refusal,
                             const std::function<void(dao::Database&)>& change)
{
    shell::WriteResult result;
    try {
        dao::Database db = dao::OpenDatabase(dataEntryState().goptions->conn_live_data);
        result = shell::WriteInTransaction(
            db,
            [&] {
                change(db);
                return true;
            },
            [](std::int32_t number, const std::string& text, double start) {
                return shell::error_locks(shell::DataLockedPrompt, number, shell::LockTimeout, text, start);
            });
        db.Close();
    } catch (const std::exception& failure) {
        // An exception outside the transaction helper, such as a failed connection, is turned into
        // the same result as a failed write, so both are reported in one place below.
        result.outcome = shell::WriteOutcome::Failed;
        result.number = shell::errorNumberOf(failure);
        result.text = failure.what();
    }
    if (result.outcome == shell::WriteOutcome::Written) {
        return true;
    }
    // An outcome that is neither written nor failed still shows the refusal but is not logged as
    // an error.
    if (result.outcome == shell::WriteOutcome::Failed) {
        shell::report_error("Sub", std::string(location) + "." + handler, result.number, result.text);
    }
    shell::VelMsg(refusal, shell::vbOKOnly + shell::vbExclamation, "Warning");
    return false;
}

void frmGridEntry::cmdAddRow_Click()
{
    if (!ready_ || !mayWrite()) {
        return;
    }
    // A cell still being edited is finished first, because the reload below would replace its row.
    grdRows_->commitEdit();
    share_dataentry& s = dataEntryState();
    const std::string qid = s.SessionQid.toStringOrEmpty();
    const std::string reabstra = s.SessionReabstra.toStringOrEmpty();
    std::string added;
    const bool written = writeRows("cmdAddRow_Click", "The row could not be added.", [&](dao::Database& db) {
        const std::string table = dao::quoteName(table_);
        dao::Recordset last = db.OpenRecordset("SELECT MAX(CAST(MULTCNT AS INTEGER)) AS last FROM " + table +
                                                   " WHERE QID = ? AND REABSTRA = ?",
                                               dao::dbOpenSnapshot, {qid, reabstra});
        const dao::Variant highest = last.Fields("last").Value();
        last.Close();
        // Numbering continues from the highest number within this case: rows 1, 2 and 5 give 6,
        // leaving the gap alone, and a case without rows gives 1.
        added = std::to_string((highest.isNull() ? 0 : highest.toInteger()) + 1);
        // The grid's own column names the row, as the findings of a check quote it.
        db.Execute("INSERT INTO " + table + " (QID, REABSTRA, MULTCNT, " + dao::quoteName(gridfield_) +
                       ") VALUES (?, ?, ?, ?)",
                   {qid, reabstra, added, added}, dao::dbFailOnError);
    });
    if (!written) {
        return;
    }
    readRows();
    // The new row is looked up by number because it need not be last: rows with unreadable numbers
    // sort after it.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].multcnt == added) {
            grdRows_->setActiveCell(static_cast<int>(r) + 1, 1);
        }
    }
    grdRows_->setFocus();
}

void frmGridEntry::cmdDeleteRow_Click()
{
    if (!ready_ || !mayWrite()) {
        return;
    }
    grdRows_->commitEdit();
    // Read after the commit, since finishing an edit can reload the rows or move the active cell.
    const int row = grdRows_->activeRow();
    if (row < 1 || row > static_cast<int>(rows_.size())) {
        shell::VelMsg("Select the row to delete first.", shell::vbOKOnly, "");
        return;
    }
    if (shell::VelYesNoMsg("Delete this row?", shell::vbYesNo + shell::vbQuestion, "Warning") != shell::vbYes) {
        return;
    }
    share_dataentry& s = dataEntryState();
    // Copied by value, because the delete needs the row's stored number and not its position in
    // the grid. The two differ once an earlier row has been deleted.
    const std::string multcnt = rows_[static_cast<std::size_t>(row) - 1].multcnt;
    const bool written = writeRows("cmdDeleteRow_Click", "The row could not be deleted.", [&](dao::Database& db) {
        db.Execute("DELETE FROM " + dao::quoteName(table_) + " WHERE QID = ? AND REABSTRA = ? AND MULTCNT = ?",
                   {s.SessionQid.toStringOrEmpty(), s.SessionReabstra.toStringOrEmpty(), multcnt},
                   dao::dbFailOnError);
    });
    if (!written) {
        return;
    }
    readRows();
    if (!rows_.empty()) {
        // The selection stays at the same position or moves to the new last row: deleting row 3 of
        // 3 selects row 2, deleting row 1 of 3 selects the new row 1.
        grdRows_->setActiveCell(std::min(row, static_cast<int>(rows_.size())), 1);
    }
}

void frmGridEntry::cmdClose_Click()
{
    accept();
}

// The Close button, Escape and the window's own close control all end here, so a pending edit is
// saved or refused before the window goes.
void frmGridEntry::done(int result)
{
    const int refusedBefore = refusals_;
    grdRows_->commitEdit();
    // A changed count means that editAgain ran during the commit, so the window stays open on that
    // cell. An edit whose row was not found does not count, and the window then closes after its
    // message.
    if (refusals_ != refusedBefore) {
        return;
    }
    QDialog::done(result);
}

} // namespace dataentry
